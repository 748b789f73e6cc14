#include "ne_resources.h"

#include <algorithm>
#include <new>

namespace {

constexpr size_t kMzNewHeaderField = 0x3C;
constexpr size_t kNeHeaderSize = 64;
constexpr size_t kNeResourceTableField = 0x24;
constexpr size_t kNeResidentNamesField = 0x26;
constexpr size_t kNeEntrySize = 12;
constexpr uint16_t kIntegerFlag = 0x8000;
constexpr uint16_t kTypeGroupIcon = kIntegerFlag | 14;
constexpr uint16_t kTypeIcon = kIntegerFlag | 3;
// Offsets and lengths are 16-bit counts of 2^shift bytes; past this no file could hold them.
constexpr uint16_t kMaxAlignShift = 31;

}  // namespace

std::optional<uint32_t> NewHeaderOffset(const uint8_t* data, size_t size) {
  ByteReader reader(data, size);
  const uint8_t m = reader.U8(), z = reader.U8();
  reader.Seek(kMzNewHeaderField);
  const uint32_t offset = reader.U32();
  if (!reader.ok() || m != 'M' || z != 'Z') return std::nullopt;
  return offset;
}

bool IsNeSignature(const uint8_t* data, size_t size) { return size >= 2 && data[0] == 'N' && data[1] == 'E'; }

namespace {

// Where the NE header starts, when the MZ header points to one.
std::optional<size_t> NeHeaderOffset(const uint8_t* data, size_t size) {
  const auto offset = NewHeaderOffset(data, size);
  if (!offset || *offset > size || 2 > size - *offset) return std::nullopt;
  if (!IsNeSignature(data + *offset, 2)) return std::nullopt;
  return *offset;
}

// A counted name, relative to the start of the resource table.
std::optional<std::string_view> NameAt(const uint8_t* data, size_t size, size_t table, uint16_t offset) {
  if (offset >= size - table) return std::nullopt;
  const size_t at = table + offset;
  const size_t length = data[at];
  if (length > size - at - 1) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(data + at + 1), length);
}

unsigned char UpperAscii(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// Resource names are compared without regard to case: upper-cased, then byte by byte.
bool NameBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return UpperAscii(x) < UpperAscii(y); });
}

// The order in which the platform enumerates a module's resources: names by text first, then numbers.
bool EnumeratedBefore(const NeResource& a, const NeResource& b) {
  if (a.named != b.named) return a.named;
  return a.named ? NameBefore(a.name, b.name) : a.id < b.id;
}

struct Span {
  const uint8_t* data;
  size_t size;
};

std::optional<Span> BytesAt(const uint8_t* data, size_t size, uint64_t offset, uint64_t length) {
  if (offset > size || length > size - offset) return std::nullopt;
  return Span{data + offset, static_cast<size_t>(length)};
}

const NeResource* FindIcon(const std::vector<NeResource>& icons, uint16_t id) {
  auto found = std::lower_bound(icons.begin(), icons.end(), id,
                                [](const NeResource& icon, uint16_t wanted) { return icon.id < wanted; });
  return found != icons.end() && found->id == id ? &*found : nullptr;
}

// The table gives lengths in whole alignment units, so an image may be followed by padding. Where the group's byte
// count ends inside the last unit, it says where the image really ends; a count that disagrees by more is not trusted,
// and the resource's own length is taken.
uint64_t ImageLength(uint64_t resourceLength, uint32_t groupByteCount, uint64_t alignment) {
  if (groupByteCount <= resourceLength && resourceLength - groupByteCount < alignment) return groupByteCount;
  return resourceLength;
}

}  // namespace

bool IsNeImage(const uint8_t* data, size_t size) { return NeHeaderOffset(data, size).has_value(); }

