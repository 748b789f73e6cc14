// Files a test places in the system's own folders (System32, SysWOW64, SystemResources) by their real names,
// removed again when the owner goes. For the tests of a 32-bit program on a 64-bit system.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win_test_support.h"

// True when this 32-bit process runs on a 64-bit system, where the platform shows it SysWOW64 as System32.
inline bool RunsUnderWow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

inline std::wstring WindowsFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemWindowsDirectoryW(folder, MAX_PATH);
  return std::wstring(folder, length < MAX_PATH ? length : 0);
}

// The test's own switch, not the program's: what a test places must land where it means, whatever the program
// does. Does nothing on a system without redirection.
class RedirectionOffForTest {
 public:
  RedirectionOffForTest() { off_ = Wow64DisableWow64FsRedirection(&previous_) != FALSE; }
  ~RedirectionOffForTest() {
    if (off_) Wow64RevertWow64FsRedirection(previous_);
  }
  RedirectionOffForTest(const RedirectionOffForTest&) = delete;
  RedirectionOffForTest& operator=(const RedirectionOffForTest&) = delete;

 private:
  PVOID previous_ = nullptr;
  bool off_ = false;
};

class SystemFolderFiles {
 public:
  SystemFolderFiles() = default;
  ~SystemFolderFiles() {
    const RedirectionOffForTest off;
    for (const std::wstring& path : placed_) {
      EXPECT_TRUE(DeleteFileW(path.c_str())) << "could not remove " << AnsiOf(path);
    }
    if (madeResourceFolder_) {
      EXPECT_TRUE(RemoveDirectoryW((WindowsFolder() + L"\\SystemResources").c_str()));
    }
  }
  SystemFolderFiles(const SystemFolderFiles&) = delete;
  SystemFolderFiles& operator=(const SystemFolderFiles&) = delete;

  // A name of this process alone, so that test programs run side by side never meet.
  static std::wstring UniqueName(const std::wstring& stem) {
    return L"zartiv-" + std::to_wstring(GetCurrentProcessId()) + L"-" + stem;
  }

  // Writes the bytes as folder\name under the Windows folder (the Windows folder itself when folder is empty),
  // in the real folder of that name, and returns the path.
  std::wstring Place(const std::wstring& folder, const std::wstring& name, const std::vector<uint8_t>& bytes) {
    EXPECT_FALSE(bytes.empty()) << AnsiOf(name);
    const RedirectionOffForTest off;
    const std::wstring dir = folder.empty() ? WindowsFolder() : WindowsFolder() + L"\\" + folder;
    if (folder == L"SystemResources" && CreateDirectoryW(dir.c_str(), nullptr)) madeResourceFolder_ = true;
    const std::wstring path = dir + L"\\" + name;
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << AnsiOf(path) << " is there already";
    if (!WriteWholeFile(path, bytes)) {
      ADD_FAILURE() << "could not place " << AnsiOf(path);
    } else {
      placed_.push_back(path);
    }
    return path;
  }

 private:
  std::vector<std::wstring> placed_;
  bool madeResourceFolder_ = false;
};
