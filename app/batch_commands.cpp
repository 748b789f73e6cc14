#include "batch_commands.h"

#include <windows.h>

#include <string>

#include "box_texts.h"
#include "file_identity_win.h"
#include "file_path_win.h"
#include "icons_win.h"
#include "program_path_win.h"
#include "directory_of_path.h"
#include "seams.h"

namespace {

constexpr int kFirstNumber = 1;
constexpr int kLastNumber = 100;

std::wstring& StoredRunDirectory() {
  static std::wstring directory;
  return directory;
}

// Joined with a backslash: a program folder in the \\?\ form takes a slash as part of a name.
std::wstring OutputPath(const std::wstring& directory, int number) {
  return directory + L"\\" + std::to_wstring(number) + L".ico";
}

// Whether a name has left its folder. A delete that reports success is not enough: under Wine a file on a
// read-only mount stays although the delete succeeded, and on Windows a file that another program holds open
// with delete sharing is only marked for deletion and keeps its name (asked about, it answers access denied).
bool IsGone(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The number whose output name the path's last name is ("5.ico", any case), or 0.
int OutputNumberNamed(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  const std::wstring name = path.substr(separator == std::wstring::npos ? 0 : separator + 1);
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    if (CompareStringOrdinal(name.c_str(), -1, (std::to_wstring(number) + L".ico").c_str(), -1, TRUE) == CSTR_EQUAL)
      return number;
  }
  return 0;
}

// Whether both names lead to one file.
bool SameFile(const std::wstring& one, const std::wstring& other) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return ReadFileIdentity(one, first) && ReadFileIdentity(other, second) && SameFileIdentity(first, second);
}

}  // namespace

void FixRunDirectoryFrom(const std::wstring& programPath) {
  std::wstring& directory = StoredRunDirectory();
  directory = DirectoryOfPath(programPath);
  if (directory.empty()) return;
  // "C:" alone names the drive's current directory, not its root, where the program lies.
  const bool bareDrive = directory.size() == 2 && directory[1] == L':';
  SetCurrentDirectoryW(bareDrive ? (directory + L"\\").c_str() : directory.c_str());
}

void FixRunDirectory() { FixRunDirectoryFrom(ProgramPath()); }

const std::wstring& RunDirectory() { return StoredRunDirectory(); }

void ShowInfoBox(const char* message) {
  // The box has no owner, so nothing hands the activation back when it goes (Wine leaves the window
  // inactive, deaf to Esc and Tab): the window that was active gets it back.
  HWND active = GetActiveWindow();
  gMessageBoxA(nullptr, message ? message : "", kInfoBoxCaption, MB_OK | MB_TASKMODAL);
  if (active && IsWindow(active)) SetForegroundWindow(active);
}

// Success only when something was written and nothing went wrong. What went wrong is told in this order: an
// icon file that could not be written (the user can act on it), an icon that exists but could not be read (also
// a source file that is there but cannot be opened), then a source that holds no icon at all.
// When at least one file was written, the numbers this source did not write are cleared the way 删除 clears
// them, so that no file of an earlier source stands beside this one's: the numbers beyond its last group and
// those whose icon could not be read. A number whose write failed keeps the file it had, so does the source
// itself, and a click that wrote nothing touches no file.
void ExtractAllIcons(const std::wstring& source, const std::wstring& directory) {
  int written = 0;
  int unreadable = 0;
  int writeFailures = 0;
  bool keep[kLastNumber + 1] = {};
  {
    // Opened once for all the numbers, and closed before the box shows.
    const IconSource opened(source);
    if (opened.Unopenable()) ++unreadable;
    // A source that is not there holds no icon, whatever its ending promised.
    for (int number = kFirstNumber; opened.Opened() && number <= kLastNumber; ++number) {
      switch (SaveIconGroup(opened, number, OutputPath(directory, number))) {
        case ExtractWrite::Written:
          ++written;
          keep[number] = true;
          break;
        case ExtractWrite::WriteFailed:
          ++writeFailures;
          keep[number] = true;
          break;
        case ExtractWrite::Unreadable:
          ++unreadable;
          break;
        case ExtractWrite::Nothing:
          break;
      }
    }
  }
  if (written > 0) {
    // The source itself may be one of the numbers (an earlier output dropped again): it is the user's file,
    // read, never cleared.
    const int sourceNumber = OutputNumberNamed(source);
    if (sourceNumber != 0 && SameFile(source, OutputPath(directory, sourceNumber))) keep[sourceNumber] = true;
    // A file that cannot be removed (read-only, held open) stays; the box tells how the extraction went.
    for (int number = kFirstNumber; number <= kLastNumber; ++number) {
      if (!keep[number]) DeleteFileW(FileSystemPath(OutputPath(directory, number)).c_str());
    }
  }
  if (writeFailures > 0) {
    ShowInfoBox(kExtractWriteFailed);
  } else if (unreadable > 0) {
    ShowInfoBox(kExtractSomeUnreadable);
  } else if (written == 0) {
    ShowInfoBox(kExtractFoundNothing);
  } else {
    ShowInfoBox(kExtractSucceeded);
  }
}

// A name that is missing is fine; one that is still there afterwards is reported.
void DeleteExtractedIcons(const std::wstring& directory) {
  bool someStayed = false;
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    const std::wstring path = FileSystemPath(OutputPath(directory, number));
    DeleteFileW(path.c_str());
    if (!IsGone(path)) someStayed = true;
  }
  ShowInfoBox(someStayed ? kDeleteSomeStayed : kDeleteSucceeded);
}
