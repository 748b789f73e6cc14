#include "library_search_win.h"

#include <windows.h>

#include "system_library_win.h"

void LimitLibrarySearchToSystem() {
  // Looked up, not imported: systems without the update that brought it must still start.
  using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
  const auto setDefault =
      SystemFunctionAs<SetDefaultDllDirectoriesFunction>(L"kernel32.dll", "SetDefaultDllDirectories");
  // The program's own folder is left out as well: it is often a downloads folder full of other people's
  // files, and nothing of ours is loaded from it by name (the skin library is loaded by its full path).
  constexpr DWORD kSearchSystem32 = 0x00000800;  // LOAD_LIBRARY_SEARCH_SYSTEM32
  if (setDefault && setDefault(kSearchSystem32)) return;
  // Without it, at least the current directory leaves the search order.
  SetDllDirectoryW(L"");
}
