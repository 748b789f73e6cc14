#include "ne_resources.h"

#include <algorithm>
#include <new>

namespace {

// The records are read field by field, little-endian, never laid over the bytes: their sizes are checked only
// to keep each field list the same as the record it stands for.

// The MZ header every module starts with. Of the DOS loader's fields only the signature matters here.
struct MzHeader {
  uint8_t signature[2];  // "MZ"
  uint16_t dosFields[29];
  uint32_t newHeaderOffset;  // where the NE (or PE) header starts, from the start of the file
};
static_assert(sizeof(MzHeader) == kMzHeaderSize, "the signature, 29 16-bit fields and a 32-bit offset");

std::optional<MzHeader> ReadMzHeader(ByteReader& reader) {
  MzHeader header;
  for (uint8_t& byte : header.signature) byte = reader.U8();
  for (uint16_t& field : header.dosFields) field = reader.U16();
  header.newHeaderOffset = reader.U32();
  if (!reader.ok()) return std::nullopt;
  return header;
}

// The NE header. Offsets of its tables count from the header's own start.
struct NeHeader {
  uint8_t signature[2];  // "NE"
  uint8_t linkerVersion;
  uint8_t linkerRevision;
  uint16_t entryTableOffset;
  uint16_t entryTableLength;
  uint32_t crc;
  uint16_t flags;
  uint16_t autoDataSegment;
  uint16_t heapSize;
  uint16_t stackSize;
  uint32_t startAddress;
  uint32_t stackAddress;
  uint16_t segmentCount;
  uint16_t moduleReferenceCount;
  uint16_t nonResidentNamesLength;
  uint16_t segmentTableOffset;
  uint16_t resourceTableOffset;
  uint16_t residentNamesOffset;
  uint16_t moduleReferenceTableOffset;
  uint16_t importedNamesOffset;
  uint32_t nonResidentNamesOffset;  // from the start of the file
  uint16_t movableEntryCount;
  uint16_t segmentAlignShift;
  uint16_t resourceSegmentCount;
  uint8_t targetSystem;
  uint8_t otherFlags;
  uint16_t fastLoadOffset;
  uint16_t fastLoadLength;
  uint16_t minimumCodeSwapSize;
  uint16_t expectedWindowsVersion;
};
constexpr size_t kNeHeaderSize = 64;
static_assert(sizeof(NeHeader) == kNeHeaderSize, "the NE header's fields, as the loader lays them out");

std::optional<NeHeader> ReadNeHeader(ByteReader& reader) {
  NeHeader header;
  for (uint8_t& byte : header.signature) byte = reader.U8();
  header.linkerVersion = reader.U8();
  header.linkerRevision = reader.U8();
  header.entryTableOffset = reader.U16();
  header.entryTableLength = reader.U16();
  header.crc = reader.U32();
  header.flags = reader.U16();
  header.autoDataSegment = reader.U16();
  header.heapSize = reader.U16();
  header.stackSize = reader.U16();
  header.startAddress = reader.U32();
  header.stackAddress = reader.U32();
  header.segmentCount = reader.U16();
  header.moduleReferenceCount = reader.U16();
  header.nonResidentNamesLength = reader.U16();
  header.segmentTableOffset = reader.U16();
  header.resourceTableOffset = reader.U16();
  header.residentNamesOffset = reader.U16();
  header.moduleReferenceTableOffset = reader.U16();
  header.importedNamesOffset = reader.U16();
  header.nonResidentNamesOffset = reader.U32();
  header.movableEntryCount = reader.U16();
  header.segmentAlignShift = reader.U16();
  header.resourceSegmentCount = reader.U16();
  header.targetSystem = reader.U8();
  header.otherFlags = reader.U8();
  header.fastLoadOffset = reader.U16();
  header.fastLoadLength = reader.U16();
  header.minimumCodeSwapSize = reader.U16();
  header.expectedWindowsVersion = reader.U16();
  if (!reader.ok()) return std::nullopt;
  return header;
}

// A type record of the resource table, followed by its entries. A type of 0 ends the table and stands alone:
// nothing of the record follows it.
struct NeTypeRecord {
  uint16_t type;  // an integer type has kIntegerFlag set
  uint16_t count;
  uint32_t reserved;
};
constexpr size_t kNeTypeRecordSize = 8;
static_assert(sizeof(NeTypeRecord) == kNeTypeRecordSize, "two 16-bit fields and a 32-bit one");

std::optional<NeTypeRecord> ReadNeTypeRecord(ByteReader& reader) {
  NeTypeRecord record = {};
  record.type = reader.U16();
  if (reader.ok() && record.type != 0) {
    record.count = reader.U16();
    record.reserved = reader.U32();
  }
  if (!reader.ok()) return std::nullopt;
  return record;
}

// One resource of a type. Offset and length count alignment units.
struct NeEntry {
  uint16_t offset;
  uint16_t length;
  uint16_t flags;
  uint16_t id;      // an integer identifier has kIntegerFlag set; else a name's offset in the resource table
  uint16_t handle;  // this one and the next are kept for the loader at run time
  uint16_t usage;
};
constexpr size_t kNeEntrySize = 12;
static_assert(sizeof(NeEntry) == kNeEntrySize, "six 16-bit fields");

std::optional<NeEntry> ReadNeEntry(ByteReader& reader) {
  NeEntry entry;
  entry.offset = reader.U16();
  entry.length = reader.U16();
  entry.flags = reader.U16();
  entry.id = reader.U16();
  entry.handle = reader.U16();
  entry.usage = reader.U16();
  if (!reader.ok()) return std::nullopt;
  return entry;
}

constexpr uint16_t kIntegerFlag = 0x8000;
constexpr uint16_t kTypeGroupIcon = kIntegerFlag | 14;
constexpr uint16_t kTypeIcon = kIntegerFlag | 3;
// Offsets and lengths are 16-bit counts of 2^shift bytes; past this no file could hold them.
constexpr uint16_t kMaxAlignShift = 31;

}  // namespace

