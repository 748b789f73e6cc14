#include "icon_format.h"

#include <cstring>
#include <new>

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// A field read on its own: 0 when any of its bytes lies beyond the image.
uint32_t FieldAt(const uint8_t* data, size_t size, size_t offset, size_t width, bool bigEndian = false) {
  ByteReader reader(data, size);
  reader.Seek(offset);
  uint32_t value = width == 2 ? reader.U16() : (bigEndian ? reader.U32BigEndian() : reader.U32());
  return reader.ok() ? value : 0;
}

// A directory entry holds a side in one byte, where 0 stands for 256 and anything larger: the low eight bits of
// 313 would claim 57.
uint8_t DirectorySize(int32_t side) { return side >= 256 ? 0 : static_cast<uint8_t>(side); }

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
  if (IsPng(data, size)) {
    // The IHDR chunk always comes first: length at 8, type at 12, then width, height, depth and colour type.
    header.png = true;
    header.planes = 1;
    if (size >= 16 && std::memcmp(data + 12, "IHDR", 4) == 0) {
      header.width = static_cast<int32_t>(FieldAt(data, size, 16, 4, true));
      header.height = static_cast<int32_t>(FieldAt(data, size, 20, 4, true));
      if (size >= 26) header.bitCount = static_cast<uint16_t>(data[24] * PngSamplesPerPixel(data[25]));
    }
    return header;
  }
  header.width = static_cast<int32_t>(FieldAt(data, size, 4, 4));
  header.height = static_cast<int32_t>(FieldAt(data, size, 8, 4)) / 2;  // rounds toward zero
  header.planes = static_cast<uint16_t>(FieldAt(data, size, 12, 2));
  header.bitCount = static_cast<uint16_t>(FieldAt(data, size, 14, 2));
  return header;
}

void FillImageSize(IconImage& image) {
  ImageHeader header = ReadImageHeader(image.bytes.data(), image.bytes.size());
  image.width = header.width;
  image.height = header.height;
}

bool IsReadableImage(const uint8_t* data, size_t size) { return size >= kBitmapHeaderSize || IsPng(data, size); }

bool AppendImageCopy(IconSet& set, uint64_t& total, const uint8_t* data, size_t size) {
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
  return bits < 8 ? static_cast<uint8_t>(1u << bits) : 0;
}

bool MemorySource::Seek(uint32_t offset) {
  if (offset > size_) return false;
  pos_ = offset;
  return true;
}

bool MemorySource::Read(uint8_t* into, uint32_t count) {
  if (count > size_ - pos_) return false;
  if (count) std::memcpy(into, data_ + pos_, count);
  pos_ += count;
  return true;
}

bool IsIconFileHeader(const uint8_t* data, size_t size) {
  return size >= kIconFileHeaderSize && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0 &&
         (data[4] != 0 || data[5] != 0);
}

