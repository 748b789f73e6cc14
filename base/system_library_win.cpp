#include "system_library_win.h"

FARPROC SystemFunction(const wchar_t* library, const char* name) {
  constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
  HMODULE module = LoadLibraryExW(library, nullptr, kSearchSystem32);
  // Systems without the search flags refuse it; their search for a system library's name finds it first.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) module = LoadLibraryW(library);
  return module ? GetProcAddress(module, name) : nullptr;
}
