// The non-client area of top-level windows with a caption: the frame, the caption bar and its close button.
#pragma once

#include <windows.h>

#include "skin_paint_win.h"

struct FrameStates {
  bool active = false;
  bool closeHot = false;      // the mouse is over the close button
  bool closePressed = false;  // held down on it, and still over it
};

// Whether the engine draws the window's non-client area: a top-level window with a caption, and none of
// what the engine leaves to the system (a menu bar, window scroll bars, a tool-window caption).
bool HasSkinnedFrame(HWND window);

// Whether the window's close button can close it now: it has one, and Close is not greyed in its system menu.
bool CloseAvailable(HWND window);

// Paints the frame and the caption into a device context whose origin is the window's top-left corner,
// leaving the client area alone.
void PaintFrame(HWND window, HDC dc, const SkinLook& look, const FrameStates& states);

// Paints them on the screen at once: for changes that the system draws outside WM_NCPAINT.
void PaintFrameNow(HWND window, const SkinLook& look, const FrameStates& states);
