// Drawing with a skin: its brushes, and the controls the engine paints itself.
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "gdi_handles_win.h"
#include "skin_format.h"

// A skin made ready for drawing: its colours and one brush per colour, created once and deleted with it.
class SkinLook {
 public:
  // Nothing when GDI cannot make the brushes.
  static std::unique_ptr<SkinLook> Create(const Skin& skin);

  COLORREF Colour(ColourRole role) const;
  HBRUSH Brush(ColourRole role) const { return brushes_[static_cast<size_t>(role)].get(); }
  const Skin& skin() const { return skin_; }

 private:
  explicit SkinLook(const Skin& skin) : skin_(skin) {}

  Skin skin_;
  std::array<UniqueBrush, kColourRoleCount> brushes_;
};

COLORREF ToColorRef(Rgb colour);
// `weight` of 256 parts of `to`, the rest of `from`.
Rgb Blend(Rgb from, Rgb to, unsigned weight);
void FillWithColour(HDC dc, const RECT& area, Rgb colour);

// Runs draw on a bitmap of width by height first and copies that onto dc at its origin, so that the screen
// never shows a half-painted control or frame; draws straight onto dc when memory is short.
template <typename Draw>
void PaintOffScreen(HDC dc, int width, int height, Draw draw) {
  UniqueMemoryDc memory(CreateCompatibleDC(dc));
  UniqueBitmap bitmap(memory ? CreateCompatibleBitmap(dc, width, height) : nullptr);
  if (!bitmap) {
    draw(dc);
    return;
  }
  SelectGuard target(memory.get(), bitmap.get());
  draw(memory.get());
  BitBlt(dc, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
}

struct ButtonStates {
  bool hot = false;
  bool pressed = false;
  bool focused = false;
  bool disabled = false;
  bool isDefault = false;
};

// Paints the whole client area of a push button.
void PaintPushButton(HWND button, HDC dc, const SkinLook& look, const ButtonStates& states);

// Draws an edit box's border over the one the system drew; edit boxes without a border are left alone.
void PaintEditBorder(HWND edit, const SkinLook& look);
