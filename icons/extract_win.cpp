#include "icons_win.h"
#include "wide_text_win.h"

ExtractWrite SaveIconGroup(const IconSource& source, int number, const std::wstring& output) {
  if (number < 1 || number > source.GroupCount()) return ExtractWrite::Nothing;
  const std::optional<IconSet> set = source.ReadGroup(number);
  if (!set) return ExtractWrite::Unreadable;
  // A set without images is no icon: a file of it would be a bare header that nothing can show.
  if (set->images.empty()) return ExtractWrite::Nothing;
  return WriteIconFile(*set, output) ? ExtractWrite::Written : ExtractWrite::WriteFailed;
}

ExtractOutcome ExtractOneIcon(const char* source, int mode, const char* output, int number) {
  (void)mode;  // 0, the only mode: save the icon to the output file
  ExtractOutcome outcome;
  if (number < 1) number = 1;
  if (!output || !*output) return outcome;
  const IconSource opened(WideFromAnsi(source));
  if (number > opened.GroupCount()) return outcome;
  outcome.groupCount = opened.GroupCount();
  if (EndsWithIco(output)) {
    outcome.write = SaveIconGroup(opened, number, WideFromAnsi(output));
  } else if (!opened.ReadGroup(number)) {
    outcome.write = ExtractWrite::Unreadable;
  }
  return outcome;
}

int ExtractIconToFile(const char* source, int mode, const char* output, int number) {
  return ExtractOneIcon(source, mode, output, number).groupCount;
}
