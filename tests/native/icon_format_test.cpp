/*
 * Tests the icon file reader and writer and the helpers they share. ReadIco feeds bytes through a
 * MemorySource to ReadIconFileFrom, and Write runs WriteIconFileTo into a MemorySink. Images made
 * by MakeDib and MakePng go through ImageOf, which sets width and height from each image's own
 * header with FillImageSize, so the writer's directory entries can be checked against them. The
 * cases cover the 6-byte header, the 16-byte entries, refusal of malformed or oversized files,
 * bitmap and PNG header parsing, and how paths and first bytes are classified.
 */
#include "icon_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "icon_builders.h"

namespace {

std::optional<IconSet> ReadIco(const Bytes& file) {
  MemorySource source(file.data(), file.size());
  return ReadIconFileFrom(source);
}

Bytes Write(const IconSet& set) {
  MemorySink sink;
  // A refused write fails the calling test, but the bytes written so far are still returned.
  EXPECT_TRUE(WriteIconFileTo(set, sink));
  return sink.bytes;
}

Bytes FirstBytes(const Bytes& bytes, size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

IconImage ImageOf(Bytes bytes) {
  IconImage image;
  image.bytes = std::move(bytes);
  // The sides come from the image's own bytes, the same source the reader trusts over a directory
  // entry.
  FillImageSize(image);
  return image;
}

TEST(ByteReader, ReadsLittleEndianAndStaysFailedAfterAnOverrun) {
  const uint8_t data[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
  ByteReader reader(data, sizeof data);
  EXPECT_EQ(reader.U16(), 0x0201);
  EXPECT_EQ(reader.U32(), 0x06050403u);
  EXPECT_TRUE(reader.ok());
  // Six bytes are already used up, so this read overruns: it gives 0 and sets the failure.
  EXPECT_EQ(reader.U8(), 0);
  EXPECT_FALSE(reader.ok());
  // Seeking back does not clear the failure, and reads go on giving 0.
  reader.Seek(0);
  EXPECT_FALSE(reader.ok()) << "an overrun is sticky";
  EXPECT_EQ(reader.U8(), 0);
}

TEST(IconFileReader, ReadsImagesInDirectoryOrderWithSizesFromTheirHeaders) {
  const Bytes small = MakeDib(16, 16, 4, 0, 1), large = MakeDib(32, 32, 32, 0, 2);
  // The directory claims a side of 48, but the sizes read back must come from each image's header.
  auto set = ReadIco(MakeIco({small, large}, /*claimedSize=*/48));
  ASSERT_TRUE(set);
  ASSERT_EQ(set->images.size(), 2u);
  EXPECT_EQ(set->images[0].bytes, small);
  EXPECT_EQ(set->images[1].bytes, large);
  EXPECT_EQ(set->images[0].width, 16);
  EXPECT_EQ(set->images[0].height, 16);
  EXPECT_EQ(set->images[1].width, 32);
  EXPECT_EQ(set->images[1].height, 32) << "the header wins over the directory's claim of 48";
}

TEST(IconFileReader, AnEmptyIconFileGivesAnEmptySet) {
  // Reserved 0, type 1 and a count of zero: the reader accepts this, while IsIconFileHeader below
  // refuses a count of zero.
  auto set = ReadIco({0, 0, 1, 0, 0, 0});
  ASSERT_TRUE(set);
  EXPECT_TRUE(set->images.empty());
}

TEST(IconFileReader, ImagesMayOverlapAndLieInAnyOrder) {
  // Entries are 16 bytes each after the 6-byte header, and each holds its image's offset at byte
  // 12.
  Bytes file = MakeIco({MakeDib(16, 16, 8), MakeDib(16, 16, 8, 0, 9)});
  // Point the second entry at the first image.
  std::memcpy(&file[6 + 16 + 12], &file[6 + 12], 4);
  auto set = ReadIco(file);
  ASSERT_TRUE(set);
  EXPECT_EQ(set->images[0].bytes, set->images[1].bytes);
}

TEST(IconFileReader, RefusesMalformedFiles) {
  // Two images, so the directory has entries at 6 and 22 and the cuts below land in each part of
  // the file.
  const Bytes good = MakeIco({MakeDib(16, 16, 4), MakeDib(32, 32, 8)});
  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases = {
      {"empty file", {}},
      {"reserved not 0", [&] { Bytes f = good; f[0] = 1; return f; }()},
      {"a cursor, type 2", [&] { Bytes f = good; f[2] = 2; return f; }()},
      {"type 0", [&] { Bytes f = good; f[2] = 0; return f; }()},
      {"65,535 entries in a tiny file", {0, 0, 1, 0, 0xFF, 0xFF, 1, 2, 3}},
      {"offset past the end", [&] { Bytes f = good; f[6 + 12 + 3] = 0x7F; return f; }()},
      {"byte count past the end", [&] { Bytes f = good; f[6 + 8 + 3] = 0x01; return f; }()},
      {"offset and byte count wrap around 4 GiB", [&] {
         Bytes f = good;
         // 0xFFFFFFF0 plus 0x20 passes 2^32 and comes to 0x10 in 32 bits, which would look like it
         // lies inside the file.
         const uint32_t offset = 0xFFFFFFF0u, count = 0x20;
         std::memcpy(&f[6 + 8], &count, 4);
         std::memcpy(&f[6 + 12], &offset, 4);
         return f;
       }()},
  };
  // Truncated at every field boundary and inside the directory and the last image.
  for (size_t cut : {1, 2, 3, 4, 5, 6, 7, 21, 22, 37, 38, 100}) cases.push_back({"truncated", Bytes(good.begin(), good.begin() + cut)});
  // Cutting just one byte from the last image must still fail.
  cases.push_back({"last byte missing", Bytes(good.begin(), good.end() - 1)});

  for (const Case& c : cases) {
    // Every truncation shares one label, so the size tells them apart.
    SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.file.size()) + " bytes");
    EXPECT_FALSE(ReadIco(c.file));
  }
}

// A PNG whose first chunk is given another type.
Bytes NotIhdrFirst(Bytes png) {
  // Bytes 12 to 15 are the first chunk's type, after the 8-byte signature and the chunk's 4-byte
  // length.
  png[12] = 'I';
  png[13] = 'D';
  png[14] = 'A';
  png[15] = 'T';
  return png;
}

TEST(IconFileReader, AnImageTooShortForItsHeaderIsRefused) {
  // The 40-byte bitmap header is the least a bitmap needs; a PNG needs its signature and its IHDR chunk, which
  // holds its size.
  struct Case {
    const char* what;
    Bytes image;
    bool readable;
  };
  // A PNG's header ends at byte 33: the 8-byte signature, then the IHDR chunk's 4-byte length,
  // 4-byte type, 13 data bytes and 4-byte CRC, so 32 bytes fall one short.
  const Case cases[] = {
      {"empty", {}, false},
      {"one byte", {0x28}, false},
      {"39 bytes of a bitmap header", FirstBytes(MakeDib(16, 16, 4), 39), false},
      {"40 bytes: the header alone", FirstBytes(MakeDib(16, 16, 4), 40), true},
      {"a PNG signature alone", FirstBytes(MakePng(16, 16, 8, 6), 8), false},
      {"7 bytes of a PNG signature", FirstBytes(MakePng(16, 16, 8, 6), 7), false},
      {"a PNG cut inside its IHDR chunk", FirstBytes(MakePng(16, 16, 8, 6), 32), false},
      {"a PNG's signature and IHDR chunk", FirstBytes(MakePng(16, 16, 8, 6), 33), true},
      {"a PNG whose first chunk is not IHDR", NotIhdrFirst(MakePng(16, 16, 8, 6)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Alone and after a good image: one unreadable image makes the whole icon unreadable.
    EXPECT_EQ(ReadIco(MakeIco({c.image})).has_value(), c.readable);
    EXPECT_EQ(ReadIco(MakeIco({MakeDib(32, 32, 8), c.image})).has_value(), c.readable);
    IconSet set;
    uint64_t total = 0;
    // AppendImageCopy uses the same rule for one image and adds its byte count to the running
    // total only when it accepts it.
    EXPECT_EQ(AppendImageCopy(set, total, c.image.data(), c.image.size()), c.readable);
    EXPECT_EQ(set.images.size(), c.readable ? 1u : 0u);
    EXPECT_EQ(total, c.readable ? c.image.size() : 0u);
  }
}

TEST(IconFileHeader, OnlyReservedZeroTypeOneAndAtLeastOneImage) {
  struct Case {
    const char* what;
    Bytes first;
    bool header;
  };
  // Six little-endian bytes decide: reserved 0, type 1 and a nonzero count; {0, 1} is a count of
  // 256, and the directory after the header is not looked at.
  const Case cases[] = {
      {"one image", {0, 0, 1, 0, 1, 0}, true},
      {"256 images", {0, 0, 1, 0, 0, 1}, true},
      {"a header whose directory is cut off still is one", {0, 0, 1, 0, 0xFF, 0xFF}, true},
      {"no image", {0, 0, 1, 0, 0, 0}, false},
      {"a cursor", {0, 0, 2, 0, 1, 0}, false},
      {"reserved not 0", {0, 1, 1, 0, 1, 0}, false},
      {"type 0x0101", {0, 0, 1, 1, 1, 0}, false},
      {"a PNG image", {0x89, 'P', 'N', 'G', 0x0D, 0x0A}, false},
      {"five bytes", {0, 0, 1, 0, 1}, false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsIconFileHeader(c.first.data(), c.first.size()), c.header);
  }
}

TEST(IconFileReader, RefusesASetLargerThanTheCapThroughOverlappingImages) {
  // 65,535 entries that all point at one 8 KiB image: half a gigabyte claimed by a 1 MiB file.
  const Bytes image = MakeDib(64, 64, 8);
  Bytes file;
  PutU16(file, 0);
  PutU16(file, 1);
  PutU16(file, 0xFFFF);
  // Every entry points at the one image, placed right after the full directory: 6 + 16 × 65,535 =
  // 1,048,566 bytes in.
  const uint32_t offset = 6 + 16 * 0xFFFF;
  for (int i = 0; i < 0xFFFF; ++i) {
    file.insert(file.end(), 8, 0);
    PutU32(file, static_cast<uint32_t>(image.size()));
    PutU32(file, offset);
  }
  file.insert(file.end(), image.begin(), image.end());
  // Each entry is in bounds by itself; only the total the entries add up to can make the reader
  // refuse the file.
  EXPECT_FALSE(ReadIco(file));
}

TEST(ImageHeader, TakesSizesFromTheBitmapHeader) {
  struct Case {
    int width, headerHeight, expectedHeight;
  };
  // biHeight counts the image and its mask, so the height is half of it: 64 gives 32, 33 gives 16,
  // and -33 gives -16 because division truncates toward zero.
  for (const Case& c : {Case{32, 64, 32}, Case{16, 33, 16}, Case{256, 512, 256}, Case{-8, -33, -16}}) {
    Bytes dib = MakeDib(1, 1, 1);
    // In the 40-byte bitmap header, the width is at byte 4 and biHeight at byte 8.
    std::memcpy(&dib[4], &c.width, 4);
    std::memcpy(&dib[8], &c.headerHeight, 4);
    IconImage image = ImageOf(dib);
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.expectedHeight) << "biHeight " << c.headerHeight;
  }
}

TEST(ImageHeader, FieldsBeyondAShortImageCountAsZero) {
  const Bytes full = MakeDib(48, 48, 32);
  struct Case {
    size_t length;
    int32_t width, height;
    uint16_t planes, bitCount;
  };
  // A field is read only when all its bytes are present: width needs 8 bytes, height 12, planes 14
  // and bit count 16; with fewer, that field is 0.
  for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{7, 0, 0, 0, 0}, Case{8, 48, 0, 0, 0}, Case{13, 48, 48, 0, 0},
                        Case{15, 48, 48, 1, 0}, Case{16, 48, 48, 1, 32}}) {
    SCOPED_TRACE(c.length);
    ImageHeader header = ReadImageHeader(full.data(), c.length);
    EXPECT_FALSE(header.png);
    EXPECT_EQ(header.width, c.width);
    EXPECT_EQ(header.height, c.height);
    EXPECT_EQ(header.planes, c.planes);
    EXPECT_EQ(header.bitCount, c.bitCount);
  }
}

