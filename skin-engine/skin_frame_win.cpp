#include "skin_frame_win.h"

#include <algorithm>
#include <string>

#include "dpi_win.h"

namespace {

// Where things are, in window coordinates. The sizes are the system's: they are what its hit-testing,
// moving and sizing go by, so the engine only paints over them.
struct FrameLayout {
  int width = 0, height = 0;
  RECT client = {};   // the client area
  RECT caption = {};  // the caption bar, between the side frames and above the client area
  RECT close = {};    // the close button, where the system's hit-testing answers HTCLOSE; empty without one
  UINT dpi = kBaseDpi;
};

FrameLayout LayoutOf(HWND window) {
  FrameLayout layout;
  RECT outer;
  GetWindowRect(window, &outer);
  layout.width = outer.right - outer.left;
  layout.height = outer.bottom - outer.top;
  GetClientRect(window, &layout.client);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&layout.client), 2);
  OffsetRect(&layout.client, -outer.left, -outer.top);
  layout.dpi = WindowDpi(window);

  const int border = std::max(0L, layout.client.left);
  layout.caption = {border, border, layout.width - border, std::max<LONG>(border, layout.client.top)};
  if (GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU) {
    layout.close = layout.caption;
    layout.close.left = std::max(layout.caption.left, layout.caption.right - SystemMetricForDpi(SM_CXSIZE, layout.dpi));
  }
  return layout;
}

// The small icon the system would show: the window's own, else its class's. Dialogs with a modal frame
// (message boxes among them) show none.
HICON CaptionIcon(HWND window) {
  if (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) return nullptr;
  for (WPARAM which : {static_cast<WPARAM>(ICON_SMALL), static_cast<WPARAM>(ICON_BIG)}) {
    if (auto icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0))) return icon;
  }
  if (auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM))) return icon;
  return reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
}

// A cross of two diagonals, `thickness` pixels wide, drawn square by square so that it stays crisp at every
// DPI without a symbol font.
void DrawCross(HDC dc, const RECT& box, int thickness, Rgb colour) {
  const int side = std::min(box.right - box.left, box.bottom - box.top);
  const int size = std::max(thickness + 2, side * 2 / 5);
  const int left = box.left + (box.right - box.left - size) / 2, top = box.top + (box.bottom - box.top - size) / 2;
  for (int i = 0; i + thickness <= size; ++i) {
    const RECT down = {left + i, top + i, left + i + thickness, top + i + thickness};
    const RECT up = {left + size - thickness - i, top + i, left + size - i, top + i + thickness};
    FillWithColour(dc, down, colour);
    FillWithColour(dc, up, colour);
  }
}

// The caption font for a DPI, made at the first caption painted at that DPI and kept: a caption is painted
// several times as a window is shown and activated, and a new font each time costs at every start.
HFONT CaptionFontFor(UINT dpi) {
  static UINT madeFor = 0;
  static UniqueFont font;
  if (madeFor != dpi || !font) {
    NONCLIENTMETRICSW metrics;
    font.Reset(NonClientMetricsForDpi(metrics, dpi) ? CreateFontIndirectW(&metrics.lfCaptionFont) : nullptr);
    madeFor = dpi;
  }
  return font.get();
}

void DrawCaption(HWND window, HDC dc, const FrameLayout& layout, const SkinLook& look, const FrameStates& states) {
  const Palette& palette = look.skin().palette;
  const Rgb text = palette[states.active ? ColourRole::CaptionText : ColourRole::CaptionInactiveText];
  const Rgb back = palette[states.active ? ColourRole::CaptionBack : ColourRole::CaptionInactiveBack];
  const int gap = ScaleToDpi(4, layout.dpi);
  RECT title = layout.caption;
  title.left += gap;
  if (!IsRectEmpty(&layout.close)) title.right = layout.close.left;

  if (HICON icon = (GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU) ? CaptionIcon(window) : nullptr) {
    const int size = SystemMetricForDpi(SM_CXSMICON, layout.dpi);
    const int top = layout.caption.top + (layout.caption.bottom - layout.caption.top - size) / 2;
    DrawIconEx(dc, title.left, top, icon, size, size, 0, nullptr, DI_NORMAL);
    title.left += size + gap;
  }

  const int length = GetWindowTextLengthW(window);
  if (length > 0 && title.right > title.left) {
    std::wstring caption(static_cast<size_t>(length) + 1, L'\0');
    caption.resize(static_cast<size_t>(GetWindowTextW(window, &caption[0], length + 1)));
    const HFONT font = CaptionFontFor(layout.dpi);
    SelectGuard selected(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ToColorRef(text));
    // Wide on purpose: the window's own title, whatever the code page.
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &title,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
  }

  if (!IsRectEmpty(&layout.close)) {
    // The face is inset like the system's caption buttons, so hot and pressed read as a button on the bar.
    RECT face = layout.close;
    const int inset = ScaleToDpi(2, layout.dpi);
    InflateRect(&face, -inset, -inset);
    const bool available = CloseAvailable(window);
    if (available && states.closePressed) FillWithColour(dc, face, palette[ColourRole::ClosePressed]);
    else if (available && states.closeHot) FillWithColour(dc, face, palette[ColourRole::CloseHot]);
    DrawCross(dc, face, ScaleToDpi(2, layout.dpi), available ? text : Blend(text, back, 160));
  }
}

void DrawFrame(HWND window, HDC dc, const FrameLayout& layout, const SkinLook& look, const FrameStates& states) {
  const Palette& palette = look.skin().palette;
  const RECT whole = {0, 0, layout.width, layout.height};
  FillWithColour(dc, whole, palette[states.active ? ColourRole::CaptionBack : ColourRole::CaptionInactiveBack]);
  SetDCBrushColor(dc, ToColorRef(palette[ColourRole::Frame]));
  RECT outline = whole;
  for (int ring = 0; ring < ScaleToDpi(1, layout.dpi) && outline.right - outline.left > 2; ++ring) {
    FrameRect(dc, &outline, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    InflateRect(&outline, -1, -1);
  }
  DrawCaption(window, dc, layout, look, states);
}

}  // namespace

bool HasSkinnedFrame(HWND window) {
  const LONG style = GetWindowLongW(window, GWL_STYLE), exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  return !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION && !(style & (WS_HSCROLL | WS_VSCROLL)) &&
         !(exStyle & WS_EX_TOOLWINDOW) && !GetMenu(window);
}

bool CloseAvailable(HWND window) {
  if (!(GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU)) return false;
  if (GetClassLongPtrW(window, GCL_STYLE) & CS_NOCLOSE) return false;
  HMENU menu = GetSystemMenu(window, FALSE);
  if (!menu) return true;
  const UINT state = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
  return state == static_cast<UINT>(-1) || !(state & (MF_GRAYED | MF_DISABLED));
}

void PaintFrame(HWND window, HDC dc, const SkinLook& look, const FrameStates& states) {
  const FrameLayout layout = LayoutOf(window);
  if (layout.width <= 0 || layout.height <= 0) return;
  const int saved = SaveDC(dc);
  ExcludeClipRect(dc, layout.client.left, layout.client.top, layout.client.right, layout.client.bottom);
  PaintOffScreen(dc, layout.width, layout.height,
                 [&](HDC target) { DrawFrame(window, target, layout, look, states); });
  RestoreDC(dc, saved);
}

void PaintFrameNow(HWND window, const SkinLook& look, const FrameStates& states) {
  if (!IsWindowVisible(window) || IsIconic(window)) return;
  WindowDcGuard dc(window, WindowDcGuard::WholeWindow);
  if (dc.dc()) PaintFrame(window, dc.dc(), look, states);
}
