#include "form.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "dpi_win.h"
#include "drop_target.h"
#include "wide_text_win.h"
#include "window_names.h"

namespace {

bool gDeliverySuspended = false;

// Whether size bytes at address are memory of this process that can be read. A message that any program can
// post or send may carry a pointer it made up; one the platform sends points at memory that is there.
bool IsReadable(const void* address, size_t size) {
  MEMORY_BASIC_INFORMATION region;
  if (!address || VirtualQuery(address, &region, sizeof region) != sizeof region) return false;
  const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                         PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  const uintptr_t start = reinterpret_cast<uintptr_t>(address);
  const uintptr_t end = reinterpret_cast<uintptr_t>(region.BaseAddress) + region.RegionSize;
  return region.State == MEM_COMMIT && (region.Protect & readable) && !(region.Protect & PAGE_GUARD) &&
         size <= end - start;
}

// A fixed dialog frame: a caption with the system menu, no sizing border, no minimise or maximise box.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;

// A label draws its text on one line (SS_CENTERIMAGE makes the platform draw it single-line and
// vertically centred). A single-line draw shows CR and LF as glyphs, two boxes under Wine, so the
// platform control is given the text without its trailing line breaks; the record keeps the whole text.
// The edit box shows paths, which may hold characters the ANSI code page cannot spell: it is a UTF-16 control.
bool HoldsWideText(Kind kind) { return kind == Kind::EditBox; }

std::string PlatformText(Kind kind, const std::string& text) {
  if (kind != Kind::Label) return text;
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  return text.substr(0, end);
}

struct PlatformKind {
  const char* className;
  DWORD style;
  DWORD exStyle;
};

PlatformKind PlatformKindOf(Kind kind) {
  switch (kind) {
    case Kind::Label:
      // SS_NOPREFIX: an ampersand is drawn like any other character.
      return {"Static", SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0};
    case Kind::Button:
      return {"Button", BS_PUSHBUTTON | BS_CENTER | BS_VCENTER, 0};
    case Kind::EditBox:
      return {"Edit", ES_LEFT | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE};
    default:
      return {nullptr, 0, 0};
  }
}

}  // namespace

void SuspendEventDelivery() { gDeliverySuspended = true; }
void ResumeEventDelivery() { gDeliverySuspended = false; }

bool RegisterWindowClasses(HINSTANCE instance) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Form::WindowProc;
  windowClass.hInstance = instance;
  // Shared: the system frees them with the module, also when the class exists already and they go unused.
  windowClass.hIcon = static_cast<HICON>(LoadImageA(instance, "DEFAULT_ICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                    GetSystemMetrics(SM_CYICON), LR_SHARED));
  windowClass.hIconSm = static_cast<HICON>(LoadImageA(instance, "DEFAULT_ICON", IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                      LR_SHARED));
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kMainWindowClass;
  if (!RegisterClassExA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  return DropTarget::RegisterWindowClass(instance);
}

Form::Form(uint32_t number, const ControlRecord* records, size_t count)
    : number_(number), records_(records), controls_(count) {}

Form::~Form() {
  if (controls_[0].window) DestroyWindow(controls_[0].window);
}

bool Form::Build(HINSTANCE instance) {
  for (size_t i = 0; i < controls_.size(); ++i) {
    controls_[i] = Control();
    controls_[i].text = records_[i].text ? records_[i].text : "";
    if (HoldsWideText(records_[i].kind)) controls_[i].wideText = WideFromAnsi(records_[i].text);
    controls_[i].disabled = records_[i].disabled;
  }
  focusBeforeDeactivation_ = nullptr;
  ended_ = false;

  SuspendEventDelivery();
  const Place& size = records_[0].place;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - size.width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - size.height) / 2;
  HWND window = CreateWindowExA(0, kMainWindowClass, controls_[0].text.c_str(), kWindowStyle, left, top, size.width,
                                size.height, nullptr, nullptr, instance, this);
  bool built = window != nullptr;
  if (built) {
    // Only the window itself can tell the DPI of the screen it is on.
    dpi_ = WindowDpi(window);
    FitWindowToDpi();
    MakeFonts();
  }
  for (size_t i = 1; built && i < controls_.size(); ++i) built = CreateControl(instance, static_cast<int>(i));
  if (!built) {
    if (window) DestroyWindow(window);  // still suspended: no Destroying for a window never shown
    ResumeEventDelivery();
    return false;
  }
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(0)), FALSE);
  for (size_t i = 1; i < controls_.size(); ++i) {
    if (records_[i].visible && records_[i].kind != Kind::DropTarget) ShowWindow(controls_[i].window, SW_SHOWNA);
  }

  quitWhenGone_ = true;
  ResumeEventDelivery();
  DeliverEvent({number_, 0}, kCreated, nullptr);
  if (!controls_[0].window) return true;  // the Created handler closed it
  ShowWindow(controls_[0].window, SW_SHOWNORMAL);
  // Drawn now, not when the message loop gets to it: the Shown handler may take a while, and the user looks at
  // the window meanwhile.
  RedrawWindow(controls_[0].window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  DeliverEvent({number_, 0}, kShown, nullptr);
  if (!controls_[0].window) return true;  // the Shown handler closed it
  SetForegroundWindow(controls_[0].window);
  FocusFirstOrRemembered();
  return true;
}