std::optional<IconSet> ReadIconFileFrom(ByteSource& source) {
  try {
    uint16_t header[3];
    for (uint16_t& field : header) {
      uint8_t two[2];
      if (!source.Read(two, 2)) return std::nullopt;
      field = static_cast<uint16_t>(two[0] | (two[1] << 8));
    }
    const uint16_t reserved = header[0], type = header[1], count = header[2];
    if (reserved != 0 || type != 1) return std::nullopt;

    const uint64_t fileSize = source.Size();
    const uint32_t directorySize = static_cast<uint32_t>(count) * kIconFileEntrySize;
    if (fileSize < kIconFileHeaderSize || directorySize > fileSize - kIconFileHeaderSize) return std::nullopt;
    std::vector<uint8_t> directory(directorySize);
    if (!source.Read(directory.data(), directorySize)) return std::nullopt;

    IconSet set;
    set.images.reserve(count);
    uint64_t total = 0;
    ByteReader entries(directory.data(), directory.size());
    for (uint16_t i = 0; i < count; ++i) {
      entries.Seek(i * kIconFileEntrySize + 8);
      const uint32_t byteCount = entries.U32();
      const uint32_t offset = entries.U32();
      // Checked before anything is allocated: the image must lie inside the file.
      if (offset > fileSize || byteCount > fileSize - offset) return std::nullopt;
      total += byteCount;
      if (total > kMaxIconSetBytes) return std::nullopt;

      IconImage image;
      image.bytes.resize(byteCount);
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

std::optional<std::vector<uint16_t>> ParseGroupDirectory(const uint8_t* data, size_t size) {
  ByteReader reader(data, size);
  reader.Skip(4);  // reserved and type are not looked at
  const uint16_t count = reader.U16();
  if (!reader.ok() || static_cast<size_t>(count) * kGroupEntrySize > reader.remaining()) return std::nullopt;
  std::vector<uint16_t> ids;
  ids.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    reader.Skip(12);
    ids.push_back(reader.U16());
  }
  return ids;
}

bool MemorySink::Write(const uint8_t* data, uint32_t count) {
  bytes.insert(bytes.end(), data, data + count);
  return true;
}

std::array<uint8_t, kIconFileEntrySize> IconFileEntryFor(const IconImage& image, uint32_t offset) {
  const ImageHeader header = ReadImageHeader(image.bytes.data(), image.bytes.size());
  const uint32_t byteCount = static_cast<uint32_t>(image.bytes.size());
  std::array<uint8_t, kIconFileEntrySize> entry{};
  entry[0] = DirectorySize(image.width);
  entry[1] = DirectorySize(image.height);
  entry[2] = ColourCountFor(header.planes, header.bitCount);
  entry[3] = 0;
  entry[4] = static_cast<uint8_t>(header.planes);
  entry[5] = static_cast<uint8_t>(header.planes >> 8);
  entry[6] = static_cast<uint8_t>(header.bitCount);
  entry[7] = static_cast<uint8_t>(header.bitCount >> 8);
  for (int i = 0; i < 4; ++i) {
    entry[8 + i] = static_cast<uint8_t>(byteCount >> (8 * i));
    entry[12 + i] = static_cast<uint8_t>(offset >> (8 * i));
  }
  return entry;
}

bool WriteIconFileTo(const IconSet& set, ByteSink& sink) {
  const size_t count = set.images.size();
  if (count > 0xFFFF) return false;
  uint64_t fileSize = kIconFileHeaderSize + kIconFileEntrySize * count;
  for (const IconImage& image : set.images) fileSize += image.bytes.size();
  if (fileSize > 0xFFFFFFFFu) return false;  // offsets are 32-bit

  const uint16_t header[3] = {0, 1, static_cast<uint16_t>(count)};
  for (uint16_t field : header) {
    const uint8_t two[2] = {static_cast<uint8_t>(field), static_cast<uint8_t>(field >> 8)};
    if (!sink.Write(two, 2)) return false;
  }

  uint32_t offset = static_cast<uint32_t>(kIconFileHeaderSize + kIconFileEntrySize * count);
  for (const IconImage& image : set.images) {
    const auto entry = IconFileEntryFor(image, offset);
    if (!sink.Write(entry.data(), kIconFileEntrySize)) return false;
    offset += static_cast<uint32_t>(image.bytes.size());
  }

  try {
    std::vector<uint8_t> scratch;
    for (const IconImage& image : set.images) {
      const uint32_t size = static_cast<uint32_t>(image.bytes.size());
      if (IsPng(image.bytes.data(), size)) {
        if (!sink.Write(image.bytes.data(), size)) return false;
        continue;
      }
      scratch.assign(image.bytes.begin(), image.bytes.end());
      for (size_t i = 20; i < 24 && i < scratch.size(); ++i) scratch[i] = 0;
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
    if (c >= 'A' && c <= 'Z') c = static_cast<Char>(c - 'A' + 'a');
    if (c != static_cast<Char>(kind[i])) return false;
  }
  return true;
}

template <typename Char>
SourceKind KindOf(const Char* path) {
  if (LastThreeAre(path, "ico")) return SourceKind::IconFile;
  if (LastThreeAre(path, "exe") || LastThreeAre(path, "dll") || LastThreeAre(path, "icl")) return SourceKind::Module;
  return SourceKind::None;
}

}  // namespace

SourceKind SourceKindOf(const char* path) { return KindOf(path); }
SourceKind SourceKindOf(const wchar_t* path) { return KindOf(path); }

bool EndsWithIco(const char* path) { return LastThreeAre(path, "ico"); }

SourceKind SourceKindOfContent(const uint8_t* data, size_t size) {
  if (size >= 2 && data[0] == 'M' && data[1] == 'Z') return SourceKind::Module;
  if (size >= kKindSniffSize && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0) return SourceKind::IconFile;
  return SourceKind::None;
}
