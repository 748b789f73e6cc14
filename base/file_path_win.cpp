#include "file_path_win.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace {

// Room for the longest name the program puts beside a path (a temporary file's suffix).
constexpr size_t kShortPathLimit = MAX_PATH - 32;

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.compare(0, wcslen(prefix), prefix) == 0; }

// Letters compared without regard to case, the way the file system compares the prefixes of its own names.
bool StartsWithAnyCase(const std::wstring& text, const wchar_t* prefix) {
  const size_t length = wcslen(prefix);
  return text.size() >= length && _wcsnicmp(text.c_str(), prefix, length) == 0;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Whether a name on the path ends in a dot or a space, which the Win32 path rules would strip ("t.ico." and
// "t.ico " are read as "t.ico"). "." and ".." are no names but steps.
bool HasNameEndingInDotOrSpace(const std::wstring& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::wstring name = path.substr(start, end - start);
    if (!name.empty() && name != L"." && name != L".." && (name.back() == L'.' || name.back() == L' ')) return true;
    start = end + 1;
  }
  return false;
}


std::wstring CurrentDirectory() {
  const DWORD needed = GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring current(needed, L'\0');
  const DWORD length = GetCurrentDirectoryW(needed, &current[0]);
  if (length == 0 || length >= needed) return std::wstring();
  current.resize(length);
  return current;
}

// The full path made without the Win32 rules' cleaning of names: the current folder is put in front of a
// relative path, "." and ".." steps are taken, separators are made single backslashes, and every name is kept
// exactly as written, trailing dots and spaces included. The empty text when it cannot be made.
std::wstring LiteralFullPath(const std::wstring& path) {
  std::wstring root;  // "C:" or "\\server\share", without a trailing separator
  std::wstring rest;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share\...: the share is the root that ".." cannot climb over.
    size_t at = 2;
    for (int names = 0; names < 2; ++names) {
      while (at < path.size() && !IsSeparator(path[at])) ++at;
      if (names == 0) ++at;
    }
    if (at > path.size()) return std::wstring();
    root = L"\\\\" + path.substr(2, at - 2);
    std::replace(root.begin(), root.end(), L'/', L'\\');
    rest = path.substr(std::min(at, path.size()));
  } else if (path.size() >= 2 && path[1] == L':') {
    if (path.size() >= 3 && IsSeparator(path[2])) {
      root = path.substr(0, 2);
      rest = path.substr(2);
    } else {
      // "C:name" is relative to that drive's own current folder, which only the platform knows.
      const std::wstring base = FullPath(path.substr(0, 2));
      if (base.size() < 2 || base[1] != L':') return std::wstring();
      return LiteralFullPath(base + L"\\" + path.substr(2));
    }
  } else {
    const std::wstring current = CurrentDirectory();
    if (current.size() < 2 || StartsWith(current, L"\\\\?\\") || StartsWith(current, L"\\\\.\\")) return std::wstring();
    if (!path.empty() && IsSeparator(path[0])) {
      // "\\name" is relative to the root of the current folder's drive.
      if (current[1] != L':') return std::wstring();
      return LiteralFullPath(current.substr(0, 2) + path);
    }
    return LiteralFullPath(current + L"\\" + path);
  }
  std::vector<std::wstring> names;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = start;
    while (end < rest.size() && !IsSeparator(rest[end])) ++end;
    const std::wstring name = rest.substr(start, end - start);
    if (name == L"..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != L".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::wstring full = root;
  for (const std::wstring& name : names) full += L"\\" + name;
  if (names.empty()) full += L"\\";
  return full;
}

// The \\?\ form of a full path, which takes every character as it stands.
std::wstring VerbatimForm(const std::wstring& full) {
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
  return L"\\\\?\\" + full;
}

}  // namespace

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, &full[0], nullptr);
  if (length == 0 || length >= needed) return std::wstring();
  full.resize(length);
  return full;
}

std::wstring AbsolutePath(const std::wstring& path) {
  if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return path;
  return HasNameEndingInDotOrSpace(path) ? LiteralFullPath(path) : FullPath(path);
}

std::wstring FileSystemPath(const std::wstring& path) {
  if (StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return path;
  if (HasNameEndingInDotOrSpace(path)) {
    const std::wstring full = LiteralFullPath(path);
    if (!full.empty()) return VerbatimForm(full);
  }
  if (path.size() < kShortPathLimit) return path;
  const std::wstring full = FullPath(path);
  if (full.size() < kShortPathLimit || StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) {
    return full.empty() ? path : full;
  }
  return VerbatimForm(full);
}

std::wstring ShortFormOf(const std::wstring& path) {
  const std::wstring full = FileSystemPath(path);
  const DWORD needed = GetShortPathNameW(full.c_str(), nullptr, 0);
  if (needed == 0) return std::wstring();
  std::wstring shortForm(needed, L'\0');
  const DWORD length = GetShortPathNameW(full.c_str(), &shortForm[0], needed);
  if (length == 0 || length >= needed) return std::wstring();
  shortForm.resize(length);
  if (StartsWith(shortForm, L"\\\\?\\UNC\\")) {
    shortForm.replace(0, 8, L"\\\\");
  } else if (StartsWith(shortForm, L"\\\\?\\")) {
    shortForm.erase(0, 4);
  }
  return shortForm.size() < MAX_PATH ? shortForm : std::wstring();
}

bool NamesDevice(const std::wstring& path) {
  if (StartsWith(path, L"\\\\?\\")) {
    // Taken literally: only a drive's or a share's files are files.
    const std::wstring rest = path.substr(4);
    const bool drive = rest.size() >= 3 && rest[1] == L':' && rest[2] == L'\\';
    return !drive && !StartsWithAnyCase(rest, L"UNC\\");
  }
  // The platform's own reading of the path: reserved device names come back as \\.\NAME.
  return StartsWith(FullPath(path), L"\\\\.\\");
}
