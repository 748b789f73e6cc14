// Reading the very file a path names, where a 32-bit program on a 64-bit system is otherwise shown another.
#pragma once

#include <windows.h>

#include <string>

// Switches the calling thread's file-system redirection off for the scope's life and back on at its end, on
// every way out. Only for opening files and loading modules as data: a library loaded for its code inside the
// scope would come from the 64-bit system folder. Does nothing where there is no redirection (32-bit Windows).
class FileSystemRedirectionOff {
 public:
  FileSystemRedirectionOff();
  ~FileSystemRedirectionOff();
  FileSystemRedirectionOff(const FileSystemRedirectionOff&) = delete;
  FileSystemRedirectionOff& operator=(const FileSystemRedirectionOff&) = delete;

  // Whether redirection was on and is now off.
  bool Active() const { return active_; }
  // The path as it must be given while the scope is active: a path through the Windows folder's Sysnative
  // (the 64-bit system folder's name for 32-bit programs) names System32 instead, as Sysnative is no folder
  // once redirection is off. Any other path, or any path when the scope is not active, comes back as it is.
  std::wstring NativePath(const std::wstring& path) const;

 private:
  PVOID previous_ = nullptr;
  bool active_ = false;
};
