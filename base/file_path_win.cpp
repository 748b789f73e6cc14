#include "file_path_win.h"

#include <windows.h>

namespace {

// Room for the longest name the program puts beside a path (a temporary file's suffix).
constexpr size_t kShortPathLimit = MAX_PATH - 32;

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.compare(0, wcslen(prefix), prefix) == 0; }

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, &full[0], nullptr);
  if (length == 0 || length >= needed) return std::wstring();
  full.resize(length);
  return full;
}

}  // namespace

std::wstring FileSystemPath(const std::wstring& path) {
  if (path.size() < kShortPathLimit || StartsWith(path, L"\\\\?\\") || StartsWith(path, L"\\\\.\\")) return path;
  const std::wstring full = FullPath(path);
  if (full.size() < kShortPathLimit || StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) {
    return full.empty() ? path : full;
  }
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
  return L"\\\\?\\" + full;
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
    return !drive && !StartsWith(rest, L"UNC\\");
  }
  // The platform's own reading of the path: reserved device names come back as \\.\NAME.
  return StartsWith(FullPath(path), L"\\\\.\\");
}
