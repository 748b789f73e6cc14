/*
 * Reads one icon group of a 16-bit module by number. The file is read whole through one
 * size-bounded read, checked for an NE header, its icon resources listed, and the chosen group's
 * images copied out. None comes back only for an empty path, an unreadable file or a non-NE file.
 */
#include <climits>
#include <new>
#include <vector>

#include "icons_win.h"
#include "ne_resources.h"
#include "unique_handle.h"

namespace {

// The whole file, read through one handle that is closed before returning. None for a file larger than
// kMaxNeFileBytes, or one that cannot be read to the end.
std::optional<std::vector<uint8_t>> ReadWholeFileBounded(const char* path) {
  UniqueFile file(
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || static_cast<uint64_t>(size.QuadPart) > kMaxNeFileBytes)
    return std::nullopt;
  try {
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
      DWORD read = 0;
      const DWORD want = static_cast<DWORD>(bytes.size() - done);
      // A read of zero bytes stops the loop, so a file that shrank after its size was taken cannot
      // make it spin forever.
      if (!ReadFile(file.get(), bytes.data() + done, want, &read, nullptr) || read == 0) return std::nullopt;
      done += read;
    }
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<NeModuleIcon> ReadNeModuleIcon(const char* path, int number) {
  if (!path || !*path) return std::nullopt;
  const auto bytes = ReadWholeFileBounded(path);
  if (!bytes || !IsNeImage(bytes->data(), bytes->size())) return std::nullopt;

  NeModuleIcon result;
  const auto resources = ReadNeIconResources(bytes->data(), bytes->size());
  // An NE module whose resource table cannot be parsed still gives a result, with a group count of
  // 0 and no set.
  if (!resources) return result;
  // Capped so the cast to int cannot overflow.
  result.groupCount = resources->groups.size() > INT_MAX ? INT_MAX : static_cast<int>(resources->groups.size());
  if (number >= 1 && number <= result.groupCount) {
    result.set =
        ReadNeIconGroup(bytes->data(), bytes->size(), *resources, resources->groups[static_cast<size_t>(number) - 1]);
  }
  return result;
}
