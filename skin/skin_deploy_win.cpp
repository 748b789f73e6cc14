#include "skin_deploy.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "embedded_assets.h"
#include "file_identity_win.h"
#include "file_path_win.h"
#include "read_at_win.h"
#include "replace_file_win.h"
#include "system_library_win.h"
#include "unique_handle.h"

namespace {

using AttachFunction = ZartivSkinAttachProc;

// Filled at the first call and kept until the program ends.
struct Binding {
  HMODULE library = nullptr;
  AttachFunction attach = nullptr;
} gBinding;

std::function<void(SkinFileMoment, const std::wstring&)> gFileHook;

void AtMoment(SkinFileMoment moment, const std::wstring& path) {
  if (gFileHook) gFileHook(moment, path);
}

std::wstring LibraryPathIn(const std::wstring& directory) {
  return FileSystemPath(directory + L"\\" + std::wstring(kSkinLibraryName, kSkinLibraryName + sizeof kSkinLibraryName - 1));
}

bool EntryExists(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  UniqueFind find(FindFirstFileW(path.c_str(), &found));
  return static_cast<bool>(find);
}

bool HoldsExactly(HANDLE file, const ByteBlock& image) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size) || static_cast<unsigned long long>(size.QuadPart) != image.size) return false;
  unsigned char chunk[16384];
  for (size_t done = 0; done < image.size;) {
    const DWORD want = static_cast<DWORD>(std::min(sizeof chunk, image.size - done));
    if (!ReadAt(file, done, chunk, want)) return false;
    if (std::memcmp(chunk, image.data + done, want) != 0) return false;
    done += want;
  }
  return true;
}

bool StartsWith(const std::wstring& text, const wchar_t* prefix, bool anyCase = false) {
  const size_t length = std::wcslen(prefix);
  return text.size() >= length &&
         (anyCase ? _wcsnicmp(text.c_str(), prefix, length) : std::wcsncmp(text.c_str(), prefix, length)) == 0;
}

// The length of the part of a full path that names its drive or share (C:\, \\?\C:\, \\server\share\ or
// \\?\UNC\server\share\); 0 when the path begins with none of these.
size_t RootLength(const std::wstring& path) {
  const bool literal = StartsWith(path, L"\\\\?\\");
  const size_t start = literal ? 4 : 0;
  if (path.size() >= start + 3 && path[start + 1] == L':' && path[start + 2] == L'\\') return start + 3;
  size_t share = std::wstring::npos;
  if (literal && StartsWith(path.substr(start), L"UNC\\", true)) {
    share = start + 4;
  } else if (!literal && StartsWith(path, L"\\\\") && !StartsWith(path, L"\\\\.\\")) {
    share = 2;
  }
  if (share == std::wstring::npos) return 0;
  const size_t server = path.find(L'\\', share);
  const size_t end = server == std::wstring::npos ? server : path.find(L'\\', server + 1);
  return end == std::wstring::npos ? 0 : end + 1;
}

// True when the folder lies on a drive of this machine (C:\..., \\?\C:\...) that is not mapped to a network
// share. A share named by its server (\\server\share\...), or a path of any other form, is not.
bool OnLocalDrive(const std::wstring& folder) {
  const size_t root = RootLength(folder + L"\\");
  if (root < 3 || folder[root - 2] != L':') return false;
  return GetDriveTypeW(folder.substr(root - 3, 2).append(L"\\").c_str()) != DRIVE_REMOTE;
}

