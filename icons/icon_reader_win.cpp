#include <algorithm>
#include <cstdint>
#include <new>

#include "icons_win.h"
#include "unique_handle.h"

namespace {

class FileSource : public ByteSource {
 public:
  explicit FileSource(HANDLE file) : file_(file) {}

  uint64_t Size() override {
    DWORD high = 0;
    DWORD low = GetFileSize(file_, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
    return (static_cast<uint64_t>(high) << 32) | low;
  }
  bool Seek(uint32_t offset) override {
    LONG high = 0;
    DWORD moved = SetFilePointer(file_, static_cast<LONG>(offset), &high, FILE_BEGIN);
    return !(moved == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
  }
  bool Read(uint8_t* into, uint32_t count) override {
    DWORD read = 0;
    return ReadFile(file_, into, count, &read, nullptr) && read == count;
  }

 private:
  HANDLE file_;
};

// A module loaded as data is a view of its file, and LockResource points into that view. A damaged module
// can name resource data beyond the end of its file: past the view that would crash, and inside the last
// page it would read zeros and make a broken icon. So every range is checked against the file first.
class ModuleView {
 public:
  ModuleView(HMODULE module, const char* path)
      : base_(reinterpret_cast<uintptr_t>(module) & ~uintptr_t(3)), path_(path) {}

  bool Contains(const void* data, DWORD size) {
    if (!data) return false;
    uintptr_t at = reinterpret_cast<uintptr_t>(data);
    if (at < base_ || size > UINTPTR_MAX - at) return false;
    const uintptr_t end = at + size;
    const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                           PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    do {
      MEMORY_BASIC_INFORMATION info;
      if (!VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info)) return false;
      if (reinterpret_cast<uintptr_t>(info.AllocationBase) != base_ || info.State != MEM_COMMIT ||
          !(info.Protect & readable) || (info.Protect & PAGE_GUARD))
        return false;
      // In a flat view of the file the distance from the base is the file offset, and only the view's last
      // page reaches past the end of the file: there the file's own size decides.
      const uintptr_t regionEnd = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
      if (info.Type == MEM_MAPPED && end > regionEnd - std::min<uintptr_t>(PageSize(), regionEnd) &&
          end - base_ > FileSize())
        return false;
      at = regionEnd;
    } while (at < end);
    return true;
  }

 private:
  static uintptr_t PageSize() {
    static const uintptr_t size = [] {
      SYSTEM_INFO system;
      GetSystemInfo(&system);
      return static_cast<uintptr_t>(system.dwPageSize);
    }();
    return size;
  }

  uint64_t FileSize() {
    if (!fileSize_) {
      fileSize_ = 0;
      WIN32_FILE_ATTRIBUTE_DATA data;
      if (GetFileAttributesExA(path_, GetFileExInfoStandard, &data))
        fileSize_ = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }
    return *fileSize_;
  }

  uintptr_t base_;
  const char* path_;
  std::optional<uint64_t> fileSize_;
};

struct ResourceBytes {
  const uint8_t* data = nullptr;
  DWORD size = 0;
};

std::optional<ResourceBytes> FindResourceBytes(HMODULE module, ModuleView& view, LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return std::nullopt;
  ResourceBytes bytes;
  bytes.data = static_cast<const uint8_t*>(LockResource(loaded));
  bytes.size = SizeofResource(module, found);
  if (!view.Contains(bytes.data, bytes.size)) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<IconSet> ReadIconFile(const char* path) {
  UniqueFile file(CreateFileA(path ? path : "", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
  if (!file) return std::nullopt;
  FileSource source(file.get());
  return ReadIconFileFrom(source);
}

std::optional<IconSet> ReadIconGroup(const char* modulePath, LPCSTR groupName) {
  UniqueModule module(LoadLibraryExA(modulePath ? modulePath : "", nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module) return std::nullopt;
  if (!groupName || (!IS_INTRESOURCE(groupName) && !*groupName)) return std::nullopt;

  ModuleView view(module.get(), modulePath ? modulePath : "");
  const auto group = FindResourceBytes(module.get(), view, groupName, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
  if (!group) return std::nullopt;
  const auto ids = ParseGroupDirectory(group->data, group->size);
  if (!ids) return std::nullopt;

  try {
    IconSet set;
    set.images.reserve(ids->size());
    uint64_t total = 0;
    for (uint16_t id : *ids) {
      // The image's size comes from the resource itself, not from the group entry, which may disagree.
      const auto image = FindResourceBytes(module.get(), view, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3) /* RT_ICON */);
      if (!image || !AppendImageCopy(set, total, image->data, image->size)) return std::nullopt;
    }
    return set;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
