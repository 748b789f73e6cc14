/*
 * Reads at an offset by seeking and then reading, and tells a file's size; failures become false
 * or 0.
 */
#include "read_at_win.h"

bool ReadAt(HANDLE file, uint64_t offset, void* into, DWORD count) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  DWORD read = 0;
  return SetFilePointerEx(file, to, nullptr, FILE_BEGIN) && ReadFile(file, into, count, &read, nullptr) &&
         read == count;
}

uint64_t SizeOfOpenFile(HANDLE file) {
  LARGE_INTEGER size;
  // A negative size is reported as 0 too.
  return GetFileSizeEx(file, &size) && size.QuadPart >= 0 ? static_cast<uint64_t>(size.QuadPart) : 0;
}
