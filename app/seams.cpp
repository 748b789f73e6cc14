#include "seams.h"

namespace {

// The shell is loaded when a page is first opened, not at start-up: a start that opens no page never needs it.
HINSTANCE WINAPI ShellExecuteWhenFirstNeeded(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                             LPCSTR directory, INT show) {
  static const auto shellExecute = [] {
    HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shell) shell = LoadLibraryW(L"shell32.dll");  // systems that know no search flags
    return shell ? reinterpret_cast<decltype(&ShellExecuteA)>(
                       reinterpret_cast<void*>(GetProcAddress(shell, "ShellExecuteA")))
                 : nullptr;
  }();
  return shellExecute ? shellExecute(owner, verb, file, parameters, directory, show) : nullptr;
}

}  // namespace

decltype(&MessageBoxA) gMessageBoxA = &MessageBoxA;
decltype(&ShellExecuteA) gShellExecuteA = &ShellExecuteWhenFirstNeeded;
