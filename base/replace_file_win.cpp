#include "replace_file_win.h"

#include <windows.h>

#include <cwchar>

#include "file_path_win.h"
#include "unique_handle.h"

namespace {

bool WriteAll(HANDLE file, const uint8_t* data, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr) || written != chunk) return false;
    data += chunk;
    size -= chunk;
  }
  return true;
}

UniqueFile CreateNew(const std::wstring& name) {
  return UniqueFile(
      CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Removes the temporary files that writes of path left behind when their process ended before moving or removing
// them: path + ".~zi<id>-<n>.tmp". One that a write still holds open refuses the exclusive open and stays.
void RemoveLeftTemporaries(const std::wstring& path) {
  const std::wstring stem = path + L".~zi";
  const size_t folderLength = path.find_last_of(L'\\') + 1;
  WIN32_FIND_DATAW found;
  UniqueFind find(FindFirstFileW((stem + L"*.tmp").c_str(), &found));
  if (!find) return;
  do {
    // The pattern also matches short names and longer endings: only the whole long name counts.
    const std::wstring name = path.substr(0, folderLength) + found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.size() < stem.size() + 4 ||
        name.compare(0, stem.size(), stem) != 0 || name.compare(name.size() - 4, 4, L".tmp") != 0)
      continue;
    UniqueFile leftover(CreateFileW(name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  } while (FindNextFileW(find.get(), &found));
}

// A fresh file beside path, never one that exists already, open for writing with the given sharing. The names
// carry the process id, which Wine gives out again in every new session: when all of them are taken by files
// that ended writes left behind, those are removed and the names tried once more.
UniqueFile CreateTemporaryBeside(const std::wstring& path, std::wstring& name, DWORD share, DWORD attributes) {
  for (int round = 0; round < 2; ++round) {
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
      wchar_t suffix[40];
      std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L".~zi%lx-%u.tmp",
                    static_cast<unsigned long>(GetCurrentProcessId()), attempt);
      name = path + suffix;
      UniqueFile file(CreateFileW(name.c_str(), GENERIC_WRITE, share, nullptr, CREATE_NEW, attributes, nullptr));
      if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    if (round == 0) RemoveLeftTemporaries(path);
  }
  return UniqueFile();
}

bool ReplaceThroughTemporary(const std::wstring& path, const uint8_t* data, size_t size, bool flush) {
  std::wstring temporary;
  bool written = false;
  {
    UniqueFile file = CreateTemporaryBeside(path, temporary, 0, FILE_ATTRIBUTE_NORMAL);
    if (!file) return false;
    written = WriteAll(file.get(), data, size) && (!flush || FlushFileBuffers(file.get()));
  }
  // Only a complete file takes the name; a failed write leaves the old file of that name as it was.
  // Written through only where the caller asked for a flushed file: for an icon file the wait buys nothing.
  const DWORD moveFlags = MOVEFILE_REPLACE_EXISTING | (flush ? MOVEFILE_WRITE_THROUGH : 0);
  if (written && MoveFileExW(temporary.c_str(), path.c_str(), moveFlags)) return true;
  DeleteFileW(temporary.c_str());
  return false;
}

// True when an existing name is no read-only file and no directory. The move that replaces it refuses both on
// Windows, and a file that another program holds open as well; Wine refuses the open file and the directory,
// but moves over a read-only file. The attributes are one cheap query: opening the old file to probe it cost
// two more calls per file, most of the time of a second click into the same folder.
bool MayReplaceFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return GetLastError() == ERROR_FILE_NOT_FOUND;
  return !(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY));
}

}  // namespace

bool WriteNewFile(const std::wstring& name, const uint8_t* data, size_t size, bool hidden) {
  if (name.empty()) return false;
  const std::wstring path = FileSystemPath(name);
  RemoveLeftTemporaries(path);
  // The temporary file stays open, shared with no reader or writer, until it has its name or is gone: nothing
  // else can hold it and make the move or the removal fail, and no other start takes it for a leftover. Sharing
  // deletion lets the move and the removal act on it while it is open.
  const DWORD attributes = hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL;
  std::wstring temporary;
  UniqueFile file = CreateTemporaryBeside(path, temporary, FILE_SHARE_DELETE, attributes);
  if (!file) return false;
  // Without MOVEFILE_REPLACE_EXISTING: whatever took the name meanwhile keeps it.
  if (WriteAll(file.get(), data, size) && FlushFileBuffers(file.get()) &&
      MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(temporary.c_str());  // takes effect as the handle closes
  return false;
}

bool WriteWholeFile(const std::wstring& name, const uint8_t* data, size_t size, WriteDurability durability) {
  if (name.empty()) return false;
  const std::wstring path = FileSystemPath(name);
  if (durability == WriteDurability::Ordinary) {
    // Most outputs are new: written straight under their name, one file creation instead of two and a move.
    UniqueFile file = CreateNew(path);
    if (file) {
      if (WriteAll(file.get(), data, size)) return true;
      file.Reset();
      DeleteFileW(path.c_str());
      return false;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    if (!MayReplaceFile(path)) return false;
  }
  return ReplaceThroughTemporary(path, data, size, durability == WriteDurability::Flushed);
}
