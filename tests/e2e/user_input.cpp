#include "user_input.h"

#include <gtest/gtest.h>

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

bool MoveMouseTo(POINT screen) {
  // Under Wine the X server echoes each move back a little later; an echo of an earlier move can put the
  // cursor back there. So the move is repeated until no echo has taken the cursor away for a moment.
  auto there = [&] { POINT p = CursorPos(); return p.x == screen.x && p.y == screen.y; };
  for (int attempt = 0; attempt < 20; ++attempt) {
    SendMouse(0, screen);
    if (WaitUntil(there, 150) && !WaitUntil([&] { return !there(); }, 40)) return true;
  }
  const POINT seen = CursorPos();
  ADD_FAILURE() << "the cursor did not stay at " << screen.x << "," << screen.y << " (it is at " << seen.x << ","
                << seen.y << ")";
  return false;
}

void PressLeftButton(POINT screen) { SendMouse(MOUSEEVENTF_LEFTDOWN, screen); }

void ReleaseLeftButton(POINT screen) { SendMouse(MOUSEEVENTF_LEFTUP, screen); }

bool ClickAt(POINT screen) {
  if (!MoveMouseTo(screen)) return false;
  PressLeftButton(screen);
  // The release follows once the system holds the button as down, so the two never merge into nothing.
  const bool down = WaitUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }, 3000);
  if (!down) ADD_FAILURE() << "the left button did not go down at " << screen.x << "," << screen.y;
  ReleaseLeftButton(screen);
  const bool up = WaitUntil([] { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }, 3000);
  if (!up) ADD_FAILURE() << "the left button did not come up at " << screen.x << "," << screen.y;
  return down && up;
}

void PressKey(WORD virtualKey, std::initializer_list<WORD> modifiers) {
  // The modifiers first, and the key only once the system holds them down. Sent in one go, Alt+F4 was now and
  // then taken as a bare F4 under load; the system's key state showed why: an Alt press sent with SendInput was
  // not held a moment later, as the display (which never saw the press) reset the key state on a focus event.
  // Such a press never reached the program, so it is sent again until the system holds it.
  const auto held = [&] {
    for (WORD m : modifiers)
      if (!(GetAsyncKeyState(m) & 0x8000)) return false;
    return true;
  };
  std::vector<INPUT> inputs;
  for (WORD m : modifiers) inputs.push_back(KeyInput(m, false));
  if (!inputs.empty()) {
    bool down = false;
    for (int attempt = 0; attempt < 5 && !down; ++attempt) {
      SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
      down = WaitUntil(held, 500);
    }
    EXPECT_TRUE(down) << "the system never held the modifier keys down";
    inputs.clear();
  }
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
  if (!ClickAt(caption)) return false;
  return WaitUntil([&] { return GetForegroundWindow() == window; }, 3000);
}
