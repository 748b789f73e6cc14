#include "skin_engine.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>

#include "batch_commands.h"
#include "embedded_assets.h"
#include "fatal_error.h"
#include "icons_win.h"
#include "unique_handle.h"

namespace {

constexpr char kLibraryName[] = "ZartivSkin.dll";
constexpr char kFunctionName[] = "ZartivSkin_Attach";

using AttachFunction = int32_t(__stdcall*)(const void* skin, uint32_t length, const char* password, int32_t,
                                           int32_t, int32_t);

// Filled at the first call and kept until the program ends.
struct Binding {
  HMODULE library = nullptr;
  AttachFunction attach = nullptr;
} gBinding;

bool EntryExists(const std::string& path) {
  WIN32_FIND_DATAA found;
  UniqueFind find(FindFirstFileA(path.c_str(), &found));
  return static_cast<bool>(find);
}

AttachFunction BindAttach() {
  if (gBinding.attach) return gBinding.attach;
  const std::string beside = JoinText({RunDirectory().c_str(), "\\", kLibraryName});
  HMODULE library = LoadLibraryA(beside.c_str());
  if (!library) library = LoadLibraryA(kLibraryName);  // the platform's search order
  FARPROC function = library ? GetProcAddress(library, kFunctionName) : nullptr;
  if (!function) {
    if (library) FreeLibrary(library);
    char message[256];
    std::snprintf(message, sizeof message, "无法找到指定DLL库文件“%s”中的输出命令“%s”", kLibraryName, kFunctionName);
    FatalRuntimeError(message);
  }
  gBinding.library = library;
  gBinding.attach = reinterpret_cast<AttachFunction>(reinterpret_cast<void*>(function));
  return gBinding.attach;
}

}  // namespace

bool WriteWholeFile(const std::string& name, const unsigned char* data, size_t size) {
  // Through a temporary name: a full disk must not leave a damaged library that every later start would
  // find, keep and fail to load.
  return WriteWholeFileThroughTemporary(name.c_str(), [&](HANDLE file) {
    DWORD done = 0;
    return size == 0 || (WriteFile(file, data, static_cast<DWORD>(size), &done, nullptr) && done == size);
  });
}

void DeploySkinEngineTo(const std::string& directory) {
  const std::string path = JoinText({directory.c_str(), "\\", kLibraryName});
  // Any entry of that name counts, a directory too; an existing file is never compared or replaced.
  if (EntryExists(path)) return;
  WriteWholeFile(path, SkinEngineImage.data, SkinEngineImage.size);
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
}

void DeploySkinEngine() { DeploySkinEngineTo(RunDirectory()); }

void ApplyEmbeddedSkin(int number) {
  DeploySkinEngine();
  std::unique_ptr<unsigned char[]> copy;
  uint32_t length = 0;
  if (number >= 1 && number <= kSkinCount) {
    const ByteBlock& skin = SkinTable[number - 1];
    copy.reset(new (std::nothrow) unsigned char[skin.size]);
    if (copy) {
      std::copy(skin.data, skin.data + skin.size, copy.get());
      length = static_cast<uint32_t>(skin.size);
    }
  }
  // The copy lives only for the call; the engine keeps what it needs.
  BindAttach()(copy.get(), length, "", 0, 0, 0);
}

void ReleaseSkinEngine() {
  if (gBinding.library) FreeLibrary(gBinding.library);
  gBinding = Binding();
}
