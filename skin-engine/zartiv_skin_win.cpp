// ZartivSkin.dll: a thread-local window hook finds every window of the thread that attached a skin,
// and a subclass per window recolours containers, labels and edit boxes and paints push buttons.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <new>

#include "skin_format.h"
#include "skin_paint_win.h"
#include "zartiv_skin.h"

namespace {

constexpr UINT_PTR kSubclassId = 1;

struct Engine {
  DWORD threadId = 0;
  HHOOK hook = nullptr;
  // Shared so that a window procedure drawing with it keeps it alive should an attach replace it meanwhile.
  std::shared_ptr<const SkinLook> look;
};

// Created by the first successful attach and kept until the process ends, like the hook and the subclasses
// that use it (the library pins itself then). Only the attaching thread touches it.
Engine* gEngine = nullptr;

struct ButtonData {
  bool hot = false;
};

bool IsClass(HWND window, const char* name) {
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  return lstrcmpiA(className, name) == 0;
}

bool IsPaintedPushButton(HWND button) {
  const LONG style = GetWindowLongW(button, GWL_STYLE);
  const LONG type = style & BS_TYPEMASK;
  // Buttons that show a picture instead of their text keep the system's drawing.
  return (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && !(style & (BS_BITMAP | BS_ICON));
}

// A window that holds controls and paints its own background: dialogs and top-level windows with a caption.
bool IsContainer(HWND window) {
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  if (IsClass(window, "#32770")) return true;
  return !(style & WS_CHILD) && ((style & WS_CAPTION) == WS_CAPTION || !(style & WS_POPUP));
}

void RepaintNow(HWND window) { RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

LRESULT SetColours(HDC dc, const SkinLook& look, ColourRole text, ColourRole back) {
  SetTextColor(dc, look.Colour(text));
  SetBkColor(dc, look.Colour(back));
  return reinterpret_cast<LRESULT>(look.Brush(back));
}

// WM_CTLCOLORSTATIC comes from labels, and from read-only and disabled edit boxes, which stay edit boxes.
LRESULT StaticColours(HDC dc, HWND control, const SkinLook& look) {
  if (IsClass(control, "Edit")) {
    return SetColours(dc, look, IsWindowEnabled(control) ? ColourRole::EditText : ColourRole::DisabledText,
                      ColourRole::EditBack);
  }
  return SetColours(dc, look, IsClass(control, "Static") ? ColourRole::LabelText : ColourRole::WindowText,
                    ColourRole::WindowBack);
}

LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  try {
    if (message == WM_NCDESTROY) {
      RemoveWindowSubclass(window, ContainerProc, kSubclassId);
      return DefSubclassProc(window, message, wParam, lParam);
    }
    const std::shared_ptr<const SkinLook> current = gEngine ? gEngine->look : nullptr;
    if (!current) return DefSubclassProc(window, message, wParam, lParam);
    const SkinLook& look = *current;
    HDC dc = reinterpret_cast<HDC>(wParam);
    switch (message) {
      case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, look.Brush(ColourRole::WindowBack));
        return 1;
      }
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORBTN:
        return SetColours(dc, look, ColourRole::WindowText, ColourRole::WindowBack);
      case WM_CTLCOLORSTATIC:
        return StaticColours(dc, reinterpret_cast<HWND>(lParam), look);
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
        return SetColours(dc, look, ColourRole::EditText, ColourRole::EditBack);
    }
  } catch (...) {
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

ButtonStates StatesOf(HWND button, const ButtonData& data) {
  ButtonStates states;
  states.disabled = !IsWindowEnabled(button);
  states.pressed = (SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
  states.focused = GetFocus() == button;
  states.hot = data.hot;
  states.isDefault = (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  return states;
}

LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR ref) {
  auto* data = reinterpret_cast<ButtonData*>(ref);
  try {
    if (message == WM_NCDESTROY) {
      RemoveWindowSubclass(button, ButtonProc, kSubclassId);
      delete data;
      return DefSubclassProc(button, message, wParam, lParam);
    }
    const std::shared_ptr<const SkinLook> current = gEngine ? gEngine->look : nullptr;
    if (!current || !IsPaintedPushButton(button)) return DefSubclassProc(button, message, wParam, lParam);
    const SkinLook& look = *current;
    switch (message) {
      case WM_PAINT: {
        PaintGuard paint(button);
        if (paint.dc()) PaintPushButton(button, paint.dc(), look, StatesOf(button, *data));
        return 0;
      }
      case WM_PRINTCLIENT:
        PaintPushButton(button, reinterpret_cast<HDC>(wParam), look, StatesOf(button, *data));
        return 0;
      case WM_ERASEBKGND:
        return 1;
      case WM_MOUSEMOVE:
        if (!data->hot) {
          data->hot = true;
          TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, button, 0};
          TrackMouseEvent(&track);
          InvalidateRect(button, nullptr, FALSE);
        }
        break;
      case WM_MOUSELEAVE:
        data->hot = false;
        InvalidateRect(button, nullptr, FALSE);
        break;
      case WM_ENABLE:
      case BM_SETSTATE:
      case BM_SETSTYLE:
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_SETTEXT:
      case WM_UPDATEUISTATE: {
        // The system's button draws these changes straight away, outside WM_PAINT; paint over it at once.
        if (message == WM_ENABLE && !wParam) data->hot = false;
        const LRESULT result = DefSubclassProc(button, message, wParam, lParam);
        RepaintNow(button);
        return result;
      }
    }
  } catch (...) {
  }
  return DefSubclassProc(button, message, wParam, lParam);
}

LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  try {
    if (message == WM_NCDESTROY) {
      RemoveWindowSubclass(edit, EditProc, kSubclassId);
      return DefSubclassProc(edit, message, wParam, lParam);
    }
    switch (message) {
      case WM_NCPAINT:
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_ENABLE: {
        // The border shows focus, so it is drawn again whenever the focus comes or goes.
        const LRESULT result = DefSubclassProc(edit, message, wParam, lParam);
        const std::shared_ptr<const SkinLook> current = gEngine ? gEngine->look : nullptr;
        if (current && IsWindowVisible(edit)) PaintEditBorder(edit, *current);
        return result;
      }
    }
  } catch (...) {
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

// Subclassing is idempotent: a window already dressed is left as it is.
void Subclass(HWND window, SUBCLASSPROC proc, DWORD_PTR ref = 0) {
  DWORD_PTR existing = 0;
  if (!GetWindowSubclass(window, proc, kSubclassId, &existing)) SetWindowSubclass(window, proc, kSubclassId, ref);
}

void Dress(HWND window) {
  if (IsClass(window, "Button")) {
    DWORD_PTR existing = 0;
    if (GetWindowSubclass(window, ButtonProc, kSubclassId, &existing)) return;
    std::unique_ptr<ButtonData> data(new (std::nothrow) ButtonData);
    if (data && SetWindowSubclass(window, ButtonProc, kSubclassId, reinterpret_cast<DWORD_PTR>(data.get())))
      data.release();
  } else if (IsClass(window, "Edit")) {
    Subclass(window, EditProc);
  } else if (IsContainer(window)) {
    Subclass(window, ContainerProc);
  }
}

LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam) {
  try {
    // The window exists but has had no message yet, so the subclass sees it from its first one.
    if (code == HCBT_CREATEWND && gEngine) Dress(reinterpret_cast<HWND>(wParam));
  } catch (...) {
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

BOOL CALLBACK DressChild(HWND child, LPARAM) {
  if (GetWindowThreadProcessId(child, nullptr) == GetCurrentThreadId()) Dress(child);
  return TRUE;
}

BOOL CALLBACK DressTopLevel(HWND window, LPARAM) {
  Dress(window);
  EnumChildWindows(window, DressChild, 0);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

// The hook and the subclasses point into this library for as long as the windows live; unloading it
// before the process ends would leave them pointing at nothing.
void PinThisLibrary() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCSTR>(&CbtProc), &self);
}

int Attach(const void* skinData, uint32_t length) {
  const std::optional<Skin> skin = ParseSkin(static_cast<const uint8_t*>(skinData), length);
  if (!skin) return kSkinBadData;
  const DWORD thread = GetCurrentThreadId();
  if (gEngine && gEngine->threadId != thread) return kSkinOtherThread;
  std::shared_ptr<const SkinLook> look = SkinLook::Create(*skin);
  if (!look) return kSkinNoResources;

  if (!gEngine) {
    std::unique_ptr<Engine> engine(new (std::nothrow) Engine);
    if (!engine) return kSkinNoResources;
    engine->threadId = thread;
    engine->hook = SetWindowsHookExA(WH_CBT, CbtProc, nullptr, thread);
    if (!engine->hook) return kSkinNoResources;
    PinThisLibrary();
    gEngine = engine.release();
  }
  // The old brushes go once no window procedure draws with them; no control keeps one between two messages.
  gEngine->look = std::move(look);
  EnumThreadWindows(thread, DressTopLevel, 0);
  return kSkinAttached;
}

}  // namespace

extern "C" int __stdcall ZartivSkin_Attach(const void* skinData, uint32_t length, const char* password, int32_t a,
                                           int32_t b, int32_t c) {
  (void)password;
  (void)a;
  (void)b;
  (void)c;
  try {
    return Attach(skinData, length);
  } catch (...) {
    return kSkinNoResources;
  }
}
