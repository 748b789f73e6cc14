// Real mouse and keyboard input through SendInput, in screen coordinates.
#pragma once

#include <windows.h>

#include <initializer_list>

// Each action names its point: the button goes down or up there, wherever the cursor was last seen.
// A move or click that does not come about fails the running test with a message saying so, and returns false.
bool MoveMouseTo(POINT screen);
void PressLeftButton(POINT screen);
void ReleaseLeftButton(POINT screen);
bool ClickAt(POINT screen);

// Presses the modifiers in order, taps the key, and lets go of the modifiers in reverse order.
void PressKey(WORD virtualKey, std::initializer_list<WORD> modifiers = {});

POINT CentreOf(HWND window);
POINT ClientToScreenPoint(HWND window, int x, int y);

// Makes a top-level window the foreground window the way a user does: a click on its caption.
bool BringToFront(HWND window);
