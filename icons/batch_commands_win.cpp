#include "batch_commands.h"

#include <string>

#include "icons_win.h"
#include "main_window.h"
#include "run_directory.h"
#include "seams.h"

namespace {

std::string gRunDirectory;

bool IsAnsiLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte) != FALSE; }

constexpr int kFirstNumber = 1;
constexpr int kLastNumber = 100;

std::string OutputPath(int number) {
  const std::string directory = RunDirectory();
  const std::string decimal = std::to_string(number);
  return JoinText({directory.c_str(), "/", decimal.c_str(), ".ico"});
}

}  // namespace

void FixRunDirectoryFrom(const char* programPath) {
  gRunDirectory = DirectoryOfPath(programPath ? programPath : "", IsAnsiLeadByte);
  if (gRunDirectory.empty()) return;
  // "C:" alone names the drive's current directory, not its root, where the program lies.
  const bool bareDrive = gRunDirectory.size() == 2 && gRunDirectory[1] == ':';
  SetCurrentDirectoryA(bareDrive ? (gRunDirectory + "\\").c_str() : gRunDirectory.c_str());
}

void FixRunDirectory() {
  // The path is never cut short: a cut path would name some other folder.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (length == 0) {
      path.clear();
      break;
    }
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  FixRunDirectoryFrom(path.c_str());
}

std::string RunDirectory() { return gRunDirectory; }

std::string JoinText(std::initializer_list<const char*> texts) {
  std::string joined;
  for (const char* text : texts) {
    if (text) joined += text;
  }
  return joined;
}

void ShowInfoBox(const char* message) {
  // The box has no owner, so nothing hands the activation back when it goes (Wine leaves the window
  // inactive, deaf to Esc and Tab): the window that was active gets it back.
  HWND active = GetActiveWindow();
  gMessageBoxA(nullptr, message ? message : "", "信息：", MB_OK | MB_TASKMODAL);
  if (active && IsWindow(active)) SetForegroundWindow(active);
}

// Success only when something was written and nothing failed to be; a source without icons and an
// output folder that cannot be written are told apart.
void ExtractAllIcons() {
  int written = 0;
  int writeFailures = 0;
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    const std::string path = OutputPath(number);
    // Read anew for every number, as the box's text may have changed in between.
    const std::string source = MainWindow().ReadText(编辑框1);
    switch (ExtractIcon(source.c_str(), 0, path.c_str(), number).write) {
      case ExtractWrite::Written:
        ++written;
        break;
      case ExtractWrite::WriteFailed:
        ++writeFailures;
        break;
      case ExtractWrite::Unreadable:
      case ExtractWrite::Nothing:
        break;
    }
  }
  if (writeFailures > 0) {
    ShowInfoBox("提取失败：无法写入图标文件");
  } else if (written == 0) {
    ShowInfoBox("提取失败：未找到可提取的图标");
  } else {
    ShowInfoBox("提取成功");
  }
}

// A name that is missing is fine; one that exists and stays is reported.
void DeleteExtractedIcons() {
  bool someStayed = false;
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    if (DeleteFileA(OutputPath(number).c_str())) continue;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) someStayed = true;
  }
  ShowInfoBox(someStayed ? "删除失败：部分图标文件无法删除" : "删除成功");
}
