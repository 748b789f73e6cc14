/*
 * Opens a path for its attributes alone and compares files by volume serial and file index, so
 * different names that reach one file compare equal.
 */
#include "file_identity_win.h"

#include "file_path_win.h"
#include "unique_handle.h"

bool ReadFileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
  UniqueFile file(CreateFileW(FileSystemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                              nullptr));
  return file && GetFileInformationByHandle(file.get(), &info);
}

bool SameFileIdentity(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other) {
  // Both halves of the index are compared.
  return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
         one.nFileIndexLow == other.nFileIndexLow;
}