std::optional<uint32_t> NewHeaderOffset(const uint8_t* data, size_t size) {
  ByteReader reader(data, size);
  const std::optional<MzHeader> header = ReadMzHeader(reader);
  if (!header || header->signature[0] != 'M' || header->signature[1] != 'Z') return std::nullopt;
  return header->newHeaderOffset;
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
  ByteReader reader(data, size);
  reader.Seek(table);
  reader.Skip(offset);
  const uint8_t length = reader.U8();
  if (!reader.ok() || length > reader.remaining()) return std::nullopt;
  return std::string_view(reinterpret_cast<const char*>(data + reader.position()), length);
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
  const auto headerOffset = NeHeaderOffset(data, size);
  if (!headerOffset) return std::nullopt;
  ByteReader fields(data, size);
  fields.Seek(*headerOffset);
  const std::optional<NeHeader> header = ReadNeHeader(fields);
  if (!header) return std::nullopt;

  NeIconResources resources;
  // A module without resources has its resource table where its resident names begin.
  if (header->resourceTableOffset == header->residentNamesOffset) return resources;
  if (header->resourceTableOffset > size - *headerOffset) return std::nullopt;
  const size_t table = *headerOffset + header->resourceTableOffset;

  try {
    ByteReader reader(data, size);
    reader.Seek(table);
    const uint16_t shift = reader.U16();
    if (!reader.ok() || shift > kMaxAlignShift) return std::nullopt;
    resources.alignment = uint64_t{1} << shift;

    // Each type record takes at least its 8 bytes, so the walk ends within the file.
    for (;;) {
      const std::optional<NeTypeRecord> record = ReadNeTypeRecord(reader);
      if (!record) return std::nullopt;
      const uint16_t type = record->type;
      if (type == 0) break;
      if (static_cast<size_t>(record->count) * kNeEntrySize > reader.remaining()) return std::nullopt;
      const bool wanted = type == kTypeGroupIcon || type == kTypeIcon;
      for (uint16_t i = 0; i < record->count; ++i) {
        // Checked above: every entry is there.
        const NeEntry entry = *ReadNeEntry(reader);
        if (!wanted) continue;

        NeResource resource;
        resource.offset = static_cast<uint64_t>(entry.offset) << shift;
        resource.length = static_cast<uint64_t>(entry.length) << shift;
        if (entry.id & kIntegerFlag) {
          resource.id = static_cast<uint16_t>(entry.id & ~kIntegerFlag);
        } else if (type == kTypeIcon) {
          continue;  // a group directory names its images by number only
        } else {
          const auto name = NameAt(data, size, table, entry.id);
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
  try {
    const auto entries = ReadGroupDirectory(directory->data, directory->size);
    if (!entries) return std::nullopt;
    IconSet set;
    set.images.reserve(entries->size());
    uint64_t total = 0;
    for (const GroupEntry& entry : *entries) {
      const NeResource* icon = FindIcon(resources.icons, entry.id);
      if (!icon) return std::nullopt;
      // Only the image itself must lie in the file, not the padding after it.
      const auto bytes =
          BytesAt(data, size, icon->offset, ImageLength(icon->length, entry.byteCount, resources.alignment));
      if (!bytes || !AppendImageCopy(set, total, bytes->data, bytes->size)) return std::nullopt;
    }
    return set;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
