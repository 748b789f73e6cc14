#include "replace_file_win.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <vector>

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
UniqueFile CreateTemporaryBeside(const std::wstring& path, std::wstring& name, DWORD access, DWORD share,
                                 DWORD attributes) {
  for (int round = 0; round < 2; ++round) {
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
      wchar_t suffix[40];
      std::swprintf(suffix, sizeof suffix / sizeof suffix[0], L".~zi%lx-%u.tmp",
                    static_cast<unsigned long>(GetCurrentProcessId()), attempt);
      name = path + suffix;
      UniqueFile file(CreateFileW(name.c_str(), access, share, nullptr, CREATE_NEW, attributes, nullptr));
      if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    if (round == 0) RemoveLeftTemporaries(path);
  }
  return UniqueFile();
}

// The native form of a full path (\??\C:\..., \??\UNC\server\...) for a rename by handle, which takes the
// name as the file system does. "/" becomes "\"; a path that needs any other of the Win32 rules' cleaning (empty
// names, "." and ".." steps, names ending in a dot or a space), or is not full, gives the empty text, and the
// write moves the file by name instead.
std::wstring NativeFullPath(const std::wstring& path) {
  if (path.compare(0, 4, L"\\\\?\\") == 0) return L"\\??\\" + path.substr(4);
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  std::wstring native;
  size_t at = 0;
  if (path.size() > 3 && path[1] == L':' && separator(path[2]) && !separator(path[0])) {
    native = L"\\??\\" + path.substr(0, 2);
    at = 2;
  } else if (path.size() > 2 && separator(path[0]) && separator(path[1]) && path[2] != L'?' && path[2] != L'.') {
    native = L"\\??\\UNC";
    at = 1;
  } else {
    return std::wstring();
  }
  while (at < path.size()) {
    size_t end = at + 1;
    while (end < path.size() && !separator(path[end])) ++end;
    const std::wstring name = path.substr(at + 1, end - at - 1);
    if (name.empty() || name.back() == L'.' || name.back() == L' ') return std::wstring();
    native += L'\\';
    native += name;
    at = end;
  }
  return native;
}

// Gives the open file the full name path, replacing the file of that name. Through the handle the file keeps its
// identity and no second open by name is needed: under Wine a move by name opens both files once more and costs
// as much again as writing the new file. False when the path has no such form or the system refuses.
bool RenameOpenFileOver(HANDLE file, const std::wstring& path) {
  const std::wstring native = NativeFullPath(path);
  if (native.empty()) return false;
  const DWORD nameBytes = static_cast<DWORD>(native.size() * sizeof(wchar_t));
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = nameBytes;
  std::memcpy(rename->FileName, native.data(), nameBytes);
  return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())) != FALSE;
}

bool ReplaceThroughTemporary(const std::wstring& path, const uint8_t* data, size_t size, bool flush) {
  std::wstring temporary;
  {
    // Open for deletion as well, which renaming it through its handle needs.
    UniqueFile file = CreateTemporaryBeside(path, temporary, GENERIC_WRITE | DELETE, 0, FILE_ATTRIBUTE_NORMAL);
    if (!file) return false;
    // Only a complete file takes the name; a failed write leaves the old file of that name as it was.
    if (!WriteAll(file.get(), data, size) || (flush && !FlushFileBuffers(file.get()))) {
      file.Reset();
      DeleteFileW(temporary.c_str());
      return false;
    }
    // A flushed file is moved by name below, written through: a rename by handle has no such wait.
    if (!flush && RenameOpenFileOver(file.get(), path)) return true;
  }
  const DWORD moveFlags = MOVEFILE_REPLACE_EXISTING | (flush ? MOVEFILE_WRITE_THROUGH : 0);
  if (MoveFileExW(temporary.c_str(), path.c_str(), moveFlags)) return true;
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
  UniqueFile file = CreateTemporaryBeside(path, temporary, GENERIC_WRITE, FILE_SHARE_DELETE, attributes);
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
