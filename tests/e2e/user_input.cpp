#include "user_input.h"

#include <vector>

#include "polling.h"

namespace {

void SendMouse(DWORD flags, POINT screen) {
  // Absolute positions are on a 0..65535 scale over the primary screen; rounding up maps back to the
  // exact pixel both on Windows and under Wine.
  const LONG width = GetSystemMetrics(SM_CXSCREEN);
  const LONG height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = static_cast<LONG>((static_cast<LONGLONG>(screen.x) * 65536 + width - 1) / width);
  input.mi.dy = static_cast<LONG>((static_cast<LONGLONG>(screen.y) * 65536 + height - 1) / height);
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(INPUT));
}

POINT CursorPos() {
  POINT p = {};
  GetCursorPos(&p);
  return p;
}

INPUT KeyInput(WORD virtualKey, bool up) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = virtualKey;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

}  // namespace

void MoveMouseTo(POINT screen) {
  // Under Wine the X server echoes each move back a little later; an echo of an earlier move can put the
  // cursor back there. So the move is repeated until the cursor has stayed at the point for a moment.
  auto there = [&] { POINT p = CursorPos(); return p.x == screen.x && p.y == screen.y; };
  for (int attempt = 0; attempt < 20; ++attempt) {
    SendMouse(0, screen);
    if (WaitUntil(there, 150)) {
      Sleep(40);
      if (there()) return;
    }
  }
}

void PressLeftButton(POINT screen) { SendMouse(MOUSEEVENTF_LEFTDOWN, screen); }

void ReleaseLeftButton(POINT screen) { SendMouse(MOUSEEVENTF_LEFTUP, screen); }

void ClickAt(POINT screen) {
  MoveMouseTo(screen);
  PressLeftButton(screen);
  Sleep(30);
  ReleaseLeftButton(screen);
}

void PressKey(WORD virtualKey, std::initializer_list<WORD> modifiers) {
  std::vector<INPUT> inputs;
  for (WORD m : modifiers) inputs.push_back(KeyInput(m, false));
  inputs.push_back(KeyInput(virtualKey, false));
  inputs.push_back(KeyInput(virtualKey, true));
  for (auto m = modifiers.end(); m != modifiers.begin();) inputs.push_back(KeyInput(*--m, true));
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

POINT CentreOf(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT ClientToScreenPoint(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  return p;
}

bool BringToFront(HWND window) {
  if (GetForegroundWindow() == window) return true;
  RECT frame = {};
  GetWindowRect(window, &frame);
  POINT client = ClientToScreenPoint(window, 0, 0);
  // Left part of the caption bar: clear of the system menu icon and of the close box.
  const POINT caption = {frame.left + 60, (frame.top + client.y) / 2};
  ClickAt(caption);
  return WaitUntil([&] { return GetForegroundWindow() == window; }, 3000);
}
