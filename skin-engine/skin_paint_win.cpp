/*
 * Paints skinned push buttons and edit borders in a SkinLook's colours, and holds the colour
 * helpers the frame painting shares. A push button is drawn off-screen: first the parent's
 * background, then the face clipped to a rectangle or rounded region, then the border framed along
 * the same region, then the text. FaceColour and BorderColour turn the button's states into
 * palette colours. Edit borders are painted straight into the window DC over the edge the system
 * drew. SkinLook::Create makes one brush per colour role, indexed by the role.
 */
#include "skin_paint_win.h"

#include <algorithm>
#include <new>
#include <string>

#include "dpi_win.h"

namespace {

// Disabled outranks pressed, which outranks hot.
Rgb FaceColour(const SkinLook& look, const ButtonStates& states) {
  const Palette& palette = look.skin().palette;
  if (states.disabled) return palette[ColourRole::ButtonDisabled];
  if (states.pressed) return palette[ColourRole::ButtonPressed];
  if (states.hot) return palette[ColourRole::ButtonHot];
  return palette[ColourRole::ButtonFace];
}

Rgb BorderColour(const SkinLook& look, const ButtonStates& states) {
  const Palette& palette = look.skin().palette;
  // A disabled border is half way between the border colour and the disabled face.
  if (states.disabled) return Blend(palette[ColourRole::ButtonBorder], palette[ColourRole::ButtonDisabled], 128);
  if (states.focused || states.isDefault) return palette[ColourRole::Focus];
  return palette[ColourRole::ButtonBorder];
}

UINT TextFormat(HWND button, LONG style) {
  UINT format = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  // BS_CENTER holds both the left and right bits, so only one of them alone means left or right.
  // Both or neither centre the text.
  switch (style & BS_CENTER) {
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    default: format |= DT_CENTER; break;
  }
  // Underlines for access keys are hidden while the window's UI state hides them.
  if (SendMessageW(button, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) format |= DT_HIDEPREFIX;
  return format;
}

void DrawButtonText(HWND button, HDC dc, RECT area, const SkinLook& look, const ButtonStates& states, UINT dpi) {
  const int length = GetWindowTextLengthW(button);
  if (length <= 0) return;
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // The buffer has room for the terminator and is cut to the count actually copied.
  text.resize(static_cast<size_t>(GetWindowTextW(button, &text[0], length + 1)));

  SelectGuard font(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, look.Colour(states.disabled ? ColourRole::DisabledText : ColourRole::ButtonText));

  // Wide text on purpose: the button's own text, whatever the code page.
  const LONG style = GetWindowLongW(button, GWL_STYLE);
  const UINT format = TextFormat(button, style);
  RECT measured = area;
  // DT_CALCRECT only measures. The height it finds places the text vertically, which works for
  // multiline text too. For an area 24 high and text 16 high, the top moves down by 4.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
  const int textHeight = measured.bottom - measured.top;
  switch (style & BS_VCENTER) {
    case BS_TOP: break;
    case BS_BOTTOM: area.top = area.bottom - textHeight; break;
    default: area.top += (area.bottom - area.top - textHeight) / 2; break;
  }
  area.bottom = area.top + textHeight;
  // A pressed button's text moves one pixel, at 96 DPI, down and to the right.
  if (states.pressed) OffsetRect(&area, ScaleToDpi(1, dpi), ScaleToDpi(1, dpi));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
}

// Lines, corners and insets are the skin's at 96 DPI, made for the button's DPI.
void DrawButton(HWND button, HDC dc, int width, int height, const SkinLook& look, const ButtonStates& states) {
  const UINT dpi = WindowDpi(button);
  // Whatever the parent paints behind its buttons shows in the rounded corners.
  HBRUSH behind = reinterpret_cast<HBRUSH>(
      SendMessageW(GetParent(button), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(button)));
  const RECT whole = {0, 0, width, height};
  FillRect(dc, &whole, behind ? behind : look.Brush(ColourRole::WindowBack));

  const int radius = ScaleToDpi(look.skin().cornerRadius, dpi);
  UniqueRegion shape(radius > 0 ? CreateRoundRectRgn(0, 0, width + 1, height + 1, 2 * radius, 2 * radius)
                                : CreateRectRgn(0, 0, width, height));
  const Rgb face = FaceColour(look, states);
  SelectClipRgn(dc, shape.get());
  if (look.skin().gradient && !states.pressed && !states.disabled) {
    // Lighter at the top, a shade darker at the bottom.
    const Rgb top = Blend(face, 0xFFFFFF, 80), bottom = Blend(face, 0x000000, 14);
    for (int y = 0; y < height; ++y) {
      const RECT row = {0, y, width, y + 1};
      // The weight runs from 0 on the top row to 256 on the last. For a height of 29, row 14 gets
      // 14 * 256 / 28 = 128, half way between the two colours.
      FillWithColour(dc, row, Blend(top, bottom, height > 1 ? static_cast<unsigned>(y * 256 / (height - 1)) : 0));
    }
  } else {
    FillWithColour(dc, whole, face);
  }
  SelectClipRgn(dc, nullptr);

  // Without a region there is no border, and the fill above was not clipped.
  if (shape) {
    const int thickness = ScaleToDpi(states.focused && !states.disabled ? 2 : 1, dpi);
    SetDCBrushColor(dc, ToColorRef(BorderColour(look, states)));
    FrameRgn(dc, shape.get(), static_cast<HBRUSH>(GetStockObject(DC_BRUSH)), thickness, thickness);
  }

  // Text keeps 4 pixels from the sides and 2 from the top and bottom at 96 DPI.
  const int insetX = ScaleToDpi(4, dpi), insetY = ScaleToDpi(2, dpi);
  RECT textArea = {insetX, insetY, width - insetX, height - insetY};
  DrawButtonText(button, dc, textArea, look, states, dpi);
}

}  // namespace

// Rgb keeps red in its high byte, while COLORREF keeps it in its low byte.
COLORREF ToColorRef(Rgb colour) { return RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF); }

