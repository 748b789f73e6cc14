#include "drop_target.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "drop_files.h"
#include "storage_medium_win.h"
#include "system_library_win.h"
#include "window_names.h"

namespace {

static_assert(sizeof(DROPFILES) == kDropFilesRecordSize, "the platform's header is the one we read");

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
    target->Release();
    return nullptr;
  }
  return target;
}

DropTarget::~DropTarget() {
  // Let go of while its window stands: the window goes with it, and reports to nobody.
  if (window_) {
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

LRESULT CALLBACK DropTarget::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Bound once, at the real creation: a WM_NCCREATE another program sends carries an address of its choosing.
  if (message == WM_NCCREATE && !GetWindowLongPtrA(window, GWLP_USERDATA)) {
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
  // The window the program registered is the parent (MainWindow), which still exists at this point.
  if (std::exchange(oleRegistered_, false)) Ole().revokeDragDrop(registered_);
  // Last: the sink may give back the last reference, which frees this object.
  sink_.NoteDestroyed(identity_);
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
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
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

// Every drop is reported to the source as failed, whatever names were taken from it: the program takes the
// names only, never the files, and a source told that a move succeeded would delete what the user dragged.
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
  Medium medium(Ole().releaseStgMedium);
  if (data->GetData(&wanted, &medium.medium) != S_OK || !medium.IsGlobal()) return false;
  // The block comes from another process, so it is read by our own bounds-checked reader: the platform's
  // DragQueryFile reads past an unterminated list, and under Wine past a list that holds no name at all.
  std::optional<std::wstring> names;
  {
    LockedGlobal bytes(medium.medium.hGlobal);
    if (bytes.data) names = DroppedNamesText(bytes.data, bytes.size);
  }
  if (!names) return false;
  text = std::move(*names);
  return true;
}
