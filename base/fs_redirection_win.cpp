#include "fs_redirection_win.h"

#include "file_path_win.h"
#include "system_library_win.h"

namespace {

using DisableRedirection = BOOL(WINAPI*)(PVOID*);
using RevertRedirection = BOOL(WINAPI*)(PVOID);

// Looked up by name: 32-bit Windows has neither function.
DisableRedirection Disable() {
  static const auto disable =
      SystemFunctionAs<DisableRedirection>(L"kernel32.dll", "Wow64DisableWow64FsRedirection");
  return disable;
}
RevertRedirection Revert() {
  static const auto revert = SystemFunctionAs<RevertRedirection>(L"kernel32.dll", "Wow64RevertWow64FsRedirection");
  return revert;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.compare(0, wcslen(prefix), prefix) == 0; }

// Whether text starts with prefix, letters compared without regard to case as the file system compares them.
bool StartsWithIgnoringCase(const std::wstring& text, const std::wstring& prefix) {
  if (text.size() < prefix.size() || prefix.empty()) return false;
  // Ordinal, as names are: a comparison for people would pass over characters it deems ignorable (a soft hyphen).
  return CompareStringOrdinal(text.data(), static_cast<int>(prefix.size()), prefix.data(),
                              static_cast<int>(prefix.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

FileSystemRedirectionOff::FileSystemRedirectionOff() {
  const DisableRedirection disable = Disable();
  // Both or neither: switching off what could not be switched back on would break every later library load.
  if (disable && Revert()) active_ = disable(&previous_) != FALSE;
}

FileSystemRedirectionOff::~FileSystemRedirectionOff() {
  if (active_) Revert()(previous_);
}

std::wstring FileSystemRedirectionOff::NativePath(const std::wstring& path) const {
  if (!active_ || path.empty()) return path;
  wchar_t windows[MAX_PATH];
  const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return path;
  std::wstring folder(windows, length);
  if (folder.back() != L'\\') folder += L'\\';
  // The path made whole first: a relative path or one with forward slashes or dots may run through Sysnative too.
  // A name ending in a dot or a space keeps it: it names another file than the one without.
  std::wstring full = AbsolutePath(path);
  std::wstring literal;  // a \\?\ prefix, kept as it was
  if (StartsWith(full, L"\\\\?\\")) {
    literal = full.substr(0, 4);
    full.erase(0, 4);
  }
  const std::wstring sysnative = folder + L"Sysnative";
  if (!StartsWithIgnoringCase(full, sysnative)) return path;
  if (full.size() > sysnative.size() && full[sysnative.size()] != L'\\') return path;  // C:\Windows\SysnativeX
  return literal + folder + L"System32" + full.substr(sysnative.size());
}