// The weight runs from 0, giving from, to 256, giving to, for each channel on its own. For
// example, Blend(0x000000, 0xFFFFFF, 128) gives 0x7F7F7F.
Rgb Blend(Rgb from, Rgb to, unsigned weight) {
  Rgb result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const unsigned a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
    result |= static_cast<Rgb>((a * (256 - weight) + b * weight) / 256) << shift;
  }
  return result;
}

// Colours that have no brush of their own (blends, gradient rows) go through the DC brush.
void FillWithColour(HDC dc, const RECT& area, Rgb colour) {
  SetDCBrushColor(dc, ToColorRef(colour));
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

std::unique_ptr<SkinLook> SkinLook::Create(const Skin& skin) {
  // Returns null if the allocation or any brush fails, so a look that exists always has every
  // brush.
  std::unique_ptr<SkinLook> look(new (std::nothrow) SkinLook(skin));
  if (!look) return nullptr;
  for (size_t i = 0; i < kColourRoleCount; ++i) {
    look->brushes_[i].Reset(CreateSolidBrush(look->Colour(static_cast<ColourRole>(i))));
    if (!look->brushes_[i]) return nullptr;
  }
  return look;
}

COLORREF SkinLook::Colour(ColourRole role) const { return ToColorRef(skin_.palette[role]); }

void PaintPushButton(HWND button, HDC dc, const SkinLook& look, const ButtonStates& states) {
  RECT client;
  GetClientRect(button, &client);
  // A client rect starts at 0,0, so its right and bottom are the size.
  const int width = client.right, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  PaintOffScreen(dc, width, height, [&](HDC target) { DrawButton(button, target, width, height, look, states); });
}

void PaintEditBorder(HWND edit, const SkinLook& look) {
  const LONG style = GetWindowLongW(edit, GWL_STYLE), exStyle = GetWindowLongW(edit, GWL_EXSTYLE);
  if (!(exStyle & WS_EX_CLIENTEDGE) && !(style & WS_BORDER)) return;
  // The border is as thick as the system made it at the box's DPI: the gap between window and client area.
  RECT frame, client;
  GetWindowRect(edit, &frame);
  GetClientRect(edit, &client);
  MapWindowPoints(edit, nullptr, reinterpret_cast<POINT*>(&client), 2);
  // A sunken edge two pixels wide gives 2. An edit with neither edge style, or no gap, is left to
  // the system.
  const int thickness = client.left - frame.left;
  if (thickness <= 0) return;
  OffsetRect(&frame, -frame.left, -frame.top);

  WindowDcGuard dc(edit, WindowDcGuard::WholeWindow);
  if (!dc.dc()) return;

  const Palette& palette = look.skin().palette;
  Rgb outer = palette[ColourRole::EditBorder];
  if (!IsWindowEnabled(edit)) outer = Blend(outer, palette[ColourRole::EditBack], 128);
  else if (GetFocus() == edit) outer = palette[ColourRole::Focus];
  // One line at 96 DPI, made for the box's DPI; the rest of the system's sunken edge takes the box's own
  // background, so the border reads as one line.
  const int line = std::min(thickness, ScaleToDpi(1, WindowDpi(edit)));
  SetDCBrushColor(dc.dc(), ToColorRef(outer));
  // The outer rings, as many as line, take the border colour, and the inner rings take the edit's
  // background. At a thickness of 2 and 96 DPI, ring 0 is the border and ring 1 the background.
  for (int ring = 0; ring < thickness; ++ring) {
    FrameRect(dc.dc(), &frame, ring < line ? static_cast<HBRUSH>(GetStockObject(DC_BRUSH)) : look.Brush(ColourRole::EditBack));
    InflateRect(&frame, -1, -1);
  }
}
