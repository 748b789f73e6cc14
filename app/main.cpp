// ZartivICO: start-up, the message loop and the end of the process.
#include <windows.h>

#include <string>

#include "batch_commands.h"
#include "command_line.h"
#include "drop_target.h"
#include "fatal_error.h"
#include "file_path_win.h"
#include "form.h"
#include "library_search_win.h"
#include "main_window.h"
#include "skin_deploy.h"

namespace {

// The file that "Open with", "Send to" or a drop on the program's icon names: the first argument, taken from
// the current folder when relative. Empty when the argument names no file (nothing, a folder, a name not there).
std::wstring FileNamedOnCommandLine() {
  const std::wstring argument = FirstArgument(GetCommandLineW());
  if (argument.empty()) return std::wstring();
  // "t.ico." names that very file, not t.ico.
  const std::wstring path = AbsolutePath(argument);
  if (path.empty()) return std::wstring();
  const DWORD attributes = GetFileAttributesW(FileSystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::wstring();
  return path;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  LimitLibrarySearchToSystem();  // before anything loads a library by name
  // Read before the run directory becomes the current one: a relative name means the folder it was started in.
  ShowFileAtStart(FileNamedOnCommandLine());
  FixRunDirectory();
  if (!RegisterWindowClasses(instance) || !MainWindow().Build(instance)) FatalRuntimeError("载入启动窗口失败");
  const int exitCode = RunMessageLoop(MainWindow());
  ReleaseSkinEngine();
  EndOle();
  return exitCode;
}
