// Icon bytes: ICO files, icon group directories, image headers. No platform calls here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "byte_reader.h"
#include "byte_writer.h"

struct IconImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bytes;  // the image exactly as its source stores it
};

struct IconSet {
  std::vector<IconImage> images;  // in the order of the source's directory
};

// What the writer and the readers need to know of one image. Fields that lie beyond the image's bytes count as 0.
struct ImageHeader {
  bool png = false;
  int32_t width = 0;
  int32_t height = 0;  // the icon's height: half of a bitmap's biHeight, a PNG's own height
  uint16_t planes = 0;
  uint16_t bitCount = 0;
};

bool IsPng(const uint8_t* data, size_t size);
ImageHeader ReadImageHeader(const uint8_t* data, size_t size);
void FillImageSize(IconImage& image);

// The colour count byte of a directory entry: 2^p below 8 bits per pixel (p = planes × bit count), else 0.
uint8_t ColourCountFor(uint16_t planes, uint16_t bitCount);

// Largest total of image bytes one set may hold. Overlapping images let a small file claim gigabytes;
// past this the source is treated as unreadable. No real icon comes near it.
constexpr uint64_t kMaxIconSetBytes = 256u * 1024 * 1024;

// The bitmap header every image that is not PNG starts with. An image shorter than that holds no picture:
// an empty one would make a file that looks whole and shows nothing.
constexpr size_t kBitmapHeaderSize = 40;
// A PNG image's least: its signature and its IHDR chunk (length, type, 13 bytes of data and the checksum).
constexpr size_t kPngHeaderSize = 8 + 4 + 4 + 13 + 4;
bool IsReadableImage(const uint8_t* data, size_t size);

// Appends a copy of an image's bytes to the set, its size taken from its own header. total counts the bytes
// of the set so far; false, and nothing appended, when the set would grow past kMaxIconSetBytes or the image
// is not readable (IsReadableImage). Throws std::bad_alloc when memory runs out.
bool AppendImageCopy(IconSet& set, uint64_t& total, const uint8_t* data, size_t size);

// The records below are read and written field by field, little-endian, never laid over the bytes: their sizes
// are checked only to keep each field list the same as the record it stands for.

// The header of an icon file, and of a group directory, which starts the same way.
struct IconDirectoryHeader {
  uint16_t reserved;
  uint16_t type;  // 1 for icons
  uint16_t count;
};
constexpr size_t kIconFileHeaderSize = 6;
constexpr size_t kGroupHeaderSize = 6;
static_assert(sizeof(IconDirectoryHeader) == kIconFileHeaderSize, "three 16-bit fields");

// An icon file's directory entry: what the image is, then where its bytes lie in the file.
struct IconFileEntry {
  uint8_t width;        // 0 stands for 256 and more
  uint8_t height;
  uint8_t colourCount;  // 0 from 8 bits per pixel on
  uint8_t reserved;
  uint16_t planes;
  uint16_t bitCount;
  uint32_t byteCount;
  uint32_t offset;  // from the start of the file
};
constexpr size_t kIconFileEntrySize = 16;
static_assert(sizeof(IconFileEntry) == kIconFileEntrySize, "four bytes, two 16-bit and two 32-bit fields");

// A group directory's entry: the same description, then the identifier of the RT_ICON resource in place of an
// offset. Packed as the record is, which puts the byte count on two bytes' alignment.
#pragma pack(push, 2)
struct GroupEntry {
  uint8_t width;
  uint8_t height;
  uint8_t colourCount;
  uint8_t reserved;
  uint16_t planes;
  uint16_t bitCount;
  uint32_t byteCount;
  uint16_t id;
};
#pragma pack(pop)
constexpr size_t kGroupEntrySize = 14;
static_assert(sizeof(GroupEntry) == kGroupEntrySize, "four bytes, three 16-bit fields and a 32-bit one");

// Each record at the reader's position; none when the bytes end first.
std::optional<IconDirectoryHeader> ReadIconDirectoryHeader(ByteReader& reader);
std::optional<IconFileEntry> ReadIconFileEntry(ByteReader& reader);
std::optional<GroupEntry> ReadGroupEntry(ByteReader& reader);
void WriteIconDirectoryHeader(ByteWriter& writer, const IconDirectoryHeader& header);
void WriteIconFileEntry(ByteWriter& writer, const IconFileEntry& entry);

// Where an icon file is read from: a file on disk, or bytes in memory for tests and fuzzing.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() = 0;
  // Moves to an absolute offset.
  virtual bool Seek(uint32_t offset) = 0;
  // Reads exactly count bytes; a short read is a failure.
  virtual bool Read(uint8_t* into, uint32_t count) = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint64_t Size() override { return size_; }
  bool Seek(uint32_t offset) override;
  bool Read(uint8_t* into, uint32_t count) override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Whether the first bytes are an icon file's header: reserved 0, type 1, at least one image. A file that does
// not start so (a PNG image or a cursor under an icon file's name) holds no icon, rather than a damaged one.
bool IsIconFileHeader(const uint8_t* data, size_t size);

// Reads a whole icon file: header, directory, then every image at its offset.
// Images may lie anywhere and overlap; each must lie wholly inside the file and be readable (IsReadableImage).
std::optional<IconSet> ReadIconFileFrom(ByteSource& source);

// The entries of a group directory, in its order. A directory too short for the count it claims is unreadable.
std::optional<std::vector<GroupEntry>> ReadGroupDirectory(const uint8_t* data, size_t size);

// The identifiers of the RT_ICON images that a group directory lists, in its order.
std::optional<std::vector<uint16_t>> ParseGroupDirectory(const uint8_t* data, size_t size);

// Where an icon file is written to.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all count bytes; anything less is a failure.
  virtual bool Write(const uint8_t* data, uint32_t count) = 0;
};

class MemorySink : public ByteSink {
 public:
  bool Write(const uint8_t* data, uint32_t count) override;
  std::vector<uint8_t> bytes;
};

// The directory entry of an image that starts at offset in the written file.
IconFileEntry IconFileEntryFor(const IconImage& image, uint32_t offset);

// Writes a set as an icon file: the header as three 16-bit writes, one write per directory entry, one per image.
// A bitmap image has its biSizeImage (bytes 20-23, where they exist) written as 0; a PNG image goes out unchanged.
// False when a write fails, or when the set cannot be laid out (more than 65,535 images, or past 4 GiB).
bool WriteIconFileTo(const IconSet& set, ByteSink& sink);

enum class SourceKind { None, IconFile, Module };

// Told by the last three bytes of the path, ASCII letters compared without regard to case.
SourceKind SourceKindOf(const char* path);
SourceKind SourceKindOf(const wchar_t* path);
bool EndsWithIco(const char* path);

// The kind told by the first bytes of a file whose ending names none: an "MZ" image (PE or NE) is a module,
// an icon-file header (reserved 0, type 1) an icon file; anything else has no kind.
constexpr size_t kKindSniffSize = 4;
SourceKind SourceKindOfContent(const uint8_t* data, size_t size);
