// Owners of what a data object hands over: its storage medium, and the bytes of a global block locked for
// reading.
#pragma once

#include <windows.h>
#include <ole2.h>

#include <cstddef>
#include <cstdint>

// A storage medium that is released when it goes out of scope.
struct Medium {
  STGMEDIUM medium = {};
  Medium() = default;
  Medium(const Medium&) = delete;
  Medium& operator=(const Medium&) = delete;
  ~Medium() { ReleaseStgMedium(&medium); }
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
