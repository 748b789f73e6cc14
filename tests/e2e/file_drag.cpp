#include "file_drag.h"

#include <gtest/gtest.h>
#include <ole2.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "polling.h"
#include "user_input.h"

namespace {

// Reference counting shared by the two COM objects of the source; they live on the heap because the
// target's side of OLE may hold them until the drag has ended.
template <typename Interface>
class RefCounted : public Interface {
 public:
  virtual ~RefCounted() = default;
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const long left = --count_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == __uuidof(Interface)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::atomic<long> count_{1};
};

struct OfferedFormat {
  FORMATETC format;
  std::vector<char> bytes;
};

class DataObject : public RefCounted<IDataObject> {
 public:
  explicit DataObject(const DragPayload& payload) {
    if (payload.offerText) Offer(CF_TEXT, std::vector<char>(payload.text.c_str(), payload.text.c_str() + payload.text.size() + 1));
    if (payload.offerFiles)
      Offer(CF_HDROP, payload.wideFiles.empty() ? FileListBytes(payload.files) : WideFileListBytes(payload.wideFiles));
  }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* wanted, STGMEDIUM* medium) override {
    if (!wanted || !medium) return E_INVALIDARG;
    const OfferedFormat* offered = Find(*wanted);
    if (!offered) return DV_E_FORMATETC;
    // The receiver owns what it gets and frees it with ReleaseStgMedium: a fresh copy each time.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, offered->bytes.size());
    void* into = copy ? GlobalLock(copy) : nullptr;
    if (!into) {
      if (copy) GlobalFree(copy);
      return E_OUTOFMEMORY;
    }
    std::memcpy(into, offered->bytes.data(), offered->bytes.size());
    GlobalUnlock(copy);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = copy;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* wanted) override {
    if (!wanted) return E_INVALIDARG;
    return Find(*wanted) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (direction != DATADIR_GET) return E_NOTIMPL;
    std::vector<FORMATETC> formats;
    for (const OfferedFormat& f : offered_) formats.push_back(f.format);
    return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  // DROPFILES header, then each name zero-terminated, then one more zero.
  static std::vector<char> FileListBytes(const std::vector<std::string>& files) {
    DROPFILES header = {};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = FALSE;
    std::vector<char> bytes(sizeof(header));
    std::memcpy(bytes.data(), &header, sizeof(header));
    for (const std::string& f : files) bytes.insert(bytes.end(), f.c_str(), f.c_str() + f.size() + 1);
    bytes.push_back('\0');
    if (files.empty()) bytes.push_back('\0');
    return bytes;
  }

  // The same with UTF-16 names, as the shell hands over names of any script.
  static std::vector<char> WideFileListBytes(const std::vector<std::wstring>& files) {
    DROPFILES header = {};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::vector<char> bytes(sizeof(header));
    std::memcpy(bytes.data(), &header, sizeof(header));
    for (const std::wstring& f : files) {
      const char* raw = reinterpret_cast<const char*>(f.c_str());
      bytes.insert(bytes.end(), raw, raw + (f.size() + 1) * sizeof(wchar_t));
    }
    bytes.insert(bytes.end(), sizeof(wchar_t), '\0');
    return bytes;
  }

  void Offer(CLIPFORMAT format, std::vector<char> bytes) {
    offered_.push_back(OfferedFormat{FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}, std::move(bytes)});
  }

  const OfferedFormat* Find(const FORMATETC& wanted) const {
    for (const OfferedFormat& f : offered_)
      if (f.format.cfFormat == wanted.cfFormat && (wanted.tymed & TYMED_HGLOBAL) && wanted.dwAspect == DVASPECT_CONTENT)
        return &f;
    return nullptr;
  }

  std::vector<OfferedFormat> offered_;
};

// What the source window, the drag loop and the input thread share during one drag.
struct DragSession {
  DragPayload payload;
  POINT target = {};
  std::atomic<bool> dragging{false};
  std::atomic<int> feedbackAtTarget{0};
  std::atomic<bool> finished{false};
  DragOutcome outcome;
};

