// Real OLE drag and drop from this process: a small source window of ours, a data object of ours,
// DoDragDrop on this thread, and the mouse moved and released by SendInput while the drag loop runs.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <string>
#include <vector>

struct DragPayload {
  bool offerFiles = true;
  std::vector<std::string> files;  // CF_HDROP, in this order; may be empty
  bool offerText = false;
  std::string text;  // CF_TEXT
  std::vector<std::wstring> wideFiles;  // when given, the file list holds these names, as UTF-16
};

struct DragOutcome {
  bool started = false;  // DoDragDrop ran (the source window got the button press)
  HRESULT result = E_UNEXPECTED;
  DWORD effect = DROPEFFECT_NONE;

  // A target that accepts answers with an effect; the result alone does not tell, because a target whose
  // Drop fails still reports the effect it chose (and Wine then returns that failure, not DRAGDROP_S_DROP).
  bool Accepted() const { return started && effect != DROPEFFECT_NONE; }
};

// Presses the button over the source window, drags to the target point (screen coordinates) and lets go there.
// Requires OLE initialised on the calling thread.
DragOutcome DragAndDrop(const DragPayload& payload, POINT target);
