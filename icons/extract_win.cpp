#include <new>
#include <string>

#include "icons_win.h"
#include "unique_handle.h"

namespace {

// Shared with the enumeration callback for the length of one call.
struct GroupEnumeration {
  int wanted = 1;
  int count = 0;
  bool chosen = false;
  WORD chosenId = 0;
  std::string chosenText;  // the platform's text is valid only during the enumeration
  bool failed = false;

  LPCSTR ChosenName() const {
    if (!chosen) return nullptr;
    return chosenText.empty() ? MAKEINTRESOURCEA(chosenId) : chosenText.c_str();
  }
};

BOOL CALLBACK OnIconGroup(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
  auto& state = *reinterpret_cast<GroupEnumeration*>(param);
  ++state.count;
  if (state.count == state.wanted) {
    state.chosen = true;
    if (IS_INTRESOURCE(name)) {
      state.chosenId = LOWORD(reinterpret_cast<ULONG_PTR>(name));
    } else {
      try {
        state.chosenText = name;
      } catch (const std::bad_alloc&) {
        state.failed = true;  // no exception may cross back into the platform
      }
    }
  }
  return TRUE;
}

}  // namespace

ExtractOutcome ExtractIcon(const char* source, int mode, const char* output, int number) {
  (void)mode;  // 0, the only mode: save the icon to the output file
  ExtractOutcome outcome;
  if (number < 1) number = 1;
  if (!output || !*output) return outcome;

  std::optional<IconSet> set;
  UniqueModule module;
  switch (SourceKindOf(source)) {
    case SourceKind::IconFile:
      // An icon file holds one icon; reading it for higher numbers would only be thrown away.
      if (number == 1) set = ReadIconFile(source);
      outcome.groupCount = 1;
      break;
    case SourceKind::Module: {
      module.Reset(LoadLibraryExA(source, nullptr, LOAD_LIBRARY_AS_DATAFILE));
      if (!module) {
        // The loader refuses 16-bit NE modules; those are read through their own resource table instead.
        auto ne = ReadNeModuleIcon(source, number);
        if (!ne) return outcome;
        outcome.groupCount = ne->groupCount;
        set = std::move(ne->set);
        break;
      }
      GroupEnumeration groups;
      groups.wanted = number;
      if (!EnumResourceNamesA(module.get(), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, OnIconGroup,
                              reinterpret_cast<LONG_PTR>(&groups)))
        groups.count = 0;
      outcome.groupCount = groups.count;
      if (groups.count == 0 || number > groups.count) break;
      if (!groups.failed) set = ReadIconGroup(source, groups.ChosenName());
      break;
    }
    case SourceKind::None:
      break;
  }

  if (outcome.groupCount == 0 || number > outcome.groupCount) {
    outcome.groupCount = 0;
    return outcome;
  }
  if (!set) {
    outcome.write = ExtractWrite::Unreadable;
  } else if (EndsWithIco(output)) {
    outcome.write = WriteIconFile(*set, output) ? ExtractWrite::Written : ExtractWrite::WriteFailed;
  }
  return outcome;
}

int ExtractIconToFile(const char* source, int mode, const char* output, int number) {
  return ExtractIcon(source, mode, output, number).groupCount;
}