bool Form::CreateControl(HINSTANCE instance, int object) {
  const ControlRecord& record = records_[object];
  Control& control = controls_[object];
  const Place place = Scaled(record.place);
  DWORD commonStyle = WS_CHILD | WS_CLIPSIBLINGS;
  if (record.disabled) commonStyle |= WS_DISABLED;
  if (record.tabStop) commonStyle |= WS_TABSTOP;

  if (record.kind == Kind::DropTarget) {
    *control.dropTarget.Put() = DropTarget::Create(instance, commonStyle, controls_[0].window, place,
                                                   {number_, static_cast<uint32_t>(object)}, *this);
    if (!control.dropTarget) return false;
    control.window = control.dropTarget->ChildWindow();
  } else {
    const PlatformKind kind = PlatformKindOf(record.kind);
    if (!kind.className) return false;
    const auto menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(object));
    if (HoldsWideText(record.kind)) {
      control.window = CreateWindowExW(kind.exStyle, WideFromAnsi(kind.className).c_str(), control.wideText.c_str(),
                                       kind.style | commonStyle, place.left, place.top, place.width, place.height,
                                       controls_[0].window, menu, instance, nullptr);
    } else {
      control.window = CreateWindowExA(kind.exStyle, kind.className, PlatformText(record.kind, control.text).c_str(),
                                       kind.style | commonStyle, place.left, place.top, place.width, place.height,
                                       controls_[0].window, menu, instance, nullptr);
    }
    if (!control.window) return false;
  }

  SendMessageA(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(object)), FALSE);
  if (record.kind == Kind::EditBox) {
    SendMessageA(control.window, EM_SETLIMITTEXT, 0, 0);  // 0: the platform's maximum
    SendMessageA(control.window, EM_SETSEL, 0, 0);
  }
  // Each new control goes below the ones before it: the first of the list ends on top. The platform puts a new
  // child there already; it is moved only when not, which spares the start a repositioning per control.
  if (GetWindow(control.window, GW_HWNDNEXT))
    SetWindowPos(control.window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

// Edges are scaled, not sizes, so that controls that touch at 96 DPI touch at every DPI.
Place Form::Scaled(const Place& place) const {
  const int left = ScaleToDpi(place.left, dpi_), top = ScaleToDpi(place.top, dpi_);
  return {left, top, ScaleToDpi(place.left + place.width, dpi_) - left, ScaleToDpi(place.top + place.height, dpi_) - top};
}

// The description gives the window's outer size at 96 DPI. The client area is made for the window's DPI and the
// frame around it is the system's at that DPI, so at 96 DPI the window keeps its size to the pixel.
void Form::FitWindowToDpi() {
  const Place& size = records_[0].place;
  const SIZE frame96 = OuterSizeForDpi(SIZE{0, 0}, kWindowStyle, 0, kBaseDpi);
  const SIZE client = {ScaleToDpi(size.width - frame96.cx, dpi_), ScaleToDpi(size.height - frame96.cy, dpi_)};
  const SIZE outer = OuterSizeForDpi(client, kWindowStyle, 0, dpi_);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2;
  // At the DPI the window was made for, it already has this place: moving it anyway costs the start a few ms.
  RECT now;
  if (GetWindowRect(controls_[0].window, &now) && now.left == left && now.top == top &&
      now.right - now.left == outer.cx && now.bottom - now.top == outer.cy)
    return;
  SetWindowPos(controls_[0].window, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The stock GUI font is made for the system's DPI; a window at another DPI gets a copy of it at its own.
void Form::MakeFonts() {
  const UINT systemDpi = SystemDpi();
  guiFont_.Reset();
  if (dpi_ != systemDpi) {
    LOGFONTA font = {};
    if (GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font)) {
      font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi_), static_cast<int>(systemDpi));
      guiFont_.Reset(CreateFontIndirectA(&font));
    }
  }
  fonts_.clear();
  fonts_.resize(controls_.size());
  for (size_t i = 0; i < controls_.size(); ++i) {
    const FontSetting& setting = records_[i].font;
    if (!setting.face) continue;
    fonts_[i].Reset(CreateFontA(-ScaleToDpi(setting.height, dpi_), 0, 0, 0, setting.weight, FALSE, FALSE, FALSE,
                                DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_DONTCARE, setting.face));
  }
}

