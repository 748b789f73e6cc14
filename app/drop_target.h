// 拖放对象: makes a window an OLE drop target for shell file lists, and turns a drop into one text handed to
// the framework as an event.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include "com_ptr.h"
#include "drop_rules.h"
#include "control_events.h"

// OLE on this thread, with its library loaded from the system folder at the first call, not at start-up:
// loading it and all it brings would hold back the window. True once OLE is ready; calls until EndOle change
// nothing.
bool StartOle();
// Ends what StartOle started, if anything.
void EndOle();

class DropTarget final : public IDropTarget {
 public:
  static bool RegisterWindowClass(HINSTANCE instance);

  // Builds the object with its hidden child window on parent; null when the window cannot be made. The
  // caller holds the one reference the object starts with; the window holds none, and reports its end to
  // sink, after which the object is never called through it again.
  static DropTarget* Create(HINSTANCE instance, DWORD style, HWND parent, const Place& place, Identity identity,
                            EventSink& sink);

  // Registers window with OLE, once: a second call, even after a failed first one, returns false. OLE must
  // have been started on this thread.
  bool RegisterWindow(HWND window);
  HWND ChildWindow() const { return window_; }

  // IUnknown. The object frees itself when its last reference is released.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDropTarget
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;

 private:
  DropTarget(Identity identity, EventSink& sink) : identity_(identity), sink_(sink) {}
  ~DropTarget();

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnWindowGone();
  bool FetchFileNames(IDataObject* data, std::wstring& text) const;

  ULONG references_ = 1;
  bool accepted_ = false;
  ComPtr<IDropTargetHelper> dragImage_;
  bool dragImageTried_ = false;
  HWND registered_ = nullptr;  // the first window given to RegisterWindow; never cleared
  bool oleRegistered_ = false;
  HWND window_ = nullptr;
  Identity identity_;
  EventSink& sink_;
};
