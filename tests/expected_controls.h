// The controls of MainWindow as the platform should show them, read from the window description itself.
#pragma once

#include <windows.h>

#include <iterator>
#include <string>
#include <vector>

#include "main_window.h"

struct ExpectedControl {
  int id;
  const char* className;
  std::string text;  // GBK, as the description holds it
  RECT place;        // in client coordinates: left, top, right, bottom
  bool visible;
  bool enabled;
  bool tabStop;
};

// In the description's order, which is the stacking order (the first on top).
inline std::vector<ExpectedControl> ExpectedControls() {
  std::vector<ExpectedControl> controls;
  for (size_t i = 1; i < std::size(kMainWindowDescription); ++i) {
    const ControlRecord& record = kMainWindowDescription[i];
    const char* className = record.kind == Kind::Button    ? "Button"
                            : record.kind == Kind::EditBox ? "Edit"
                            : record.kind == Kind::Label   ? "Static"
                                                           : kDropTargetClass;
    const Place& p = record.place;
    controls.push_back({static_cast<int>(i), className, record.text ? record.text : "",
                        {p.left, p.top, p.left + p.width, p.top + p.height},
                        record.visible && record.kind != Kind::DropTarget, !record.disabled, record.tabStop});
  }
  return controls;
}
