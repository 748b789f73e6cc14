// ZartivSkin.dll: a thread-local window hook finds every window of the thread that attached a skin,
// and a subclass per window recolours containers, labels and edit boxes, paints push buttons, and paints
// the frame and caption of top-level windows.
#include <windows.h>

#include <memory>
#include <new>

#include "skin_format.h"
#include "skin_frame_win.h"
#include "skin_paint_win.h"
#include "subclass_win.h"
#include "system_library_win.h"
#include "zartiv_skin.h"

namespace {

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

struct ContainerData {
  FrameStates frame;
  bool trackingClose = false;  // the left button went down on the close button and is still held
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

// Whether a point of the mouse message (client coordinates, as captured mouse messages give them) is over
// the close button, by the system's own hit-testing.
bool OverCloseButton(HWND window, LPARAM clientPoint) {
  POINT at = {static_cast<short>(LOWORD(clientPoint)), static_cast<short>(HIWORD(clientPoint))};
  ClientToScreen(window, &at);
  return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)) == HTCLOSE;
}

// The non-client messages of a window whose frame the engine paints. The system keeps the geometry and the
// behaviour (hit-testing, moving, the system menu, Alt+F4, double clicks); the engine paints over everything
// it would draw, and takes only the press of the close button, which the system would track and draw itself.
// Returns true with the result when the message was answered here.
bool OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, ContainerData& data,
                    const SkinLook& look, LRESULT& result) {
  FrameStates& states = data.frame;
  const FrameStates before = states;
  switch (message) {
    case WM_NCPAINT:
      if (IsIconic(window)) return false;
      PaintFrameNow(window, look, states);
      result = 0;
      return true;
    case WM_PRINT:
      if (lParam & PRF_NONCLIENT) {
        PaintFrame(window, reinterpret_cast<HDC>(wParam), look, states);
        result = CallPreviousProc(window, message, wParam, lParam & ~PRF_NONCLIENT);
        return true;
      }
      return false;
    case WM_NCACTIVATE:
      states.active = wParam != FALSE;
      // -1: the system changes the activation without drawing its own caption over the engine's.
      result = CallPreviousProc(window, message, wParam, -1);
      PaintFrameNow(window, look, states);
      return true;
    case WM_SETTEXT:
    case WM_SETICON:
      // The system draws the new title or icon into its own caption at once.
      result = CallPreviousProc(window, message, wParam, lParam);
      PaintFrameNow(window, look, states);
      return true;
    case WM_NCMOUSEMOVE:
      states.closeHot = wParam == HTCLOSE && CloseAvailable(window);
      if (states.closeHot && !before.closeHot) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE | TME_NONCLIENT, window, 0};
        TrackMouseEvent(&track);
      }
      break;
    case WM_NCMOUSELEAVE:
      states.closeHot = false;
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (wParam != HTCLOSE) break;
      if (CloseAvailable(window)) {
        data.trackingClose = true;
        states.closePressed = true;
        SetCapture(window);
        PaintFrameNow(window, look, states);
      }
      result = 0;
      return true;
    case WM_MOUSEMOVE:
      if (data.trackingClose) {
        states.closePressed = OverCloseButton(window, lParam);
        if (states.closePressed != before.closePressed) PaintFrameNow(window, look, states);
        result = 0;
        return true;
      }
      states.closeHot = false;  // into the client area without a leave notice
      break;
    case WM_LBUTTONUP:
      if (data.trackingClose) {
        const bool close = OverCloseButton(window, lParam);
        data.trackingClose = false;
        states.closePressed = false;
        ReleaseCapture();
        PaintFrameNow(window, look, states);
        // As the system's own close button does. The window, and `data` with it, may be gone afterwards.
        if (close) SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        result = 0;
        return true;
      }
      break;
    case WM_CAPTURECHANGED:
      if (data.trackingClose) {
        data.trackingClose = false;
        states.closePressed = false;
      }
      break;
  }
  if (states.closeHot != before.closeHot || states.closePressed != before.closePressed)
    PaintFrameNow(window, look, states);
  return false;
}

// The look the windows are dressed in now; null when there is none.
std::shared_ptr<const SkinLook> CurrentLook() { return gEngine ? gEngine->look : nullptr; }

