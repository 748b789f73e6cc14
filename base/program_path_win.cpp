#include "program_path_win.h"

#include <windows.h>

std::wstring ProgramPath() {
  // A cut path would name some other folder, so the buffer grows until the whole path fits.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= 0x10000) return std::wstring();
    path.resize(path.size() * 2);
  }
}
