// Each test runs its own copy of the program in a fresh folder, waits for the window, and ends it again.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "browser_log.h"
#include "file_drag.h"
#include "message_box.h"
#include "polling.h"
#include "running_program.h"
#include "user_input.h"
#include "win_test_support.h"
#include "expected_box_texts.h"
#include "window_names.h"


inline std::string ClassOf(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof(name));
  return name;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    program_.emplace(ProgramFolder(), Wide(ProgramName()));
    StartProgram();
  }
  // The name the program's copy is given in its folder.
  virtual std::string ProgramName() const { return "ZartivICO.exe"; }
  // The folder the program's copy lies in, where its icon files go.
  virtual std::wstring ProgramFolder() const { return Wide(scratch_.path()); }

  void TearDown() override {
    // A box left open by a failed check would swallow the close request; the destructor then ends the process.
    if (program_->HasEnded() || HasFailure()) return;
    const size_t pagesBefore = browser_.Addresses().size();
    PostMessageA(window_, WM_CLOSE, 0, 0);
    EXPECT_EQ(program_->WaitForExit(), 0u) << "exit code after the window was closed";
    // Closing opens the portal page. Waiting for it also keeps this launch from landing in the next test's log.
    EXPECT_TRUE(browser_.WaitForAddresses(pagesBefore + 1));
    EXPECT_EQ(browser_.LastAddress(), kPortalAddress);
  }

  void StartProgram() {
    ASSERT_TRUE(program_->Start());
    window_ = program_->WaitForMainWindow();
    ASSERT_NE(window_, nullptr) << "the main window did not appear";
    // The program is ready for the user once the focus has reached the edit box.
    ASSERT_TRUE(WaitUntil([&] { return FocusedWindow() == Control(kSourceBoxId); }, 5000))
        << "the focus never reached the edit box";
  }

  HWND Control(int id) const { return GetDlgItem(window_, id); }
  bool IsEnabled(int id) const { return IsWindowEnabled(Control(id)) != FALSE; }
  std::string EditText() const { return WindowText(Control(kSourceBoxId)); }
  std::wstring EditWideText() const { return WideWindowText(Control(kSourceBoxId)); }

  HWND FocusedWindow() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &info)) return nullptr;
    return info.hwndFocus;
  }
  bool WaitForFocus(int id, DWORD timeoutMs = 3000) const {
    return WaitUntil([&] { return FocusedWindow() == Control(id); }, timeoutMs);
  }

  void Click(int id) { ClickAt(CentreOf(Control(id))); }

  // Drops by real drag and drop on the edit box.
  DragOutcome Drop(const DragPayload& payload) { return DragAndDrop(payload, CentreOf(Control(kSourceBoxId))); }
  DragOutcome DropFiles(const std::vector<std::string>& files) {
    DragPayload payload;
    payload.files = files;
    return Drop(payload);
  }
  DragOutcome DropWideFiles(const std::vector<std::wstring>& files) {
    DragPayload payload;
    payload.wideFiles = files;
    return Drop(payload);
  }

  // Clicks a button that runs a batch command and returns the text of the box it ends with.
  std::string RunCommand(int buttonId) {
    Click(buttonId);
    return ReadAndCloseMessageBox(program_->processId(), kInfoBoxCaption);
  }

  std::string InFolder(const std::string& name) const { return scratch_ / name; }

  ScratchDir scratch_;
  BrowserLog browser_;
  std::optional<RunningProgram> program_;
  HWND window_ = nullptr;
};
