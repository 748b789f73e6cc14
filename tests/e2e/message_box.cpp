/*
 * Finds a process's message box by caption, reads its label and closes it with OK;
 * ReadAndCloseMessageBox runs these steps in that order.
 */
#include "message_box.h"

#include "polling.h"
#include "running_program.h"
#include "user_input.h"

HWND WaitForMessageBox(DWORD processId, const char* caption, DWORD timeoutMs) {
  HWND box = nullptr;
  // box holds the last lookup, so it is null when the deadline passes first.
  WaitUntil([&] { return (box = FindTopLevelWindow(processId, "#32770", caption)) != nullptr; }, timeoutMs);
  return box;
}

namespace {

BOOL CALLBACK TakeLabelText(HWND child, LPARAM param) {
  char name[32] = {};
  GetClassNameA(child, name, sizeof(name));
  if (lstrcmpiA(name, "Static") != 0) return TRUE;
  std::string text = WindowText(child);
  if (text.empty()) return TRUE;  // the icon's label has no text
  *reinterpret_cast<std::string*>(param) = text;
  return FALSE;
}

}  // namespace

std::string MessageBoxText(HWND box) {
  std::string text;
  EnumChildWindows(box, TakeLabelText, reinterpret_cast<LPARAM>(&text));
  return text;
}

bool ClickOk(HWND box) {
  HWND ok = GetDlgItem(box, IDOK);
  if (!ok) return false;
  ClickAt(CentreOf(ok));
  // True only once the box window is destroyed, within 5 seconds.
  return WaitUntil([&] { return !IsWindow(box); }, 5000);
}

std::string ReadAndCloseMessageBox(DWORD processId, const char* caption, DWORD timeoutMs) {
  HWND box = WaitForMessageBox(processId, caption, timeoutMs);
  if (!box) return std::string();
  std::string text = MessageBoxText(box);
  // ClickOk's result is ignored; the text read before it is returned either way.
  ClickOk(box);
  return text;
}
