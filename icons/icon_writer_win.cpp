#include <cstdio>
#include <functional>
#include <string>

#include "icons_win.h"
#include "unique_handle.h"

namespace {

class FileSink : public ByteSink {
 public:
  explicit FileSink(HANDLE file) : file_(file) {}
  bool Write(const uint8_t* data, uint32_t count) override {
    DWORD written = 0;
    return WriteFile(file_, data, count, &written, nullptr) && written == count;
  }

 private:
  HANDLE file_;
};

// An existing file of that name must be one we may replace: not read-only, not a directory,
// not held open by a program that shares it with no writer.
bool MayReplace(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  // Checked by attribute too: where the platform maps read-only to file permissions, an administrator could
  // otherwise open it for writing.
  if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return false;
  UniqueFile existing(CreateFileA(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return static_cast<bool>(existing);
}

// A fresh file beside the output, never one that exists already.
UniqueFile CreateTemporaryBeside(const char* path, std::string& name) {
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".~zi%lx-%u.tmp", static_cast<unsigned long>(GetCurrentProcessId()), attempt);
    name = std::string(path) + suffix;
    UniqueFile file(CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return UniqueFile();
}

}  // namespace

bool WriteWholeFileThroughTemporary(const char* path, const std::function<bool(HANDLE file)>& write) {
  if (!path || !*path) return false;
  std::string temporary;
  bool written = false;
  {
    UniqueFile file = CreateTemporaryBeside(path, temporary);
    if (!file) return false;
    written = write(file.get());
  }
  // Only a complete file takes the name; a failed write leaves the old file of that name as it was.
  if (written && MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING)) return true;
  DeleteFileA(temporary.c_str());
  return false;
}

bool WriteIconFile(const IconSet& set, const char* path) {
  if (!path || !*path || !MayReplace(path)) return false;
  return WriteWholeFileThroughTemporary(path, [&](HANDLE file) {
    FileSink sink(file);
    return WriteIconFileTo(set, sink);
  });
}