HFONT Form::FontOf(int object) const {
  if (object >= 0 && static_cast<size_t>(object) < fonts_.size() && fonts_[object]) return fonts_[object].get();
  return guiFont_ ? guiFont_.get() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::string Form::ReadText(int object) const {
  if (object < 0 || static_cast<size_t>(object) >= controls_.size()) return std::string();
  if (HoldsWideText(records_[object].kind)) return AnsiFromWide(controls_[object].wideText);
  return controls_[object].text;
}

std::wstring Form::ReadWideText(int object) const {
  if (object < 0 || static_cast<size_t>(object) >= controls_.size()) return std::wstring();
  if (HoldsWideText(records_[object].kind)) return controls_[object].wideText;
  return WideFromAnsi(controls_[object].text.c_str());
}

void Form::WriteText(int object, const char* text) {
  if (object < 0 || static_cast<size_t>(object) >= controls_.size()) return;
  if (HoldsWideText(records_[object].kind)) return WriteWideText(object, WideFromAnsi(text).c_str());
  Control& control = controls_[object];
  control.text = text ? text : "";
  if (control.window) SetWindowTextA(control.window, PlatformText(records_[object].kind, control.text).c_str());
}

void Form::WriteWideText(int object, const wchar_t* text) {
  if (object < 0 || static_cast<size_t>(object) >= controls_.size()) return;
  if (!HoldsWideText(records_[object].kind)) return WriteText(object, AnsiFromWide(text ? text : L"").c_str());
  Control& control = controls_[object];
  control.wideText = text ? text : L"";
  // The edit box's own change notification that this causes is not an event of ours (see OnCommand).
  if (control.window) SetWindowTextW(control.window, control.wideText.c_str());
  DeliverEvent({number_, static_cast<uint32_t>(object)}, kTextChanged, nullptr);
}

void Form::SetDisabled(int object, bool disabled) {
  if (object < 0 || static_cast<size_t>(object) >= controls_.size()) return;
  controls_[object].disabled = disabled;
  if (controls_[object].window) EnableWindow(controls_[object].window, !disabled);
}

bool Form::IsDisabled(int object) const {
  return object >= 0 && static_cast<size_t>(object) < controls_.size() && controls_[object].disabled;
}

HWND Form::ControlWindow(int object) const {
  if (object < 0 || static_cast<size_t>(object) >= controls_.size()) return nullptr;
  return controls_[object].window;
}

DropTarget* Form::DropTargetOf(int object) const {
  if (object < 0 || static_cast<size_t>(object) >= controls_.size()) return nullptr;
  return controls_[object].dropTarget.get();
}

void Form::DeliverEvent(Identity from, Event event, const wchar_t* text) {
  if (gDeliverySuspended || from.window != number_ || from.object >= controls_.size()) return;
  for (const EventBinding& binding : records_[from.object].bindings) {
    if (binding.handler && binding.event == event) {
      binding.handler(text);
      return;
    }
  }
}

void Form::NoteDestroyed(Identity who) {
  if (who.window != number_ || who.object >= controls_.size()) return;
  controls_[who.object].window = nullptr;
  controls_[who.object].dropTarget.Reset();
}

std::vector<int> Form::TabOrder() const {
  std::vector<int> order;
  for (size_t i = 1; i < controls_.size(); ++i) {
    const ControlRecord& record = records_[i];
    if (controls_[i].window && record.visible && record.tabStop && !controls_[i].disabled) {
      order.push_back(static_cast<int>(i));
    }
  }
  // By tab-order value; among equal values the one later in the list comes first.
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    if (records_[a].tabOrder != records_[b].tabOrder) return records_[a].tabOrder < records_[b].tabOrder;
    return a > b;
  });
  return order;
}