TEST(ImageHeader, ReadsPngImagesFromTheirIhdrChunk) {
  struct Case {
    uint32_t size;
    uint8_t depth, colourType;
    uint16_t bitCount;
  };
  // Bit count follows the colour type and depth: type 6 at depth 8 gives 32, type 2 gives 24,
  // types 3 and 0 give the depth, type 4 at depth 16 gives 32, and type 5 gives 0.
  for (const Case& c : {Case{256, 8, 6, 32}, Case{48, 8, 2, 24}, Case{32, 4, 3, 4}, Case{16, 1, 0, 1},
                        Case{64, 16, 4, 32}, Case{64, 8, 5, 0}}) {
    SCOPED_TRACE(c.size);
    const Bytes png = MakePng(c.size, c.size, c.depth, c.colourType);
    ImageHeader header = ReadImageHeader(png.data(), png.size());
    EXPECT_TRUE(header.png);
    EXPECT_EQ(header.width, static_cast<int32_t>(c.size));
    EXPECT_EQ(header.height, static_cast<int32_t>(c.size));
    EXPECT_EQ(header.planes, 1);
    EXPECT_EQ(header.bitCount, c.bitCount);
  }
  const Bytes png = MakePng(256, 256, 8, 6);
  // Width is at bytes 16 to 19 and height at 20 to 23, and each needs its last byte; depth and
  // colour type are at 24 and 25, so up to 25 bytes the bit count stays 0.
  for (size_t length : {8, 12, 16, 20, 24, 25}) {
    SCOPED_TRACE(length);
    ImageHeader header = ReadImageHeader(png.data(), length);
    EXPECT_TRUE(header.png);
    EXPECT_EQ(header.width, length >= 20 ? 256 : 0);
    EXPECT_EQ(header.height, length >= 24 ? 256 : 0);
    EXPECT_EQ(header.bitCount, 0);
  }
}

