/*
 * Parses and writes icon bytes without platform calls: ICO files read through a ByteSource, icon
 * group directories, image headers, and whole sets written back through a ByteSink. Reading goes
 * header, directory, then each image at its own offset, each one checked by IsReadableImage, sized
 * by FillImageSize and counted against kMaxIconSetBytes. Writing builds every directory entry from
 * the image's own header, not from any entry it was read with, so sizes and colour counts follow
 * the bytes written. Records go field by field through ByteReader and ByteWriter, and a failed
 * read shows only afterwards in ok().
 */
#include "icon_format.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kIhdrType = 0x49484452;  // "IHDR" read big-endian

// Where biSizeImage lies in a bitmap header: after biSize, biWidth, biHeight, biPlanes, biBitCount and
// biCompression.
constexpr size_t kBitmapSizeImageOffset = 20;

// A directory entry holds a side in one byte, where 0 stands for 256 and anything larger: the low eight bits of
// 313 would claim 57.
// A top-down bitmap gives its height as a negative number: the side is its magnitude.
uint8_t DirectorySize(int32_t side) {
  // Widened before negating so that the lowest int32 value, whose magnitude has no int32 form,
  // cannot overflow. For example, -48 gives 48, 256 gives 0 and 313 gives 0.
  const int64_t magnitude = side < 0 ? -static_cast<int64_t>(side) : side;
  return magnitude >= 256 ? 0 : static_cast<uint8_t>(magnitude);
}

// The bit count is the depth times these samples: 8-bit RGBA gives 32 and 8-bit palette gives 8.
// An unknown colour type gives 0, so the bit count becomes 0.
uint16_t PngSamplesPerPixel(uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return 0;
  }
}

}  // namespace

