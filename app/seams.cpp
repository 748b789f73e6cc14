#include "seams.h"

#include "system_library_win.h"

namespace {

// The shell is loaded when a page is first opened, not at start-up: a start that opens no page never needs it.
HINSTANCE WINAPI ShellExecuteWhenFirstNeeded(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                             LPCSTR directory, INT show) {
  static const auto shellExecute = SystemFunctionAs<decltype(&ShellExecuteA)>(L"shell32.dll", "ShellExecuteA");
  return shellExecute ? shellExecute(owner, verb, file, parameters, directory, show) : nullptr;
}

}  // namespace

decltype(&MessageBoxA) gMessageBoxA = &MessageBoxA;
decltype(&ShellExecuteA) gShellExecuteA = &ShellExecuteWhenFirstNeeded;
