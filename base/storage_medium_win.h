// Owners of what a data object hands over: its storage medium, and the bytes of a global block locked for
// reading.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <cstddef>
#include <cstdint>

// A storage medium that is released when it goes out of scope, by the release function it is given: a program
// that looks up OLE's functions at run time does not import ReleaseStgMedium.
struct Medium {
  using Release = void(STDAPICALLTYPE*)(STGMEDIUM*);
  STGMEDIUM medium = {};
  explicit Medium(Release release) : release_(release) {}
  Medium(const Medium&) = delete;
  Medium& operator=(const Medium&) = delete;
  ~Medium() {
    if (release_) release_(&medium);
  }
  bool IsGlobal() const { return medium.tymed == TYMED_HGLOBAL && medium.hGlobal; }

 private:
  Release release_;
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