int Form::ObjectOf(HWND window) const {
  if (!window) return -1;
  for (size_t i = 1; i < controls_.size(); ++i) {
    if (controls_[i].window == window) return static_cast<int>(i);
  }
  return -1;
}

void Form::MoveFocus(bool forward) {
  const std::vector<int> order = TabOrder();
  if (order.empty()) return;
  const auto current = std::find(order.begin(), order.end(), ObjectOf(GetFocus()));
  size_t next;
  if (current == order.end()) {
    next = forward ? 0 : order.size() - 1;
  } else {
    const size_t at = static_cast<size_t>(current - order.begin());
    next = forward ? (at + 1) % order.size() : (at + order.size() - 1) % order.size();
  }
  SetFocus(controls_[order[next]].window);
}

void Form::FocusFirstOrRemembered() {
  HWND target = focusBeforeDeactivation_;
  if (!target || !IsWindow(target) || ObjectOf(target) < 0 || !IsWindowEnabled(target)) {
    const std::vector<int> order = TabOrder();
    target = order.empty() ? nullptr : controls_[order.front()].window;
  }
  if (target) SetFocus(target);
}

bool Form::HandleKeyboard(const MSG& message) {
  HWND window = controls_[0].window;
  if (message.message != WM_KEYDOWN || !window) return false;
  if (message.hwnd != window && !IsChild(window, message.hwnd)) return false;
  const WPARAM key = message.wParam;
  if (key != VK_ESCAPE && key != VK_TAB && key != VK_RETURN && key != VK_F1) return false;

  // A control that claims the key for itself gets it, as in a dialog.
  MSG copy = message;
  const LRESULT claims = SendMessageA(message.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&copy));
  if (claims & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
  if (key == VK_TAB && (claims & DLGC_WANTTAB)) return false;

  switch (key) {
    case VK_ESCAPE:
      SendMessageA(window, WM_CLOSE, 0, 0);
      return true;
    case VK_TAB:
      MoveFocus(GetKeyState(VK_SHIFT) >= 0);
      return true;
    default:  // Enter starts nothing and F1 opens no help
      return true;
  }
}