// The window's last message, for a subclass procedure that keeps data of its own: the window's own procedure
// has it first, and the data goes only once that has returned. Until then the procedure, or another thread it
// waits on, may still send the window messages that come here and read the data.
template <typename Data>
LRESULT EndOfWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Data* data) {
  const LRESULT result = CallPreviousProc(window, message, wParam, lParam);
  delete data;
  return result;
}

LRESULT ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR ref) {
  auto* data = reinterpret_cast<ContainerData*>(ref);
  if (message == WM_NCDESTROY) return EndOfWindow(window, message, wParam, lParam, data);
  try {
    // Without a look to paint with, the window is left to its own procedure.
    const std::shared_ptr<const SkinLook> current = CurrentLook();
    if (!current) return CallPreviousProc(window, message, wParam, lParam);
    const SkinLook& look = *current;
    LRESULT result = 0;
    if (HasSkinnedFrame(window) && OnFrameMessage(window, message, wParam, lParam, *data, look, result))
      return result;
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
  return CallPreviousProc(window, message, wParam, lParam);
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

LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR ref) {
  auto* data = reinterpret_cast<ButtonData*>(ref);
  if (message == WM_NCDESTROY) return EndOfWindow(button, message, wParam, lParam, data);
  try {
    const std::shared_ptr<const SkinLook> current = CurrentLook();
    if (!current || !IsPaintedPushButton(button)) return CallPreviousProc(button, message, wParam, lParam);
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
        const LRESULT result = CallPreviousProc(button, message, wParam, lParam);
        RepaintNow(button);
        return result;
      }
    }
  } catch (...) {
  }
  return CallPreviousProc(button, message, wParam, lParam);
}

LRESULT EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR) {
  try {
    switch (message) {
      case WM_NCPAINT:
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
      case WM_ENABLE: {
        // The border shows focus, so it is drawn again whenever the focus comes or goes.
        const LRESULT result = CallPreviousProc(edit, message, wParam, lParam);
        const std::shared_ptr<const SkinLook> current = CurrentLook();
        if (current && IsWindowVisible(edit)) PaintEditBorder(edit, *current);
        return result;
      }
    }
  } catch (...) {
  }
  return CallPreviousProc(edit, message, wParam, lParam);
}

// Windows' desktop window manager draws the frames of top-level windows itself and would hide the engine's;
// it is asked to leave them to the window. Looked up by name: the library is not there before Vista. It is
// loaded from the system folder only, whatever search the program that loaded the engine allows.
void LeaveNonClientAreaToWindow(HWND window) {
  if (!HasSkinnedFrame(window)) return;
  using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, const void*, DWORD);
  static const auto setAttribute = SystemFunctionAs<SetAttribute>(L"dwmapi.dll", "DwmSetWindowAttribute");
  constexpr DWORD kNonClientRenderingPolicy = 2;  // DWMWA_NCRENDERING_POLICY
  const int disabled = 1;                         // DWMNCRP_DISABLED
  if (setAttribute) setAttribute(window, kNonClientRenderingPolicy, &disabled, sizeof disabled);
}

// Subclassing is idempotent: a window already dressed is left as it is.
void Subclass(HWND window, SubclassProc proc) { AttachSubclass(window, proc, 0); }

// Subclasses a window with data of its own, which the subclass deletes at WM_NCDESTROY. The data, or null
// when the window was dressed already or the subclass could not be made.
template <typename Data>
Data* SubclassWithData(HWND window, SubclassProc proc) {
  if (HasSubclass(window)) return nullptr;
  std::unique_ptr<Data> data(new (std::nothrow) Data);
  if (!data || !AttachSubclass(window, proc, reinterpret_cast<DWORD_PTR>(data.get()))) return nullptr;
  return data.release();
}

void Dress(HWND window) {
  if (IsClass(window, "Button")) {
    SubclassWithData<ButtonData>(window, ButtonProc);
  } else if (IsClass(window, "Edit")) {
    Subclass(window, EditProc);
  } else if (IsContainer(window)) {
    if (ContainerData* data = SubclassWithData<ContainerData>(window, ContainerProc)) {
      data->frame.active = GetActiveWindow() == window;
      LeaveNonClientAreaToWindow(window);
    }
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
