#include "seams.h"

#include "system_library_win.h"

namespace {

// The shell is loaded when a page is first opened, not at start-up: a start that opens no page never needs it.
// The call waits until the shell has handed the page on: the portal page is opened as the window goes, and the
// process ends right after, which would cut short a hand-over the shell makes on a thread of its own.
HINSTANCE WINAPI ShellExecuteWhenFirstNeeded(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                             LPCSTR directory, INT show) {
  static const auto shellExecute = SystemFunctionAs<decltype(&ShellExecuteExA)>(L"shell32.dll", "ShellExecuteExA");
  if (!shellExecute) return nullptr;
  SHELLEXECUTEINFOA request = {};
  request.cbSize = sizeof request;
  request.fMask = SEE_MASK_NOASYNC;
  request.hwnd = owner;
  request.lpVerb = verb;
  request.lpFile = file;
  request.lpParameters = parameters;
  request.lpDirectory = directory;
  request.nShow = show;
  shellExecute(&request);
  return request.hInstApp;
}

}  // namespace

decltype(&MessageBoxA) gMessageBoxA = &MessageBoxA;
decltype(&ShellExecuteA) gShellExecuteA = &ShellExecuteWhenFirstNeeded;
