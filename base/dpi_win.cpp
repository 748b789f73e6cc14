/*
 * Gives DPI values and sizes scaled to a DPI, using the per-monitor user32 functions where the
 * system has them. Each function is looked up once into a function-local static. Otherwise each
 * fallback rescales from SystemDpi to the asked DPI, and skips rescaling when the two are equal.
 */
#include "dpi_win.h"

#include <initializer_list>

#include "system_library_win.h"

namespace {

// Looked up by name: the per-monitor functions came with Windows 10 (1607), and the program runs on older
// systems too, where a program that imported them would not start.
template <typename Function>
Function User32Function(const char* name) {
  return SystemFunctionAs<Function>(L"user32.dll", name);
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

// A missing device context or a nonpositive answer gives 96, so the Rescale calls that divide by
// this value never divide by zero.
UINT ScreenDpi(int axis) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, axis) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

// MulDiv rounds to the nearest pixel: 15 taken from 96 to 144 DPI is 22.5, which becomes 23.
int Rescale(int value, UINT to, UINT from) { return MulDiv(value, static_cast<int>(to), static_cast<int>(from)); }

}  // namespace

int ScaleToDpi(int value, UINT dpi) { return Rescale(value, dpi, kBaseDpi); }

UINT SystemDpi() { return ScreenDpi(LOGPIXELSY); }

UINT WindowDpi(HWND window) {
  // A null window, or a window for which the system answers 0, falls back to the screen's
  // horizontal DPI.
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return dpi;
  }
  return ScreenDpi(LOGPIXELSX);
}

int SystemMetricForDpi(int index, UINT dpi) {
  static const auto forDpi = User32Function<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
  if (forDpi) return forDpi(index, dpi);
  const UINT system = SystemDpi();
  const int metric = GetSystemMetrics(index);
  // Example: a metric of 20 at a system DPI of 96 becomes 30 at 144.
  return dpi == system ? metric : Rescale(metric, dpi, system);
}

SIZE OuterSizeForDpi(SIZE client, DWORD style, DWORD exStyle, UINT dpi) {
  static const auto forDpi = User32Function<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT frame = {0, 0, 0, 0};
  // The rectangle starts at zero, so after the adjustment left and top are negative, and right
  // minus left is the frame width added to the client width.
  if (!forDpi || !forDpi(&frame, style, FALSE, exStyle, dpi)) {
    // The system's frame at its own DPI, rescaled: exact whenever the window is at the system DPI.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const UINT system = SystemDpi();
    if (dpi != system) {
      frame.left = Rescale(frame.left, dpi, system);
      frame.top = Rescale(frame.top, dpi, system);
      frame.right = Rescale(frame.right, dpi, system);
      frame.bottom = Rescale(frame.bottom, dpi, system);
    }
  }
  return SIZE{client.cx + frame.right - frame.left, client.cy + frame.bottom - frame.top};
}

bool NonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, UINT dpi) {
  static const auto forDpi = User32Function<SystemParametersInfoForDpiFunction>("SystemParametersInfoForDpi");
  // Both queries read cbSize, so it is set before either of them runs.
  metrics = {};
  metrics.cbSize = sizeof metrics;
  if (forDpi && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) return true;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return false;
  const UINT system = SystemDpi();
  if (dpi != system) {
    // Only the font heights are rescaled; every other size in metrics stays at the system DPI.
    for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                           &metrics.lfStatusFont, &metrics.lfMessageFont}) {
      font->lfHeight = Rescale(font->lfHeight, dpi, system);
    }
  }
  return true;
}
