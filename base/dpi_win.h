// The DPI a window is shown at, and sizes given at 96 DPI made for it, on every Windows this program runs on.
#pragma once

#include <windows.h>

// The DPI at which the program's sizes are given.
constexpr UINT kBaseDpi = 96;

// value × dpi / 96, rounded to the nearest pixel.
int ScaleToDpi(int value, UINT dpi);

// The DPI the system's own fonts and metrics are made for: the screen's LOGPIXELSY.
UINT SystemDpi();

// The window's DPI: GetDpiForWindow where the system has it, otherwise the screen's LOGPIXELSX.
UINT WindowDpi(HWND window);

// A system metric for the DPI: GetSystemMetricsForDpi where the system has it, otherwise the metric of the
// system DPI rescaled.
int SystemMetricForDpi(int index, UINT dpi);

// The outer size of a window of these styles whose client area is `client`, at the DPI (no menu bar).
SIZE OuterSizeForDpi(SIZE client, DWORD style, DWORD exStyle, UINT dpi);

// The fonts and sizes of captions and menus for the DPI (SystemParametersInfoForDpi where the system has it,
// otherwise the system DPI's, with the font heights rescaled). False when the system gives none.
bool NonClientMetricsForDpi(NONCLIENTMETRICSW& metrics, UINT dpi);