class DropSource : public RefCounted<IDropSource> {
 public:
  explicit DropSource(DragSession& session) : session_(session) {}

  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escapePressed, DWORD keyState) override {
    session_.dragging = true;
    if (escapePressed) return DRAGDROP_S_CANCEL;
    if (!(keyState & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override {
    POINT p = {};
    GetCursorPos(&p);
    if (p.x == session_.target.x && p.y == session_.target.y) ++session_.feedbackAtTarget;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }

 private:
  DragSession& session_;
};

constexpr char kSourceClass[] = "ZartivE2EDragSource";
constexpr POINT kSourceCentre = {40, 40};

void RunDrag(DragSession& session) {
  DataObject* data = new DataObject(session.payload);
  DropSource* source = new DropSource(session);
  DWORD effect = DROPEFFECT_NONE;
  session.outcome.started = true;
  session.outcome.result = DoDragDrop(data, source, DROPEFFECT_COPY, &effect);
  session.outcome.effect = effect;
  source->Release();
  data->Release();
  session.finished = true;
}

LRESULT CALLBACK SourceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    auto* session = reinterpret_cast<DragSession*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (session && !session->outcome.started) RunDrag(*session);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A small topmost window in the top-left corner, away from the program's centred window.
HWND CreateSourceWindow(DragSession& session) {
  static const ATOM registered = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = SourceWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    wc.lpszClassName = kSourceClass;
    return RegisterClassA(&wc);
  }();
  (void)registered;
  HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kSourceClass, "drag source", WS_POPUP,
                                kSourceCentre.x - 32, kSourceCentre.y - 32, 64, 64, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&session));
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
  return window;
}

// The user's hand: press over the source, wait for the drag loop, travel to the target, linger, let go.
// Returns what did not come about, or an empty text.
std::string MoveTheMouse(DragSession& session, HWND sourceWindow) {
  if (!MoveMouseTo(kSourceCentre)) return "the cursor over the drag source";
  if (!WaitUntil([&] { return WindowFromPoint(kSourceCentre) == sourceWindow; }, 3000))
    return "the drag source under the cursor";
  PressLeftButton(kSourceCentre);
  if (!WaitUntil([&] { return session.dragging.load(); }, 5000)) {
    ReleaseLeftButton(kSourceCentre);
    return "the drag loop (no QueryContinueDrag after the press on the source)";
  }
  const int steps = 8;
  for (int i = 1; i <= steps; ++i) {
    const POINT step = {kSourceCentre.x + (session.target.x - kSourceCentre.x) * i / steps,
                        kSourceCentre.y + (session.target.y - kSourceCentre.y) * i / steps};
    if (!MoveMouseTo(step)) return "the cursor on its way to the target";
  }
  // The drag loop has seen the cursor over the target (and asked it) before the button goes up.
  if (!WaitUntil([&] { return session.feedbackAtTarget >= 2; }, 3000))
    return "the drag loop's feedback with the cursor over the target";
  // Should the release get lost, the drag loop would wait for it for ever: let go again until it ends.
  for (int attempt = 0; attempt < 5 && !session.finished; ++attempt) {
    ReleaseLeftButton(session.target);
    WaitUntil([&] { return session.finished.load(); }, 2000);
  }
  return session.finished ? "" : "the end of the drag loop after the button was let go";
}

}  // namespace

DragOutcome DragAndDrop(const DragPayload& payload, POINT target) {
  DragSession session;
  session.payload = payload;
  session.target = target;
  HWND sourceWindow = CreateSourceWindow(session);
  std::string missing;
  if (!sourceWindow || !WaitUntil([&] { return IsWindowVisible(sourceWindow) != FALSE; }, 2000)) {
    missing = "the drag source window shown";
  } else {
    std::atomic<bool> handDone{false};
    std::thread hand([&] {
      missing = MoveTheMouse(session, sourceWindow);
      handDone = true;
    });
    // The drag runs inside this wait: the button press reaches the source window through the message pump.
    // The hand gives up on each of its steps well within this time.
    WaitUntil([&] { return handDone.load(); }, 120000);
    hand.join();
  }
  if (sourceWindow) DestroyWindow(sourceWindow);
  if (!missing.empty()) ADD_FAILURE() << "drag and drop: waited in vain for " << missing;
  return session.outcome;
}
