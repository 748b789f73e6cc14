#include "running_program.h"

#include <cctype>
#include <cstring>
#include <set>
#include <vector>

#include "polling.h"
#include "test_paths.h"
#include "win_test_support.h"
#include "window_names.h"

std::string ProgramUnderTest() { return WindowsPath(ZARTIV_PROGRAM_PATH); }

RunningProgram::RunningProgram(const std::string& folder, const std::string& exeName)
    : RunningProgram(Wide(folder), Wide(exeName)) {}

RunningProgram::RunningProgram(const std::wstring& folder, const std::wstring& exeName)
    : exePath_(AnsiOf(folder + L"\\" + exeName)), widePath_(folder + L"\\" + exeName) {
  CopyFileW(Wide(ProgramUnderTest()).c_str(), widePath_.c_str(), FALSE);
}

RunningProgram::~RunningProgram() {
  if (!info_.hProcess) return;
  if (!HasEnded()) {
    TerminateProcess(info_.hProcess, 0xDEAD);
    WaitForSingleObject(info_.hProcess, 5000);
  }
  CloseHandle(info_.hThread);
  CloseHandle(info_.hProcess);
  if (job_) CloseHandle(job_);
}

namespace {

// The name of a "NAME=value" entry, for comparing without regard to case as the platform does.
std::string VariableName(const char* entry) {
  const char* equals = std::strchr(entry + 1, '=');  // names of the form "=C:" start with one
  std::string name(entry, equals ? static_cast<size_t>(equals - entry) : std::strlen(entry));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

bool RunningProgram::Start(const std::vector<std::string>& extraEnvironment, const std::string& startFolder,
                           const std::wstring& arguments) {
  std::vector<char> environment;
  std::set<std::string> replaced;
  for (const std::string& entry : extraEnvironment) replaced.insert(VariableName(entry.c_str()));
  LPCH own = GetEnvironmentStringsA();
  for (const char* entry = own; *entry; entry += std::strlen(entry) + 1) {
    if (replaced.count(VariableName(entry))) continue;
    environment.insert(environment.end(), entry, entry + std::strlen(entry) + 1);
  }
  FreeEnvironmentStringsA(own);
  for (const std::string& entry : extraEnvironment) environment.insert(environment.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
  environment.push_back('\0');
  // Started from another folder than its own: the program must find its run directory by itself.
  wchar_t temporary[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temporary);
  const std::wstring folder = startFolder.empty() ? std::wstring(temporary) : Wide(startFolder);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  // Quoted as the shell starts programs: a folder with a space must not split the name into an argument.
  std::wstring line = L"\"" + widePath_ + L"\"";
  if (!arguments.empty()) line += L" " + arguments;
  std::vector<wchar_t> commandLine(line.begin(), line.end());
  commandLine.push_back(L'\0');
  if (!CreateProcessW(widePath_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                      environment.data(), folder.c_str(), &startup, &info_))
    return false;
  // Should the test itself be killed (a CTest timeout), closing its last handle to the job ends the program too.
  job_ = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job_) {
    SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
    AssignProcessToJobObject(job_, info_.hProcess);
  }
  ResumeThread(info_.hThread);
  return true;
}

HWND RunningProgram::WaitForMainWindow(DWORD timeoutMs) {
  HWND window = nullptr;
  WaitUntil([&] {
    window = FindTopLevelWindow(info_.dwProcessId, kMainWindowClass);
    return window != nullptr || HasEnded();
  }, timeoutMs);
  return window;
}

DWORD RunningProgram::WaitForExit(DWORD timeoutMs) {
  WaitUntil([&] { return HasEnded(); }, timeoutMs);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

bool RunningProgram::HasEnded() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0; }

namespace {

struct WindowSearch {
  DWORD processId;
  const char* className;
  const char* caption;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto& search = *reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search.processId || !IsWindowVisible(window)) return TRUE;
  char name[256] = {};
  GetClassNameA(window, name, sizeof(name));
  if (std::strcmp(name, search.className) != 0) return TRUE;
  if (search.caption) {
    if (WindowText(window) != search.caption) return TRUE;
  }
  search.found = window;
  return FALSE;
}

}  // namespace

HWND FindTopLevelWindow(DWORD processId, const char* className, const char* caption) {
  WindowSearch search = {processId, className, caption, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length) || length == 0) return std::string();
  std::string text(length + 1, '\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG, 5000, &copied);
  text.resize(copied);
  return text;
}

std::wstring WideWindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return std::wstring();
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG, 5000,
                      &copied);
  text.resize(static_cast<size_t>(copied));
  return text;
}
