// ZartivICO: start-up, the message loop and the end of the process.
#include <windows.h>
#include <ole2.h>

#include "batch_commands.h"
#include "fatal_error.h"
#include "form.h"
#include "library_search_win.h"
#include "main_window.h"
#include "skin_deploy.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  LimitLibrarySearchToSystem();  // before anything loads a library by name, OLE included
  const bool oleReady = SUCCEEDED(OleInitialize(nullptr));
  FixRunDirectory();
  if (!RegisterWindowClasses(instance) || !MainWindow().Build(instance)) FatalRuntimeError("载入启动窗口失败");
  const int exitCode = RunMessageLoop(MainWindow());
  ReleaseSkinEngine();
  if (oleReady) OleUninitialize();
  return exitCode;
}
