/* A system-wide computer-based-training hook that refuses to create windows of one class, so that a test
   can see how a program copes when its window cannot be built. It acts only in processes whose environment
   names the class in ZARTIV_REFUSE_WINDOW_CLASS; everywhere else it passes every window on. */
#include <windows.h>

LRESULT CALLBACK RefuseWindowHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    char refused[128];
    DWORD length = GetEnvironmentVariableA("ZARTIV_REFUSE_WINDOW_CLASS", refused, sizeof(refused));
    if (length > 0 && length < sizeof(refused)) {
      char name[128] = {0};
      GetClassNameA((HWND)wParam, name, sizeof(name));
      if (lstrcmpiA(name, refused) == 0) return 1; /* non-zero: the creation fails */
    }
  }
  return CallNextHookEx(NULL, code, wParam, lParam);
}
