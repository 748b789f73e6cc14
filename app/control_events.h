// What a control object and the window framework say to each other: places, identities and events.
#pragma once

#include <cstdint>

// The events, each its own value, so that a binding fires only for the event it names, whatever the record.
enum Event : uint8_t {
  kCreated,       // window: built, not yet shown
  kCloseQuery,    // window: asked to close
  kDestroying,    // window: off the screen, controls still there
  kShown,         // window: on the screen and drawn, before it takes input or the focus
  kClicked,       // button
  kTextChanged,   // edit box: its text was written
  kFilesDropped,  // drop object: a file list was dropped
};

struct Place {
  int left, top, width, height;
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
  // The text is UTF-16: a dropped path may hold characters the ANSI code page cannot spell.
  virtual void DeliverEvent(Identity from, Event event, const wchar_t* text) = 0;
  // The object's platform window is gone.
  virtual void NoteDestroyed(Identity who) = 0;

 protected:
  ~EventSink() = default;
};
