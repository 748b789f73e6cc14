// What a control object and the window framework say to each other: places, identities and events.
#pragma once

#include <cstdint>

// Event numbers, by kind.
constexpr int kCreated = 0;      // window: built, not yet shown
constexpr int kCloseQuery = 1;   // window: asked to close
constexpr int kDestroying = 2;   // window: off the screen, controls still there
constexpr int kShown = 3;        // window: on the screen and drawn, before it takes input or the focus
constexpr int kClicked = 0;      // button
constexpr int kTextChanged = 0;  // edit box: its text was written
constexpr int kFilesDropped = 0; // drop object: a file list was dropped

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
  virtual void DeliverEvent(Identity from, int event, const wchar_t* text) = 0;
  // The object's platform window is gone.
  virtual void NoteDestroyed(Identity who) = 0;

 protected:
  ~EventSink() = default;
};