bool IsPng(const uint8_t* data, size_t size) {
  return size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

ImageHeader ReadImageHeader(const uint8_t* data, size_t size) {
  ImageHeader header;
  // The fields are read in their order, so that once the bytes end every later field reads as 0.
  ByteReader reader(data, size);
  if (IsPng(data, size)) {
    // The IHDR chunk always comes first: its length and type, then width, height, depth and colour type.
    header.png = true;
    header.planes = 1;
    reader.Skip(sizeof kPngSignature);
    reader.U32BigEndian();  // the chunk's length
    // A first chunk that is not IHDR leaves width, height and bit count at 0, while png stays true
    // and planes stays 1.
    if (reader.U32BigEndian() != kIhdrType) return header;
    header.width = static_cast<int32_t>(reader.U32BigEndian());
    header.height = static_cast<int32_t>(reader.U32BigEndian());
    const uint8_t bitDepth = reader.U8();
    const uint8_t colourType = reader.U8();
    // Set only when both bytes were there; a truncated chunk leaves the bit count at 0 rather than
    // a product of zeros read past the end.
    if (reader.ok()) header.bitCount = static_cast<uint16_t>(bitDepth * PngSamplesPerPixel(colourType));
    return header;
  }
  reader.U32();  // biSize
  header.width = static_cast<int32_t>(reader.U32());
  // biHeight counts the colour rows and the mask rows together: 64 gives 32, and a top-down -64
  // gives -32, which DirectorySize later turns into 32.
  header.height = static_cast<int32_t>(reader.U32()) / 2;  // rounds toward zero
  header.planes = reader.U16();
  header.bitCount = reader.U16();
  return header;
}

void FillImageSize(IconImage& image) {
  ImageHeader header = ReadImageHeader(image.bytes.data(), image.bytes.size());
  image.width = header.width;
  image.height = header.height;
}

bool IsReadableImage(const uint8_t* data, size_t size) {
  // For a bitmap only the length is checked, not the fields of its header.
  if (!IsPng(data, size)) return size >= kBitmapHeaderSize;
  // A PNG's header is its first chunk, IHDR, whole: without it the picture has no size, and its directory entry
  // would claim 256 x 256.
  ByteReader reader(data, size);
  reader.Skip(sizeof kPngSignature);
  reader.U32BigEndian();  // the chunk's length
  // The size check is what ensures the 13 data bytes and the checksum are present. The length and
  // type alone need only 16 bytes.
  return reader.U32BigEndian() == kIhdrType && reader.ok() && size >= kPngHeaderSize;
}

bool AppendImageCopy(IconSet& set, uint64_t& total, const uint8_t* data, size_t size) {
  // Written as a subtraction so that total plus size cannot overflow. It does not wrap as long as
  // total stays within kMaxIconSetBytes, which only this line lets it grow to.
  if (size > kMaxIconSetBytes - total || !IsReadableImage(data, size)) return false;
  total += size;
  IconImage image;
  image.bytes.assign(data, data + size);
  FillImageSize(image);
  set.images.push_back(std::move(image));
  return true;
}

uint8_t ColourCountFor(uint16_t planes, uint16_t bitCount) {
  uint32_t bits = static_cast<uint32_t>(planes) * bitCount;
  // For example, 1 bit gives 2, 4 bits give 16 and 8 or more give 0. Zero planes or bits give 1.
  return bits < 8 ? static_cast<uint8_t>(1u << bits) : 0;
}

bool MemorySource::Seek(uint32_t offset) {
  // An offset equal to the size is allowed: it stands at the end, where only a read of zero bytes
  // succeeds.
  if (offset > size_) return false;
  pos_ = offset;
  return true;
}

bool MemorySource::Read(uint8_t* into, uint32_t count) {
  // Seek and Read keep pos_ at or below size_, so this subtraction never wraps.
  if (count > size_ - pos_) return false;
  if (count) std::memcpy(into, data_ + pos_, count);
  pos_ += count;
  return true;
}

std::optional<IconDirectoryHeader> ReadIconDirectoryHeader(ByteReader& reader) {
  IconDirectoryHeader header;
  header.reserved = reader.U16();
  header.type = reader.U16();
  header.count = reader.U16();
  if (!reader.ok()) return std::nullopt;
  return header;
}

namespace {

// The description of an image that an icon file's entry and a group directory's entry share.
template <typename Entry>
void ReadImageDescription(ByteReader& reader, Entry& entry) {
  entry.width = reader.U8();
  entry.height = reader.U8();
  entry.colourCount = reader.U8();
  entry.reserved = reader.U8();
  entry.planes = reader.U16();
  entry.bitCount = reader.U16();
  entry.byteCount = reader.U32();
}

}  // namespace

std::optional<IconFileEntry> ReadIconFileEntry(ByteReader& reader) {
  IconFileEntry entry;
  ReadImageDescription(reader, entry);
  entry.offset = reader.U32();
  if (!reader.ok()) return std::nullopt;
  return entry;
}

std::optional<GroupEntry> ReadGroupEntry(ByteReader& reader) {
  GroupEntry entry;
  ReadImageDescription(reader, entry);
  entry.id = reader.U16();
  if (!reader.ok()) return std::nullopt;
  return entry;
}

void WriteIconDirectoryHeader(ByteWriter& writer, const IconDirectoryHeader& header) {
  writer.U16(header.reserved);
  writer.U16(header.type);
  writer.U16(header.count);
}

void WriteIconFileEntry(ByteWriter& writer, const IconFileEntry& entry) {
  writer.U8(entry.width);
  writer.U8(entry.height);
  writer.U8(entry.colourCount);
  writer.U8(entry.reserved);
  writer.U16(entry.planes);
  writer.U16(entry.bitCount);
  writer.U32(entry.byteCount);
  writer.U32(entry.offset);
}

bool IsIconFileHeader(const uint8_t* data, size_t size) {
  ByteReader reader(data, size);
  const std::optional<IconDirectoryHeader> header = ReadIconDirectoryHeader(reader);
  // A header that claims no images counts as no icon file.
  return header && header->reserved == 0 && header->type == 1 && header->count != 0;
}

std::optional<IconSet> ReadIconFileFrom(ByteSource& source) {
  try {
    uint8_t headerBytes[kIconFileHeaderSize];
    if (!source.Read(headerBytes, sizeof headerBytes)) return std::nullopt;
    ByteReader headerReader(headerBytes, sizeof headerBytes);
    const std::optional<IconDirectoryHeader> header = ReadIconDirectoryHeader(headerReader);
    if (!header || header->reserved != 0 || header->type != 1) return std::nullopt;
    const uint16_t count = header->count;

    const uint64_t fileSize = source.Size();
    // At most 65,535 × 16 = 1,048,560 bytes, so the product fits in 32 bits.
    const uint32_t directorySize = static_cast<uint32_t>(count) * kIconFileEntrySize;
    if (fileSize < kIconFileHeaderSize || directorySize > fileSize - kIconFileHeaderSize) return std::nullopt;
    std::vector<uint8_t> directory(directorySize);
    if (!source.Read(directory.data(), directorySize)) return std::nullopt;

    IconSet set;
    set.images.reserve(count);
    uint64_t total = 0;
    ByteReader entries(directory.data(), directory.size());
    for (uint16_t i = 0; i < count; ++i) {
      // The directory was read whole, so every entry is there.
      const IconFileEntry entry = *ReadIconFileEntry(entries);
      const uint32_t byteCount = entry.byteCount;
      const uint32_t offset = entry.offset;
      // Checked before anything is allocated: the image must lie inside the file.
      if (offset > fileSize || byteCount > fileSize - offset) return std::nullopt;
      total += byteCount;
      // Overlapping images count in full each time, so 4,000 entries that all name the same 100 KB
      // range reach the limit and make the file unreadable.
      if (total > kMaxIconSetBytes) return std::nullopt;

      IconImage image;
      image.bytes.resize(byteCount);
      // The seek is needed on every image because entries need not lie in file order.
      if (!source.Seek(offset) || !source.Read(image.bytes.data(), byteCount)) return std::nullopt;
      if (!IsReadableImage(image.bytes.data(), image.bytes.size())) return std::nullopt;
      FillImageSize(image);
      set.images.push_back(std::move(image));
    }
    return set;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::vector<GroupEntry>> ReadGroupDirectory(const uint8_t* data, size_t size) {
  ByteReader reader(data, size);
  const std::optional<IconDirectoryHeader> header = ReadIconDirectoryHeader(reader);  // reserved and type not looked at
  // The product is taken in size_t, so a count of 65,535 cannot overflow. The reserved and type
  // fields are not checked, unlike in an icon file.
  if (!header || static_cast<size_t>(header->count) * kGroupEntrySize > reader.remaining()) return std::nullopt;
  std::vector<GroupEntry> entries;
  entries.reserve(header->count);
  // Checked above: every entry is there.
  for (uint16_t i = 0; i < header->count; ++i) entries.push_back(*ReadGroupEntry(reader));
  return entries;
}

std::optional<std::vector<uint16_t>> ParseGroupDirectory(const uint8_t* data, size_t size) {
  const auto entries = ReadGroupDirectory(data, size);
  if (!entries) return std::nullopt;
  std::vector<uint16_t> ids;
  ids.reserve(entries->size());
  for (const GroupEntry& entry : *entries) ids.push_back(entry.id);
  return ids;
}

bool MemorySink::Write(const uint8_t* data, uint32_t count) {
  bytes.insert(bytes.end(), data, data + count);
  return true;
}

IconFileEntry IconFileEntryFor(const IconImage& image, uint32_t offset) {
  const ImageHeader header = ReadImageHeader(image.bytes.data(), image.bytes.size());
  IconFileEntry entry;
  entry.width = DirectorySize(image.width);
  entry.height = DirectorySize(image.height);
  entry.colourCount = ColourCountFor(header.planes, header.bitCount);
  entry.reserved = 0;
  entry.planes = header.planes;
  entry.bitCount = header.bitCount;
  entry.byteCount = static_cast<uint32_t>(image.bytes.size());
  entry.offset = offset;
  return entry;
}

bool WriteIconFileTo(const IconSet& set, ByteSink& sink) {
  const size_t count = set.images.size();
  if (count > 0xFFFF) return false;
  uint64_t fileSize = kIconFileHeaderSize + kIconFileEntrySize * count;
  for (const IconImage& image : set.images) fileSize += image.bytes.size();
  // The total is a 64-bit sum, so many large images cannot wrap it before this test.
  if (fileSize > 0xFFFFFFFFu) return false;  // offsets are 32-bit

  try {
    std::vector<uint8_t> scratch;
    ByteWriter writer(scratch);
    WriteIconDirectoryHeader(writer, IconDirectoryHeader{0, 1, static_cast<uint16_t>(count)});
    // The six header bytes go out as three 2-byte writes, matching the promise made for the
    // header.
    for (size_t at = 0; at < kIconFileHeaderSize; at += 2) {  // one write per field
      if (!sink.Write(scratch.data() + at, 2)) return false;
    }

    // The first image starts after the header and every entry; with 3 images that is 6 + 3 × 16 =
    // 54.
    uint32_t offset = static_cast<uint32_t>(kIconFileHeaderSize + kIconFileEntrySize * count);
    for (const IconImage& image : set.images) {
      // Emptied so that the entry's 16 bytes are the only ones in scratch when they are written.
      scratch.clear();
      WriteIconFileEntry(writer, IconFileEntryFor(image, offset));
      if (!sink.Write(scratch.data(), kIconFileEntrySize)) return false;
      offset += static_cast<uint32_t>(image.bytes.size());
    }

    for (const IconImage& image : set.images) {
      const uint32_t size = static_cast<uint32_t>(image.bytes.size());
      if (IsPng(image.bytes.data(), size)) {
        if (!sink.Write(image.bytes.data(), size)) return false;
        continue;
      }
      scratch.assign(image.bytes.begin(), image.bytes.end());
      // An image too short to hold all four bytes of biSizeImage has only those it holds cleared;
      // a 22-byte image has bytes 20 and 21 set to 0.
      const size_t sizeImageEnd = std::min(scratch.size(), kBitmapSizeImageOffset + sizeof(uint32_t));
      for (size_t i = kBitmapSizeImageOffset; i < sizeImageEnd; ++i) scratch[i] = 0;
      if (!sink.Write(scratch.data(), size)) return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

namespace {

template <typename Char>
bool LastThreeAre(const Char* path, const char* kind) {
  if (!path) return false;
  size_t length = 0;
  while (path[length]) ++length;
  if (length < 3) return false;
  for (size_t i = 0; i < 3; ++i) {
    auto c = path[length - 3 + i];
    // Only the ASCII capitals are lowered, so any other character must match the ending exactly.
    if (c >= 'A' && c <= 'Z') c = static_cast<Char>(c - 'A' + 'a');
    if (c != static_cast<Char>(kind[i])) return false;
  }
  return true;
}

template <typename Char>
SourceKind KindOf(const Char* path) {
  // No dot is required: "xico" counts as an icon file just as "x.ico" does.
  if (LastThreeAre(path, "ico")) return SourceKind::IconFile;
  if (LastThreeAre(path, "exe") || LastThreeAre(path, "dll") || LastThreeAre(path, "icl")) return SourceKind::Module;
  return SourceKind::None;
}

}  // namespace

SourceKind SourceKindOf(const char* path) { return KindOf(path); }
SourceKind SourceKindOf(const wchar_t* path) { return KindOf(path); }

bool EndsWithIco(const char* path) { return LastThreeAre(path, "ico"); }

SourceKind SourceKindOfContent(const uint8_t* data, size_t size) {
  // The "MZ" test comes first, so a file that starts with it is a module whatever follows.
  if (size >= 2 && data[0] == 'M' && data[1] == 'Z') return SourceKind::Module;
  // Reserved and type only: the count lies beyond the bytes sniffed.
  ByteReader reader(data, size);
  const uint16_t reserved = reader.U16();
  const uint16_t type = reader.U16();
  // Reading past the bytes makes ok() false, so fewer than four bytes give no icon-file kind.
  if (reader.ok() && reserved == 0 && type == 1) return SourceKind::IconFile;
  return SourceKind::None;
}
