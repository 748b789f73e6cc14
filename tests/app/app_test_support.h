// Helpers of the in-process tests of the program: a data object of our own, file lists, recorders
// for the calls the program makes through its seams, and expected texts spelt out as GBK bytes.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <map>
#include <string>
#include <vector>

#include "e2e/polling.h"  // PumpMessages
#include "form.h"
#include "seams.h"

// The bytes of a hexadecimal text: the expected GBK texts are written this way, never by the compiler.
inline std::string Bytes(const char* hex) {
  std::string bytes;
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) bytes += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
  return bytes;
}

// A DROPFILES block holding the names, as the shell builds it (ANSI or UTF-16 names).
inline std::vector<uint8_t> FileListBlock(const std::vector<std::string>& names, bool wide = false) {
  std::vector<uint8_t> block(sizeof(DROPFILES), 0);
  DROPFILES header = {};
  header.pFiles = sizeof(DROPFILES);
  header.fWide = wide;
  memcpy(block.data(), &header, sizeof header);
  for (const std::string& name : names) {
    for (char c : name) {
      block.push_back(static_cast<uint8_t>(c));
      if (wide) block.push_back(0);  // the test names are ASCII
    }
    block.insert(block.end(), wide ? 2 : 1, 0);
  }
  block.insert(block.end(), wide ? 2 : 1, 0);
  return block;
}

// A UTF-16 DROPFILES block holding names of any script.
inline std::vector<uint8_t> WideFileListBlock(const std::vector<std::wstring>& names) {
  std::vector<uint8_t> block(sizeof(DROPFILES), 0);
  DROPFILES header = {};
  header.pFiles = sizeof(DROPFILES);
  header.fWide = TRUE;
  memcpy(block.data(), &header, sizeof header);
  for (const std::wstring& name : names) {
    for (wchar_t c : name) {
      block.push_back(static_cast<uint8_t>(c));
      block.push_back(static_cast<uint8_t>(c >> 8));
    }
    block.insert(block.end(), 2, 0);
  }
  block.insert(block.end(), 2, 0);
  return block;
}

inline std::vector<uint8_t> TextBlock(const std::string& text) {
  std::vector<uint8_t> block(text.begin(), text.end());
  block.push_back(0);
  return block;
}

inline CLIPFORMAT UrlFormat() { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA("UniformResourceLocator")); }
inline CLIPFORMAT HtmlFormat() { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA("HTML Format")); }

// Offers each of its formats as global memory; counts the GetData calls that succeed.
class TestDataObject final : public IDataObject {
 public:
  void Offer(CLIPFORMAT format, std::vector<uint8_t> bytes) { formats_[format] = std::move(bytes); }
  int fetched = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the test's stack; the count only keeps the books.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (!format || !medium) return E_INVALIDARG;
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    const std::vector<uint8_t>& bytes = formats_[format->cfFormat];
    HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, bytes.empty() ? 1 : bytes.size());
    if (!global) return E_OUTOFMEMORY;
    if (!bytes.empty()) {
      memcpy(GlobalLock(global), bytes.data(), bytes.size());
      GlobalUnlock(global);
    }
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = global;
    medium->pUnkForRelease = nullptr;
    ++fetched;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    if (!formats_.count(format->cfFormat)) return DV_E_FORMATETC;
    if (!(format->tymed & TYMED_HGLOBAL) || format->dwAspect != DVASPECT_CONTENT) return DV_E_TYMED;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  std::map<CLIPFORMAT, std::vector<uint8_t>> formats_;
  ULONG references_ = 1;
};

// Records message boxes and shell calls instead of showing or starting them, for the life of the object.
class SeamRecorder {
 public:
  struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
  };
  struct ShellCall {
    HWND owner;
    std::string verb;
    std::string address;
    bool hasParameters;
    bool hasDirectory;
    INT show;
  };

  SeamRecorder() : messageBox_(gMessageBoxA), shellExecute_(gShellExecuteA) {
    current_ = this;
    gMessageBoxA = &RecordBox;
    gShellExecuteA = &RecordShell;
  }
  ~SeamRecorder() {
    gMessageBoxA = messageBox_;
    gShellExecuteA = shellExecute_;
    current_ = nullptr;
  }
  SeamRecorder(const SeamRecorder&) = delete;
  SeamRecorder& operator=(const SeamRecorder&) = delete;

  std::vector<Box> boxes;
  std::vector<ShellCall> shellCalls;

 private:
  static int WINAPI RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
    current_->boxes.push_back({owner, text ? text : "(null)", caption ? caption : "(null)", style});
    return IDOK;
  }
  static HINSTANCE WINAPI RecordShell(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                                      INT show) {
    current_->shellCalls.push_back(
        {owner, verb ? verb : "(null)", file ? file : "(null)", parameters != nullptr, directory != nullptr, show});
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
  }
  decltype(gMessageBoxA) messageBox_;
  decltype(gShellExecuteA) shellExecute_;
  static inline SeamRecorder* current_ = nullptr;
};

// Takes the quit message that the end of a built window posts, so that it reaches no later test step.
inline void DrainQuitMessage() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

#include <gtest/gtest.h>

#include "drop_target.h"
#include "main_window.h"

// The real MainWindow built in this process, with boxes and the browser recorded, not shown or started.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
    ASSERT_TRUE(MainWindow().Build(GetModuleHandleA(nullptr)));
    window_ = MainWindow().WindowHandle();
    ASSERT_TRUE(window_);
  }
  void TearDown() override {
    if (MainWindow().WindowHandle()) DestroyWindow(MainWindow().WindowHandle());
    DrainQuitMessage();
    EndOle();  // the window started OLE once more when it was shown
    OleUninitialize();
  }

  SeamRecorder seams_;
  HWND window_ = nullptr;
};