TEST(IconFileWriter, LaysOutTheWorkedExample) {
  IconSet set;
  Bytes a = MakeDib(32, 32, 4), b = MakeDib(16, 16, 8);
  ASSERT_EQ(a.size(), 744u);
  ASSERT_EQ(b.size(), 1384u);
  set.images = {ImageOf(a), ImageOf(b)};
  const Bytes file = Write(set);
  // A 6-byte header plus two 16-byte entries is 38 bytes, then 744 + 1384 bytes of images: 38 +
  // 2128 = 2166.
  ASSERT_EQ(file.size(), 2166u);
  const Bytes header(file.begin(), file.begin() + 6);
  EXPECT_EQ(header, (Bytes{0, 0, 1, 0, 2, 0}));
  Bytes entries;
  // Each entry holds width, height, colour count, reserved, planes, bit count, byte count and
  // offset; 4 bits give 16 colours, 8 bits give 0, and the second image starts at 38 + 744 = 782.
  for (auto e : {std::vector<uint32_t>{32, 32, 16, 0, 1, 4, 744, 38}, std::vector<uint32_t>{16, 16, 0, 0, 1, 8, 1384, 782}}) {
    entries.insert(entries.end(), {uint8_t(e[0]), uint8_t(e[1]), uint8_t(e[2]), uint8_t(e[3])});
    PutU16(entries, e[4]);
    PutU16(entries, e[5]);
    PutU32(entries, e[6]);
    PutU32(entries, e[7]);
  }
  EXPECT_EQ(Bytes(file.begin() + 6, file.begin() + 38), entries);
  EXPECT_EQ(Bytes(file.begin() + 38, file.begin() + 782), a);
  EXPECT_EQ(Bytes(file.begin() + 782, file.end()), b);
}

