// The real ZartivICO.exe, copied into a scratch folder of the test and run there as a user starts it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Where this build put the program (a Z: path).
std::string ProgramUnderTest();

class RunningProgram {
 public:
  // Copies the program into the folder under the given name, so that the icon files it writes beside
  // itself land there.
  explicit RunningProgram(const std::string& folder, const std::string& exeName = "ZartivICO.exe");
  // The same for a folder or a name that the ANSI code page cannot spell.
  RunningProgram(const std::wstring& folder, const std::wstring& exeName);
  // A program still running at the end of a test is ended: no test leaves a process behind.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Starts the copy with the test's own environment, where the given "NAME=value" entries add to it or take the
  // place of a variable of that name, in startFolder (the temporary folder when empty). The arguments follow the
  // quoted program name on the command line exactly as given.
  bool Start(const std::vector<std::string>& extraEnvironment = {}, const std::string& startFolder = "",
             const std::wstring& arguments = std::wstring());
  // The program's main window once it is shown, or null when none appeared in time.
  HWND WaitForMainWindow(DWORD timeoutMs = 20000);
  // The exit code once the process has ended, or STILL_ACTIVE when it did not end in time.
  DWORD WaitForExit(DWORD timeoutMs = 15000);
  bool HasEnded() const;

  DWORD processId() const { return info_.dwProcessId; }
  HANDLE process() const { return info_.hProcess; }
  DWORD threadId() const { return info_.dwThreadId; }
  const std::string& exePath() const { return exePath_; }

 private:
  std::string exePath_;    // in the ANSI code page, for the tests that name it so
  std::wstring widePath_;  // what the program is started from
  PROCESS_INFORMATION info_ = {};
  HANDLE job_ = nullptr;
};

// The visible top-level window of the process with the given class, or null.
HWND FindTopLevelWindow(DWORD processId, const char* className, const char* caption = nullptr);

// The text that a UTF-16 window of another process holds, whole.
std::wstring WideWindowText(HWND window);

// The text that a window of another process holds. GetWindowTextA would give only the text the window was
// created with, so the window is asked with WM_GETTEXT.
std::string WindowText(HWND window);
