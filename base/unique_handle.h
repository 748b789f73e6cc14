// Owners for Win32 handles: one close policy per kind, copies deleted, early returns free of clean-up.
#pragma once

#include <windows.h>

#include <utility>

template <typename Traits>
class Unique {
 public:
  using Type = typename Traits::Type;

  Unique() = default;
  // Takes ownership of the value, which the destructor or the next Reset closes.
  explicit Unique(Type value) : value_(value) {}
  ~Unique() { Reset(); }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;
  // The source is left holding Empty, so only one owner ever closes the handle.
  Unique(Unique&& other) noexcept : value_(other.Release()) {}
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  Type get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::Empty(); }
  // Gives up ownership without closing; the caller must close the returned value.
  Type Release() { return std::exchange(value_, Traits::Empty()); }
  // Closes the held value, unless it is Empty, before taking the new one; with no argument it only
  // closes.
  void Reset(Type value = Traits::Empty()) {
    if (value_ != Traits::Empty()) Traits::Close(value_);
    value_ = value;
  }

 private:
  Type value_ = Traits::Empty();
};

struct FileTraits {
  using Type = HANDLE;
  // CreateFile signals failure with this value, so a failed open gives an empty owner.
  static Type Empty() { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) { CloseHandle(h); }
};
struct ModuleTraits {
  using Type = HMODULE;
  static Type Empty() { return nullptr; }
  static void Close(Type h) { FreeLibrary(h); }
};
struct FindTraits {
  using Type = HANDLE;
  // FindFirstFile signals failure with this value, so a failed search gives an empty owner.
  static Type Empty() { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) { FindClose(h); }
};

using UniqueFile = Unique<FileTraits>;
using UniqueModule = Unique<ModuleTraits>;
using UniqueFind = Unique<FindTraits>;
