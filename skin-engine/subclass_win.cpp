#include "subclass_win.h"

#include <new>

namespace {

constexpr wchar_t kSubclassProperty[] = L"ZartivSkin.Subclass";

struct Subclass {
  WNDPROC previous;
  SubclassProc proc;
  DWORD_PTR ref;
};

Subclass* SubclassOf(HWND window) { return static_cast<Subclass*>(GetPropW(window, kSubclassProperty)); }

// Every message of a subclassed window comes here first. The procedure is installed in its UTF-16 form, as
// the common-controls library does; the platform translates for windows of the ANSI kind both ways.
LRESULT CALLBACK SubclassEntry(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Subclass* subclass = SubclassOf(window);
  if (!subclass) return DefWindowProcW(window, message, wParam, lParam);
  if (message != WM_NCDESTROY) return subclass->proc(window, message, wParam, lParam, subclass->ref);
  const LRESULT result = subclass->proc(window, message, wParam, lParam, subclass->ref);
  // Put back only a procedure that is still ours: one installed after us stays in charge of the rest.
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == SubclassEntry)
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass->previous));
  RemovePropW(window, kSubclassProperty);
  delete subclass;
  return result;
}

}  // namespace

bool HasSubclass(HWND window) { return SubclassOf(window) != nullptr; }

bool AttachSubclass(HWND window, SubclassProc proc, DWORD_PTR ref) {
  if (!window || HasSubclass(window)) return false;
  auto* subclass = new (std::nothrow) Subclass{nullptr, proc, ref};
  if (!subclass) return false;
  if (!SetPropW(window, kSubclassProperty, subclass)) {
    delete subclass;
    return false;
  }
  SetLastError(0);
  subclass->previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassEntry)));
  if (!subclass->previous && GetLastError() != 0) {
    RemovePropW(window, kSubclassProperty);
    delete subclass;
    return false;
  }
  return true;
}

LRESULT CallPreviousProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const Subclass* subclass = SubclassOf(window);
  if (!subclass || !subclass->previous) return DefWindowProcW(window, message, wParam, lParam);
  return CallWindowProcW(subclass->previous, window, message, wParam, lParam);
}