std::optional<NeIconResources> ReadNeIconResources(const uint8_t* data, size_t size) {
  const auto header = NeHeaderOffset(data, size);
  if (!header || kNeHeaderSize > size - *header) return std::nullopt;
  ByteReader fields(data, size);
  fields.Seek(*header + kNeResourceTableField);
  const uint16_t tableOffset = fields.U16();
  fields.Seek(*header + kNeResidentNamesField);
  const uint16_t residentNamesOffset = fields.U16();
  if (!fields.ok()) return std::nullopt;

  NeIconResources resources;
  // A module without resources has its resource table where its resident names begin.
  if (tableOffset == residentNamesOffset) return resources;
  if (tableOffset > size - *header) return std::nullopt;
  const size_t table = *header + tableOffset;

  try {
    ByteReader reader(data, size);
    reader.Seek(table);
    const uint16_t shift = reader.U16();
    if (!reader.ok() || shift > kMaxAlignShift) return std::nullopt;
    resources.alignment = uint64_t{1} << shift;

    // Each type record takes at least its 8 bytes, so the walk ends within the file.
    for (;;) {
      const uint16_t type = reader.U16();
      if (!reader.ok()) return std::nullopt;
      if (type == 0) break;
      const uint16_t count = reader.U16();
      reader.Skip(4);
      if (!reader.ok() || static_cast<size_t>(count) * kNeEntrySize > reader.remaining()) return std::nullopt;
      const bool wanted = type == kTypeGroupIcon || type == kTypeIcon;
      for (uint16_t i = 0; i < count; ++i) {
        const uint16_t offset = reader.U16();
        const uint16_t length = reader.U16();
        reader.Skip(2);  // flags
        const uint16_t id = reader.U16();
        reader.Skip(4);  // kept for the loader at run time
        if (!wanted) continue;

        NeResource resource;
        resource.offset = static_cast<uint64_t>(offset) << shift;
        resource.length = static_cast<uint64_t>(length) << shift;
        if (id & kIntegerFlag) {
          resource.id = static_cast<uint16_t>(id & ~kIntegerFlag);
        } else if (type == kTypeIcon) {
          continue;  // a group directory names its images by number only
        } else {
          const auto name = NameAt(data, size, table, id);
          if (!name) return std::nullopt;
          resource.named = true;
          resource.name = *name;
        }
        (type == kTypeGroupIcon ? resources.groups : resources.icons).push_back(resource);
      }
    }

    // Stable, so that of two equal names or numbers the one earlier in the table stays first.
    std::stable_sort(resources.groups.begin(), resources.groups.end(), EnumeratedBefore);
    std::stable_sort(resources.icons.begin(), resources.icons.end(),
                     [](const NeResource& a, const NeResource& b) { return a.id < b.id; });
    return resources;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<IconSet> ReadNeIconGroup(const uint8_t* data, size_t size, const NeIconResources& resources,
                                       const NeResource& group) {
  if (group.offset > size) return std::nullopt;
  // Files often end without the padding of their last resource.
  uint64_t directoryLength = group.length;
  const uint64_t available = size - group.offset;
  if (directoryLength > available && directoryLength - available < resources.alignment) directoryLength = available;
  const auto directory = BytesAt(data, size, group.offset, directoryLength);
  if (!directory) return std::nullopt;
  const auto ids = ParseGroupDirectory(directory->data, directory->size);
  if (!ids) return std::nullopt;

  try {
    IconSet set;
    set.images.reserve(ids->size());
    ByteReader entries(directory->data, directory->size);
    uint64_t total = 0;
    for (size_t i = 0; i < ids->size(); ++i) {
      entries.Seek(kGroupHeaderSize + i * kGroupEntrySize + 8);
      const uint32_t groupByteCount = entries.U32();
      const NeResource* icon = FindIcon(resources.icons, (*ids)[i]);
      if (!icon) return std::nullopt;
      // Only the image itself must lie in the file, not the padding after it.
      const auto bytes =
          BytesAt(data, size, icon->offset, ImageLength(icon->length, groupByteCount, resources.alignment));
      if (!bytes || !AppendImageCopy(set, total, bytes->data, bytes->size)) return std::nullopt;
    }
    return set;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