// Holds every folder between the root and the file at path, shared with readers and writers but not with
// deleters: while held, none of them can be renamed or removed, so the path keeps leading to the same file.
bool HoldFolders(const std::wstring& path, std::vector<UniqueFile>& folders) {
  const size_t root = RootLength(path);
  if (root == 0) return false;
  for (size_t at = path.find(L'\\', root); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
    // Read access, so that the sharing rules apply to the handle at all.
    folders.emplace_back(CreateFileW(path.substr(0, at).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folders.back()) return false;
  }
  return true;
}

// True when the module was mapped from the file described: the same volume and the same file on it.
bool IsMappedFrom(HMODULE module, const BY_HANDLE_FILE_INFORMATION& compared) {
  std::wstring name(32768, L'\0');
  const DWORD length = GetModuleFileNameW(module, &name[0], static_cast<DWORD>(name.size()));
  if (length == 0 || length >= name.size()) return false;
  name.resize(length);
  BY_HANDLE_FILE_INFORMATION mapped;
  return ReadFileIdentity(name, mapped) && SameFileIdentity(mapped, compared);
}

// Loads the library at path only when its bytes are the embedded library's, and only the very file compared.
// A library's code runs as it is loaded, so from the comparison until the load nothing on the path may change:
// the file is held open shared with readers alone (nobody can write it, rename it or move another file into
// its name), and so is every folder on the path (none can be renamed and another put in its place). The name may
// not be a link, which could be re-pointed meanwhile; a directory of that name does not open. A program outside
// the platform's sharing rules could still change the path: the module mapped must then be the file compared,
// or it is let go again.
HMODULE LoadVerified(const std::wstring& path, const ByteBlock& image) {
  std::vector<UniqueFile> folders;
  if (!HoldFolders(path, folders)) return nullptr;
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION compared;
  if (!file || !GetFileInformationByHandle(file.get(), &compared) ||
      (compared.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
      !HoldsExactly(file.get(), image))
    return nullptr;
  AtMoment(SkinFileMoment::BeforeLoad, path);
  UniqueModule library(LoadLibraryExW(path.c_str(), nullptr, 0));
  if (!library || !IsMappedFrom(library.get(), compared)) return nullptr;
  return library.Release();
}

bool Bind(HMODULE library) {
  if (!library) return false;
  FARPROC function = GetProcAddress(library, kSkinAttachName);
  if (!function) {
    FreeLibrary(library);
    return false;
  }
  gBinding.library = library;
  gBinding.attach = reinterpret_cast<AttachFunction>(reinterpret_cast<void*>(function));
  return true;
}

// Creates the folder and whichever of its parents are missing.
void CreateFolders(const std::wstring& folder) {
  for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
    CreateDirectoryW(folder.substr(0, at).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
}

// Names a library by its content (64-bit FNV-1a): a different library gets a different folder.
std::wstring DigestOf(const ByteBlock& image) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (size_t i = 0; i < image.size; ++i) hash = (hash ^ image.data[i]) * 0x100000001B3ull;
  wchar_t text[17];
  std::swprintf(text, sizeof text / sizeof text[0], L"%08lx%08lx", static_cast<unsigned long>(hash >> 32),
                static_cast<unsigned long>(hash & 0xFFFFFFFFu));
  return text;
}

}  // namespace

void DeploySkinEngineTo(const std::wstring& directory) {
  // No folder: the bare name would be a path relative to the current drive.
  if (directory.empty()) return;
  const std::wstring path = LibraryPathIn(directory);
  // Any entry of that name counts, a directory too; an existing file is never compared or replaced here.
  if (EntryExists(path)) return;
  // Flushed and moved into place whole: a damaged library would be found, kept and fail at every later start.
  // Never over an entry that appeared since the look above: that may be another program's.
  const ByteBlock image = SkinEngineImage();
  AtMoment(SkinFileMoment::BeforeWrite, path);
  WriteNewFile(path, image.data, image.size, true);
}

std::wstring PerUserSkinFolder() {
  // Looked up when needed: most starts find the library beside the program and never load the shell.
  static const auto getFolderPath =
      SystemFunctionAs<decltype(&SHGetFolderPathW)>(L"shell32.dll", "SHGetFolderPathW");
  wchar_t base[MAX_PATH];
  if (!getFolderPath ||
      FAILED(getFolderPath(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, base)))
    return std::wstring();
  return std::wstring(base) + L"\\ZartivICO\\ZartivSkin-" + DigestOf(SkinEngineImage());
}

bool BindSkinEngine(const std::wstring& directory, const std::wstring& perUserFolder) {
  if (gBinding.attach) return true;
  const ByteBlock image = SkinEngineImage();
  if (!image.data || image.size == 0) return false;

  // Beside the program. A file there that is not ours (another program's, a damaged copy, a directory) is
  // left as it is, but never loaded. A folder on a network share is not used: the server can change it at any
  // moment, whatever this process holds open.
  if (!directory.empty() && OnLocalDrive(directory)) {
    DeploySkinEngineTo(directory);
    if (Bind(LoadVerified(LibraryPathIn(directory), image))) return true;
  }

  // The folder cannot take the library (read-only, full, a path too long, a share) or holds another file of its
  // name: this user's own copy, loaded by its full path.
  if (perUserFolder.empty()) return false;
  const std::wstring copy = LibraryPathIn(perUserFolder);
  if (Bind(LoadVerified(copy, image))) return true;
  // That copy is ours alone: missing, damaged or different, it is written anew.
  CreateFolders(perUserFolder);
  const DWORD attributes = GetFileAttributesW(copy.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    SetFileAttributesW(copy.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  AtMoment(SkinFileMoment::BeforeWrite, copy);
  // Written or not, the copy is looked at once more: when another start of the program has written it and
  // loaded it since the look above, this write fails, and that copy serves.
  WriteWholeFile(copy, image.data, image.size, WriteDurability::Flushed);
  return Bind(LoadVerified(copy, image));
}

bool ApplyEmbeddedSkin(const std::wstring& directory, int number) {
  // The per-user folder is asked for only when the program's folder cannot serve.
  if (!gBinding.attach && !BindSkinEngine(directory, L"") && !BindSkinEngine(L"", PerUserSkinFolder())) return false;
  std::unique_ptr<unsigned char[]> copy;
  uint32_t length = 0;
  const ByteBlock skin = SkinTable(number);
  if (skin.data) {
    copy.reset(new (std::nothrow) unsigned char[skin.size]);
    if (copy) {
      std::copy(skin.data, skin.data + skin.size, copy.get());
      length = static_cast<uint32_t>(skin.size);
    }
  }
  // The copy lives only for the call; the engine keeps what it needs.
  gBinding.attach(copy.get(), length, "", 0, 0, 0);
  return true;
}

void ReleaseSkinEngine() {
  if (gBinding.library) FreeLibrary(gBinding.library);
  gBinding = Binding();
}

void SetSkinFileHookForTests(std::function<void(SkinFileMoment, const std::wstring&)> hook) {
  gFileHook = std::move(hook);
}
