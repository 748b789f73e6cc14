#include "skin_deploy.h"

#include <windows.h>

#include <cstdint>
#include <algorithm>
#include <memory>
#include <new>

#include "embedded_assets.h"
#include "file_path_win.h"
#include "replace_file_win.h"
#include "unique_handle.h"

namespace {

using AttachFunction = int32_t(__stdcall*)(const void* skin, uint32_t length, const char* password, int32_t,
                                           int32_t, int32_t);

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

AttachFunction BindAttach(const std::wstring& directory) {
  if (gBinding.attach) return gBinding.attach;
  HMODULE library = LoadLibraryW(LibraryPathIn(directory).c_str());
  if (!library) library = LoadLibraryA(kSkinLibraryName);  // the platform's search order
  FARPROC function = library ? GetProcAddress(library, kSkinAttachName) : nullptr;
  if (!function) {
    if (library) FreeLibrary(library);
    return nullptr;
  }
  gBinding.library = library;
  gBinding.attach = reinterpret_cast<AttachFunction>(reinterpret_cast<void*>(function));
  return gBinding.attach;
}

}  // namespace

void DeploySkinEngineTo(const std::wstring& directory) {
  const std::wstring path = LibraryPathIn(directory);
  // Any entry of that name counts, a directory too; an existing file is never compared or replaced.
  if (EntryExists(path)) return;
  // Flushed and moved into place whole: a damaged library would be found, kept and fail at every later start.
  const ByteBlock image = SkinEngineImage();
  WriteWholeFile(path, image.data, image.size, WriteDurability::Flushed);
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
}

bool ApplyEmbeddedSkin(const std::wstring& directory, int number) {
  DeploySkinEngineTo(directory);
  const AttachFunction attach = BindAttach(directory);
  if (!attach) return false;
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
  attach(copy.get(), length, "", 0, 0, 0);
  return true;
}

void ReleaseSkinEngine() {
  if (gBinding.library) FreeLibrary(gBinding.library);
  gBinding = Binding();
}