TEST(IconFileWriter, AnEmptySetGivesSixBytes) { EXPECT_EQ(Write(IconSet{}), (Bytes{0, 0, 1, 0, 0, 0})); }

TEST(IconFileWriter, ColourCountFollowsPlanesTimesBitCount) {
  // The colour count is 2 to the power of planes × bit count while that product is under 8: 7 bits
  // give 128, and 8 bits or more give 0.
  const std::pair<int, uint8_t> cases[] = {{1, 2}, {2, 4}, {4, 16}, {7, 128}, {8, 0}, {24, 0}, {32, 0}};
  for (auto [bits, colours] : cases) {
    SCOPED_TRACE(bits);
    IconSet set;
    set.images = {ImageOf(MakeDib(16, 16, bits))};
    // Byte 8 is the first entry's colour count: the 6 header bytes plus width and height.
    EXPECT_EQ(Write(set)[6 + 2], colours);
  }
  EXPECT_EQ(ColourCountFor(0, 0), 1);
  EXPECT_EQ(ColourCountFor(2, 2), 16);
  EXPECT_EQ(ColourCountFor(0xFFFF, 0xFFFF), 0);
}

TEST(IconFileWriter, ClearsBiSizeImageOfBitmapsAndNothingElse) {
  const Bytes dib = MakeDib(48, 48, 32, /*sizeImage=*/0xDEADBEEF);
  IconSet set;
  set.images = {ImageOf(dib)};
  const Bytes file = Write(set);
  Bytes expected = dib;
  // biSizeImage is bytes 20 to 23 of the bitmap header; only the written file has it zeroed.
  std::fill(expected.begin() + 20, expected.begin() + 24, 0);
  // The only image starts at byte 22, after the header and one entry.
  EXPECT_EQ(Bytes(file.begin() + 22, file.end()), expected);
  EXPECT_EQ(file[6], 48);
  EXPECT_EQ(file[7], 48);
  EXPECT_EQ(set.images[0].bytes, dib) << "the set itself is left as it was";
}