LRESULT CALLBACK Form::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The creation binds the window to its object, once: another program can send WM_NCCREATE too, with an
  // address of its choosing, and every later message would then go to whatever lies there.
  if (message == WM_NCCREATE && !GetWindowLongPtrA(window, GWLP_USERDATA)) {
    auto* form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    form->controls_[0].window = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!form) return DefWindowProcA(window, message, wParam, lParam);
  try {
    return form->OnMessage(message, wParam, lParam);
  } catch (...) {
    // Nothing may unwind into the platform (out of memory in a handler); that handler is abandoned.
    return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = controls_[0].window;
  switch (message) {
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      return 0;
    case WM_CTLCOLORSTATIC:
      return OnColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ACTIVATE:
      OnActivate(wParam);
      return 0;
    case WM_SETFOCUS:
      FocusFirstOrRemembered();
      return 0;
    case WM_HELP:
      return TRUE;
    case WM_DPICHANGED:
      // Any program on the desktop can post this message: one without its rectangle is ignored.
      if (IsReadable(reinterpret_cast<const void*>(lParam), sizeof(RECT)))
        OnDpiChanged(wParam, *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_CLOSE:
      // No handler of this program refuses; the close always goes ahead.
      DeliverEvent({number_, 0}, kCloseQuery, nullptr);
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      DeliverEvent({number_, 0}, kDestroying, nullptr);
      return 0;
    case WM_NCDESTROY:
      OnNcDestroy();
      return DefWindowProcA(window, message, wParam, lParam);
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void Form::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int object = ObjectOf(reinterpret_cast<HWND>(lParam));
  // EN_CHANGE is not TextChanged: that one is raised by WriteText only. A disabled button takes no
  // clicks, also none sent to it as BM_CLICK by another program.
  if (object > 0 && records_[object].kind == Kind::Button && HIWORD(wParam) == BN_CLICKED &&
      !controls_[object].disabled) {
    DeliverEvent({number_, static_cast<uint32_t>(object)}, kClicked, nullptr);
  }
}

LRESULT Form::OnColorStatic(HDC dc, HWND control) {
  const int object = ObjectOf(control);
  if (object > 0 && records_[object].kind == Kind::EditBox) {
    // Black on white although read-only (a read-only edit box would be drawn on the button face).
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
  }
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void Form::OnActivate(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (ObjectOf(focus) > 0) focusBeforeDeactivation_ = focus;
  } else {
    FocusFirstOrRemembered();
  }
}

// The window moved to a screen of another DPI: it takes the size the system suggests, and the controls their
// places and fonts for the new DPI. The old fonts go once no control uses them.
void Form::OnDpiChanged(WPARAM wParam, const RECT& suggested) {
  const UINT dpi = HIWORD(wParam);
  if (dpi == 0) return;
  dpi_ = dpi;
  HWND window = controls_[0].window;
  SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  const UniqueFont oldGuiFont = std::move(guiFont_);
  const std::vector<UniqueFont> oldFonts = std::move(fonts_);
  MakeFonts();
  for (size_t i = 1; i < controls_.size(); ++i) {
    HWND control = controls_[i].window;
    if (!control) continue;
    const Place place = Scaled(records_[i].place);
    MoveWindow(control, place.left, place.top, place.width, place.height, TRUE);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(static_cast<int>(i))), TRUE);
  }
  SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(0)), FALSE);
}

void Form::OnNcDestroy() {
  // The controls went before the window; the drop object has reported itself already.
  for (size_t i = 1; i < controls_.size(); ++i) {
    Control& control = controls_[i];
    control.window = nullptr;
    control.dropTarget.Reset();
  }
  HWND window = controls_[0].window;
  fonts_.clear();
  guiFont_.Reset();
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  NoteDestroyed({number_, 0});
  // A window that failed to build is taken down before the fatal box, which a quit message would close.
  if (std::exchange(quitWhenGone_, false)) {
    ended_ = true;
    PostQuitMessage(0);
  }
}

int RunMessageLoop(Form& form) {
  MSG message = {};
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    if (!form.HandleKeyboard(message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // A modal loop of the platform's, such as moving the window by its caption, can take the quit message for
    // itself when the window is closed while it runs (under Wine it does); the window's end then ends this
    // loop, or the process would wait for a message that never comes.
    if (form.Ended()) return 0;
  }
  return static_cast<int>(message.wParam);
}
