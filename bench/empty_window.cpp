// The smallest program that shows a window: what Wine itself takes to start a GUI program, for comparison.
#include <windows.h>

namespace {

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA type = {};
  type.lpfnWndProc = WindowProc;
  type.hInstance = instance;
  type.lpszClassName = "ZartivBench.EmptyWindow";
  RegisterClassA(&type);
  HWND window = CreateWindowA(type.lpszClassName, "empty", WS_OVERLAPPEDWINDOW, 100, 100, 353, 187, nullptr, nullptr,
                              instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}