TEST(IconFileWriter, WritesPngImagesUnchangedWithTheirOwnSizes) {
  const Bytes png = MakePng(256, 256, 8, 6);
  IconSet set;
  set.images = {ImageOf(png), ImageOf(MakePng(48, 48, 8, 2))};
  EXPECT_EQ(set.images[0].width, 256);
  const Bytes file = Write(set);
  // The 256-pixel PNG's entry: both sides written as 0, colours and reserved 0, planes 1, and bit
  // count 32 from its IHDR chunk.
  EXPECT_EQ(Bytes(file.begin() + 6, file.begin() + 14), (Bytes{0, 0, 0, 0, 1, 0, 32, 0})) << "256 becomes 0";
  EXPECT_EQ(Bytes(file.begin() + 22, file.begin() + 30), (Bytes{48, 48, 0, 0, 1, 0, 24, 0}));
  EXPECT_EQ(Bytes(file.begin() + 38, file.begin() + 38 + png.size()), png) << "bytes 20-23 are the PNG's height";
}

TEST(IconFileWriter, SidesOf256AndMoreAreWrittenAsZero) {
  // One byte per side: 0 stands for 256 and anything larger, never the low eight bits (313 would read 57).
  struct Case {
    int32_t width, height;
    uint8_t widthByte, heightByte;
  };
  // Heights of 313 and 65,552 would read 57 and 16 if only their low byte were kept; both must
  // come out as 0.
  const Case cases[] = {{194, 313, 194, 0}, {255, 256, 255, 0}, {257, 512, 0, 0}, {1, 0x10000 + 16, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    IconSet set;
    set.images = {ImageOf(MakePng(c.width, c.height, 8, 6)), ImageOf(MakeDib(c.width, c.height, 1))};
    const Bytes file = Write(set);
    EXPECT_EQ(file[6], c.widthByte);
    EXPECT_EQ(file[7], c.heightByte);
    // The second entry starts at 6 + 16 = 22, one byte per side.
    EXPECT_EQ(file[22], c.widthByte) << "a bitmap";
    EXPECT_EQ(file[23], c.heightByte) << "a bitmap";
  }
}

TEST(IconFileWriter, NegativeSidesAreWrittenAsTheirMagnitude) {
  // A top-down bitmap gives a negative height (-64 for a 32-pixel icon with its mask); a byte of its low eight
  // bits would read 224. A side whose magnitude is 256 or more is 0 like any other.
  struct Case {
    int32_t width, headerHeight;
    uint8_t widthByte, heightByte;
  };
  // INT32_MIN has no 32-bit positive magnitude and is still written 0; a biHeight of -64 halves to
  // -32 and is written 32, and 2 halves to 1.
  const Case cases[] = {{32, -64, 32, 32}, {-16, 32, 16, 16}, {48, INT32_MIN, 48, 0}, {INT32_MIN, 2, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.headerHeight));
    Bytes dib = MakeDib(1, 1, 1);
    std::memcpy(&dib[4], &c.width, 4);
    std::memcpy(&dib[8], &c.headerHeight, 4);
    IconSet set;
    set.images = {ImageOf(dib)};
    const Bytes file = Write(set);
    EXPECT_EQ(file[6], c.widthByte);
    EXPECT_EQ(file[7], c.heightByte);
  }
}

