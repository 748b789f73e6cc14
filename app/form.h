// The window framework: builds a window and its controls from a description held as data, keeps one
// record per control, and delivers the controls' events to the handlers the description binds.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "com_ptr.h"
#include "control_events.h"
#include "gdi_handles_win.h"

class DropTarget;

enum class Kind { Window, EditBox, Label, Button, DropTarget };

// Every event has one argument, a UTF-16 text that lives until the handler returns (null when there is none).
using Handler = void (*)(const wchar_t* text);

// Unused slots have no handler.
struct EventBinding {
  Event event;
  Handler handler;
};

struct FontSetting {
  const char* face;  // null: the default GUI font
  int height;        // character height in pixels at 96 DPI
  int weight;
};

// One record of a window description: the window itself or one of its controls. Places are given at 96 DPI;
// the form makes them for the DPI of its window.
struct ControlRecord {
  Kind kind;
  const char* name;
  Place place;  // the window's left and top are ignored: it is centred on the screen
  bool visible;
  bool disabled;
  bool tabStop;
  int tabOrder;
  const char* text;
  FontSetting font;
  EventBinding bindings[3];
};

// Raised events are dropped, not queued, while delivery is suspended.
void SuspendEventDelivery();
void ResumeEventDelivery();

// Registers the classes of the framework's own windows. Once per process, before the first Build.
bool RegisterWindowClasses(HINSTANCE instance);

class Form final : public EventSink {
 public:
  // records[0] describes the window, the others its controls in list order, which is also their
  // stacking order (first on top). An object's number is its place in this list.
  Form(uint32_t number, const ControlRecord* records, size_t count);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  // Creates the window and its controls, raises Created, shows and draws the window, raises Shown, and
  // focuses the first control of the tab order. False, with nothing left behind, when a window could not be created.
  bool Build(HINSTANCE instance);

  // A control's text. Labels, buttons and the window hold ANSI (GBK) texts; the edit box holds UTF-16, so
  // that it can show any path. Each form converts to the other where asked for it.
  std::string ReadText(int object) const;
  std::wstring ReadWideText(int object) const;
  void WriteText(int object, const char* text);
  void WriteWideText(int object, const wchar_t* text);
  void SetDisabled(int object, bool disabled);
  bool IsDisabled(int object) const;
  HWND WindowHandle() const { return controls_[0].window; }
  // The window was built whole and is gone again.
  bool Ended() const { return ended_; }
  HWND ControlWindow(int object) const;
  // The DPI the window and its controls are laid out and their fonts made for.
  UINT Dpi() const { return dpi_; }
  DropTarget* DropTargetOf(int object) const;

  void DeliverEvent(Identity from, Event event, const wchar_t* text) override;
  void NoteDestroyed(Identity who) override;

  // The objects that can take the focus now, in the order Tab visits them.
  std::vector<int> TabOrder() const;
  // The window's keys (Esc, Tab, Shift+Tab, Enter, F1), handled before the focused control sees them.
  // True when the message was used up.
  bool HandleKeyboard(const MSG& message);

 private:
  struct Control {
    HWND window = nullptr;
    std::string text;       // the whole text, also where the platform control shows less
    std::wstring wideText;  // the text of a control that holds UTF-16 (the edit box)
    bool disabled = false;
    ComPtr<DropTarget> dropTarget;  // the form's reference, given back when the object's window goes
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnColorStatic(HDC dc, HWND control);
  void OnActivate(WPARAM wParam);
  void OnDpiChanged(WPARAM wParam, const RECT& suggested);
  void OnNcDestroy();
  bool CreateControl(HINSTANCE instance, int object);
  Place Scaled(const Place& place) const;
  void FitWindowToDpi();
  void MakeFonts();
  HFONT FontOf(int object) const;
  int ObjectOf(HWND window) const;
  void MoveFocus(bool forward);
  void FocusFirstOrRemembered();

  uint32_t number_;
  const ControlRecord* records_;
  std::vector<Control> controls_;
  UINT dpi_ = 96;
  // Made for dpi_: the default GUI font when the window is not at the system's DPI (whose font the stock
  // object is), and one per control that names its own typeface; empty entries use the default GUI font.
  UniqueFont guiFont_;
  std::vector<UniqueFont> fonts_;
  HWND focusBeforeDeactivation_ = nullptr;
  bool quitWhenGone_ = false;  // set once the window is complete: its end then ends the message loop
  bool ended_ = false;         // the complete window is gone

  friend bool RegisterWindowClasses(HINSTANCE instance);
};

// Pumps the thread's messages, letting the form take its keys first, until the quit message; its code.
int RunMessageLoop(Form& form);
