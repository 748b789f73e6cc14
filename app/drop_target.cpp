#include "drop_target.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "system_library_win.h"
#include "window_names.h"

namespace {

// The functions of OLE this program calls, looked up in the system's ole32.dll when first needed.
struct OleFunctions {
  decltype(&OleInitialize) initialize;
  decltype(&OleUninitialize) uninitialize;
  decltype(&RegisterDragDrop) registerDragDrop;
  decltype(&RevokeDragDrop) revokeDragDrop;
  decltype(&ReleaseStgMedium) releaseStgMedium;
  decltype(&CoCreateInstance) createInstance;

  bool Complete() const {
    return initialize && uninitialize && registerDragDrop && revokeDragDrop && releaseStgMedium && createInstance;
  }
};

const OleFunctions& Ole() {
  static const OleFunctions functions = [] {
    const wchar_t* library = L"ole32.dll";
    return OleFunctions{SystemFunctionAs<decltype(&OleInitialize)>(library, "OleInitialize"),
                        SystemFunctionAs<decltype(&OleUninitialize)>(library, "OleUninitialize"),
                        SystemFunctionAs<decltype(&RegisterDragDrop)>(library, "RegisterDragDrop"),
                        SystemFunctionAs<decltype(&RevokeDragDrop)>(library, "RevokeDragDrop"),
                        SystemFunctionAs<decltype(&ReleaseStgMedium)>(library, "ReleaseStgMedium"),
                        SystemFunctionAs<decltype(&CoCreateInstance)>(library, "CoCreateInstance")};
  }();
  return functions;
}

bool gOleStarted = false;

// A storage medium that is released when it goes out of scope.
struct Medium {
  STGMEDIUM medium = {};
  Medium() = default;
  Medium(const Medium&) = delete;
  Medium& operator=(const Medium&) = delete;
  ~Medium() {
    if (Ole().releaseStgMedium) Ole().releaseStgMedium(&medium);
  }
  bool IsGlobal() const { return medium.tymed == TYMED_HGLOBAL && medium.hGlobal; }
};

// The bytes of a global block, locked for the lifetime of this object.
struct LockedGlobal {
  explicit LockedGlobal(HGLOBAL global)
      : global_(global), data(static_cast<const uint8_t*>(GlobalLock(global))), size(data ? GlobalSize(global) : 0) {}
  ~LockedGlobal() {
    if (data) GlobalUnlock(global_);
  }
  LockedGlobal(const LockedGlobal&) = delete;
  LockedGlobal& operator=(const LockedGlobal&) = delete;

 private:
  HGLOBAL global_;

 public:
  const uint8_t* data;
  size_t size;
};

FORMATETC HGlobalFormat(CLIPFORMAT format) { return {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

}  // namespace

bool StartOle() {
  if (!gOleStarted) gOleStarted = Ole().Complete() && SUCCEEDED(Ole().initialize(nullptr));
  return gOleStarted;
}

void EndOle() {
  if (!std::exchange(gOleStarted, false)) return;
  Ole().uninitialize();
}

bool DropTarget::RegisterWindowClass(HINSTANCE instance) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kDropTargetClass;
  return RegisterClassExA(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

DropTarget* DropTarget::Create(HINSTANCE instance, DWORD style, HWND parent, const Place& place, Identity identity,
                               EventSink& sink) {
  auto* target = new (std::nothrow) DropTarget(identity, sink);
  if (!target) return nullptr;
  HWND window = CreateWindowExA(0, kDropTargetClass, "", style | WS_CHILD | WS_CLIPSIBLINGS, place.left, place.top,
                                place.width, place.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(identity.object)), instance, target);
  if (!window) {
    delete target;
    return nullptr;
  }
  return target;
}

LRESULT CALLBACK DropTarget::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* target = static_cast<DropTarget*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    target->window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(target));
  } else if (message == WM_NCDESTROY) {
    if (auto* target = reinterpret_cast<DropTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA))) {
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      target->OnWindowGone();
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void DropTarget::OnWindowGone() {
  window_ = nullptr;
  sink_.NoteDestroyed(identity_);
  // The window the program registered is the parent (MainWindow), which still exists at this point.
  if (oleRegistered_) Ole().revokeDragDrop(registered_);
  delete this;
}

bool DropTarget::RegisterWindow(HWND window) {
  if (registered_ || !window) return false;
  registered_ = window;
  const OleFunctions& ole = Ole();
  oleRegistered_ = ole.Complete() && ole.registerDragDrop(window, this) == S_OK;
  return oleRegistered_;
}

HRESULT STDMETHODCALLTYPE DropTarget::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DropTarget::AddRef() { return ++references_; }

ULONG STDMETHODCALLTYPE DropTarget::Release() {
  // The count never falls below the object's own reference; the storage goes with the window.
  if (references_ > 1) --references_;
  return references_;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  // Made at the first drag, not at start-up: it brings in the shell, which a start without a drag never needs.
  // Without it dragging works the same, only without an image.
  if (!dragImage_ && !dragImageTried_ && Ole().createInstance) {
    dragImageTried_ = true;
    Ole().createInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDropTargetHelper, dragImage_.PutVoid());
  }
  if (dragImage_) {
    POINT at = {point.x, point.y};
    dragImage_->DragEnter(registered_, data, &at, *effect);
  }
  // Decided once per drag: DragOver and Drop answer from this verdict.
  FORMATETC files = HGlobalFormat(CF_HDROP);
  accepted_ = data && data->QueryGetData(&files) == S_OK;
  *effect = ChooseDropEffect(accepted_, keyState, *effect);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  if (dragImage_) {
    POINT at = {point.x, point.y};
    dragImage_->DragOver(&at, *effect);
  }
  *effect = ChooseDropEffect(accepted_, keyState, *effect);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() {
  if (dragImage_) dragImage_->DragLeave();
  accepted_ = false;
  return S_OK;
}

// Every drop is reported to the source as failed, whatever was taken from it.
HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  if (dragImage_) {
    POINT at = {point.x, point.y};
    dragImage_->Drop(data, &at, effect ? *effect : DROPEFFECT_NONE);
  }
  if (!effect) return E_FAIL;
  *effect = ChooseDropEffect(accepted_, keyState, *effect);
  if (*effect == DROPEFFECT_NONE || !data) return E_FAIL;
  try {
    // The data object lives only until Drop returns: the names are copied out before the event.
    std::wstring text;
    if (FetchFileNames(data, text)) sink_.DeliverEvent(identity_, kFilesDropped, text.c_str());
  } catch (...) {
    // Nothing may unwind into OLE (out of memory while copying the data).
  }
  return E_FAIL;
}

// The names are taken as UTF-16, whichever form the list has, so that every name a user has arrives whole.
bool DropTarget::FetchFileNames(IDataObject* data, std::wstring& text) const {
  FORMATETC wanted = HGlobalFormat(CF_HDROP);
  Medium medium;
  if (data->GetData(&wanted, &medium.medium) != S_OK || !medium.IsGlobal()) return false;
  // The block comes from another process, so it is read by our own bounds-checked reader: the platform's
  // DragQueryFile reads past an unterminated list, and under Wine past a list that holds no name at all.
  std::optional<std::vector<std::wstring>> names;
  {
    LockedGlobal bytes(medium.medium.hGlobal);
    if (bytes.data) names = FileListNames(bytes.data, bytes.size);
  }
  if (!names) return false;
  text = JoinDroppedNames(*names);
  return true;
}
