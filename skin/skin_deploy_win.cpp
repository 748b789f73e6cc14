#include "skin_deploy.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

#include "embedded_assets.h"
#include "file_path_win.h"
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
    DWORD read = 0;
    if (!ReadFile(file, chunk, want, &read, nullptr) || read != want) return false;
    if (std::memcmp(chunk, image.data + done, want) != 0) return false;
    done += want;
  }
  return true;
}

// Loads the library at path only when its bytes are the embedded library's. The file is held open from the
// comparison until the loader has mapped it, shared with readers alone: in between nobody can write it,
// replace it or move another file into its name. A directory of that name does not open and is passed over.
HMODULE LoadVerified(const std::wstring& path, const ByteBlock& image) {
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file || !HoldsExactly(file.get(), image)) return nullptr;
  return LoadLibraryExW(path.c_str(), nullptr, 0);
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
  const ByteBlock image = SkinEngineImage();
  WriteWholeFile(path, image.data, image.size, WriteDurability::Flushed);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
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
  // left as it is, but never loaded.
  if (!directory.empty()) {
    DeploySkinEngineTo(directory);
    if (Bind(LoadVerified(LibraryPathIn(directory), image))) return true;
  }

  // The folder cannot take the library (read-only, full, a path too long) or holds another file of its name:
  // this user's own copy, loaded by its full path.
  if (perUserFolder.empty()) return false;
  const std::wstring copy = LibraryPathIn(perUserFolder);
  if (Bind(LoadVerified(copy, image))) return true;
  // That copy is ours alone: missing, damaged or different, it is written anew.
  CreateFolders(perUserFolder);
  const DWORD attributes = GetFileAttributesW(copy.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    SetFileAttributesW(copy.c_str(), attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  if (!WriteWholeFile(copy, image.data, image.size, WriteDurability::Flushed)) return false;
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
