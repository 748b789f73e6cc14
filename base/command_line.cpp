#include "command_line.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

// The program's name ends at its closing quote or, unquoted, at the first blank; backslashes in it are plain
// characters (a folder may end in one). The argument then follows the runtime's rules: a quote toggles quoting;
// backslashes before a quote stand in pairs for one backslash each, and an odd one out makes the quote a plain
// character; two quotes inside quotes are one plain quote; backslashes anywhere else are plain characters.
std::wstring FirstArgument(std::wstring_view commandLine) {
  size_t at = 0;
  const size_t end = commandLine.size();
  if (at < end && commandLine[at] == L'"') {
    ++at;
    while (at < end && commandLine[at] != L'"') ++at;
    if (at < end) ++at;
  } else {
    while (at < end && !IsBlank(commandLine[at])) ++at;
  }
  while (at < end && IsBlank(commandLine[at])) ++at;

  std::wstring argument;
  bool quoted = false;
  while (at < end) {
    const wchar_t c = commandLine[at];
    if (c == L'\\') {
      size_t backslashes = 0;
      while (at < end && commandLine[at] == L'\\') {
        ++backslashes;
        ++at;
      }
      if (at < end && commandLine[at] == L'"') {
        argument.append(backslashes / 2, L'\\');
        if (backslashes % 2 == 1) {
          argument += L'"';
          ++at;
        }
        // An even run leaves the quote to the next round, where it toggles quoting.
      } else {
        argument.append(backslashes, L'\\');
      }
      continue;
    }
    if (c == L'"') {
      if (quoted && at + 1 < end && commandLine[at + 1] == L'"') {
        argument += L'"';
        at += 2;
        continue;
      }
      quoted = !quoted;
      ++at;
      continue;
    }
    if (!quoted && IsBlank(c)) break;
    argument += c;
    ++at;
  }
  return argument;
}