TEST(IconFileWriter, ShortImagesAreWrittenWithinTheirOwnBytes) {
  // Lengths on both sides of bytes 20 to 23 check that clearing biSizeImage touches only bytes the
  // image really has.
  for (size_t length : {0, 1, 12, 16, 21, 22, 23, 24}) {
    SCOPED_TRACE(length);
    Bytes image(length, 0xAB);
    IconSet set;
    set.images = {ImageOf(image)};
    const Bytes file = Write(set);
    // 22 is the 6-byte header plus one 16-byte entry.
    ASSERT_EQ(file.size(), 22 + length);
    // Bytes 20 to 23 are zeroed even in filler that is not a bitmap, and nothing is written past
    // the image's end.
    for (size_t i = 0; i < length; ++i) EXPECT_EQ(file[22 + i], (i >= 20 && i < 24) ? 0 : 0xAB) << i;
  }
}

TEST(IconFileWriter, RoundTripsThroughTheReader) {
  IconSet set;
  set.images = {ImageOf(MakeDib(16, 16, 1)), ImageOf(MakeDib(32, 32, 4)), ImageOf(MakePng(256, 256, 8, 6)),
                ImageOf(MakeDib(48, 48, 32))};
  const Bytes file = Write(set);
  auto again = ReadIco(file);
  ASSERT_TRUE(again);
  ASSERT_EQ(again->images.size(), set.images.size());
  for (size_t i = 0; i < set.images.size(); ++i) {
    EXPECT_EQ(again->images[i].bytes, set.images[i].bytes) << i;
    EXPECT_EQ(again->images[i].width, set.images[i].width);
    EXPECT_EQ(again->images[i].height, set.images[i].height);
  }
  // What was read carries the same bytes and sizes, so writing it again must give the identical
  // file.
  EXPECT_EQ(Write(*again), file) << "writing what was read gives the same file";
}

TEST(IconFileWriter, StopsAtTheFirstFailedWrite) {
  struct FailingSink : ByteSink {
    int allowed;
    int calls = 0;
    explicit FailingSink(int n) : allowed(n) {}
    // Every call is counted, and each one after the allowance fails.
    bool Write(const uint8_t*, uint32_t) override { return ++calls <= allowed; }
  };
  IconSet set;
  set.images = {ImageOf(MakeDib(16, 16, 4)), ImageOf(MakeDib(32, 32, 4))};
  // 3 header writes, 2 entries, 2 images.
  for (int allowed = 0; allowed < 7; ++allowed) {
    FailingSink sink(allowed);
    EXPECT_FALSE(WriteIconFileTo(set, sink));
    // Exactly one refused call: the writer stops at the first failure and makes no further writes.
    EXPECT_EQ(sink.calls, allowed + 1);
  }
  FailingSink sink(7);
  EXPECT_TRUE(WriteIconFileTo(set, sink));
  EXPECT_EQ(sink.calls, 7);
}

