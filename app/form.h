// The window framework: builds a window and its controls from a description held as data, keeps one
// record per control, and delivers the controls' events to the handlers the description binds.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "unique_handle.h"

class DropTarget;

struct FontTraits {
  using Type = HFONT;
  static Type Empty() { return nullptr; }
  static void Close(Type font) { DeleteObject(font); }
};
using UniqueFont = Unique<FontTraits>;

enum class Kind { Window, EditBox, Label, Button, DropTarget };

// Event numbers, by kind.
constexpr int kCreated = 0;      // window: built, not yet shown
constexpr int kCloseQuery = 1;   // window: asked to close
constexpr int kDestroying = 2;   // window: off the screen, controls still there
constexpr int kClicked = 0;      // button
constexpr int kTextChanged = 0;  // edit box: its text was written
constexpr int kTextDropped = 0;  // drop object
constexpr int kHtmlDropped = 1;
constexpr int kUrlDropped = 2;
constexpr int kFilesDropped = 3;

// Every event has one argument, a text that lives until the handler returns (null when there is none).
using Handler = void (*)(const char* text);

struct EventBinding {
  int event = -1;
  Handler handler = nullptr;
};

struct Place {
  int left, top, width, height;
};

struct FontSetting {
  const char* face;  // null: the default GUI font
  int height;        // character height in pixels
  int weight;
};

// One record of a window description: the window itself or one of its controls.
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
  EventBinding bindings[2];
  const uint8_t* settings = nullptr;  // the kind's own block of settings, if it has one
  size_t settingsSize = 0;
};

// Who raised an event: the number of its window and its own number in that window's description.
struct Identity {
  uint32_t window;
  uint32_t object;
};

// What a control object needs of the framework.
class EventSink {
 public:
  // Runs the handler bound to that object and event, on this thread, and returns when it has finished.
  virtual void DeliverEvent(Identity from, int event, const char* text) = 0;
  // The object's platform window is gone.
  virtual void NoteDestroyed(Identity who) = 0;

 protected:
  ~EventSink() = default;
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

  // Creates the window and its controls, raises Created, shows the window and focuses the first control
  // of the tab order. False, with nothing left behind, when a window could not be created.
  bool Build(HINSTANCE instance);

  std::string ReadText(int object) const;
  void WriteText(int object, const char* text);
  void SetDisabled(int object, bool disabled);
  bool IsDisabled(int object) const;
  HWND WindowHandle() const { return controls_[0].window; }
  HWND ControlWindow(int object) const;
  DropTarget* DropTargetOf(int object) const;

  void DeliverEvent(Identity from, int event, const char* text) override;
  void NoteDestroyed(Identity who) override;

  // The objects that can take the focus now, in the order Tab visits them.
  std::vector<int> TabOrder() const;
  // The window's keys (Esc, Tab, Shift+Tab, Enter, F1), handled before the focused control sees them.
  // True when the message was used up.
  bool HandleKeyboard(const MSG& message);

 private:
  struct Control {
    HWND window = nullptr;
    std::string text;  // the whole text, also where the platform control shows less
    bool disabled = false;
    DropTarget* dropTarget = nullptr;  // owned by its own window
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnColorStatic(HDC dc, HWND control);
  void OnActivate(WPARAM wParam);
  void OnNcDestroy();
  bool CreateControl(HINSTANCE instance, int object);
  int ObjectOf(HWND window) const;
  void MoveFocus(bool forward);
  void FocusFirstOrRemembered();

  uint32_t number_;
  const ControlRecord* records_;
  std::vector<Control> controls_;
  std::vector<UniqueFont> fonts_;  // created for controls that name their own typeface
  HWND focusBeforeDeactivation_ = nullptr;
  bool quitWhenGone_ = false;  // set once the window is complete: its end then ends the message loop

  friend bool RegisterWindowClasses(HINSTANCE instance);
};

// Pumps the thread's messages, letting the form take its keys first, until the quit message; its code.
int RunMessageLoop(Form& form);