TEST(GroupDirectory, ListsIdentifiersAndRefusesShortDirectories) {
  Bytes group;
  PutU16(group, 0);
  PutU16(group, 1);
  PutU16(group, 2);
  // Each 14-byte entry holds 12 bytes of other fields, then its 16-bit identifier.
  for (uint16_t id : {7, 300}) {
    group.insert(group.end(), 12, 0xEE);
    PutU16(group, id);
  }
  auto ids = ParseGroupDirectory(group.data(), group.size());
  ASSERT_TRUE(ids);
  EXPECT_EQ(*ids, (std::vector<uint16_t>{7, 300}));

  // Reserved and type are 9s and the count is 0, which still gives an empty list.
  const Bytes empty = {9, 9, 9, 9, 0, 0};
  ASSERT_TRUE(ParseGroupDirectory(empty.data(), empty.size()));
  EXPECT_TRUE(ParseGroupDirectory(empty.data(), empty.size())->empty()) << "reserved and type are not tested";

  // A directory needs 6 bytes plus 14 for each counted entry: one entry ends at 20 and both at 34,
  // so each of these lengths falls short.
  for (size_t length : {0, 5, 6, 19, 33}) EXPECT_FALSE(ParseGroupDirectory(group.data(), length)) << length;
}

TEST(SourceKind, IsToldByTheLastThreeBytes) {
  struct Case {
    const char* path;
    SourceKind kind;
  };
  // Only the last three bytes count, in any letter case: "ico" gives an icon file; "exe", "dll"
  // and "icl" give a module, with or without a dot; null, fewer than three bytes or any other
  // ending gives none.
  for (const Case& c : {Case{"C:\\a.ico", SourceKind::IconFile}, Case{"C:\\a.ICO", SourceKind::IconFile},
                        Case{"a.Exe", SourceKind::Module}, Case{"a.DLL", SourceKind::Module},
                        Case{"lib.icl", SourceKind::Module}, Case{"noDotexe", SourceKind::Module},
                        Case{"ico", SourceKind::IconFile}, Case{"co", SourceKind::None}, Case{"", SourceKind::None},
                        Case{nullptr, SourceKind::None}, Case{"a.txt", SourceKind::None}, Case{"a.ocx", SourceKind::None},
                        Case{"a.cur", SourceKind::None}, Case{"a.exe\r\n", SourceKind::None},
                        Case{"a.ic\xD0", SourceKind::None}}) {
    EXPECT_EQ(SourceKindOf(c.path), c.kind) << (c.path ? c.path : "(null)");
  }
  EXPECT_TRUE(EndsWithIco("x/1.IcO"));
  // A trailing space makes the last three bytes "co ", so it no longer matches.
  EXPECT_FALSE(EndsWithIco("x/1.ico "));
}

}  // namespace

// Only the leading bytes decide: "MZ" alone is enough for a module, while an icon file needs all
// four bytes of reserved 0 and type 1.
TEST(SourceKindOfContent, FirstBytesOfModulesAndIconFiles) {
  struct Case {
    const char* what;
    Bytes first;
    SourceKind kind;
  };
  const Case cases[] = {
      {"MZ image", {'M', 'Z', 0x90, 0}, SourceKind::Module},
      {"MZ alone", {'M', 'Z'}, SourceKind::Module},
      {"icon file header", {0, 0, 1, 0}, SourceKind::IconFile},
      {"cursor file header", {0, 0, 2, 0}, SourceKind::None},
      {"icon header cut short", {0, 0, 1}, SourceKind::None},
      {"lower-case mz", {'m', 'z', 0, 0}, SourceKind::None},
      {"PNG", {0x89, 'P', 'N', 'G'}, SourceKind::None},
      {"nothing", {}, SourceKind::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SourceKindOfContent(c.first.data(), c.first.size()), c.kind);
  }
}
