/*
 * Checks that ByteWriter appends little-endian fields after whatever the vector already holds,
 * keeps a position that counts those bytes too, and writes values that ByteReader reads back
 * unchanged, the highest included.
 */
#include "byte_writer.h"

#include <gtest/gtest.h>

#include "byte_reader.h"

namespace {

TEST(ByteWriter, AppendsFieldsLittleEndianAfterWhatIsThere) {
  std::vector<uint8_t> out = {0xAA};
  ByteWriter writer(out);
  writer.U8(0x01);
  writer.U16(0xBEEF);
  writer.U32(0x12345678);
  writer.U32BigEndian(0x12345678);
  const uint8_t tail[] = {9, 8};
  writer.Put(tail, sizeof tail);
  // The position is 14 and not 13 because it counts the 0xAA that was there before, then 1 + 2 + 4
  // + 4 + 2 written bytes.
  EXPECT_EQ(writer.position(), 14u);
  EXPECT_EQ(out, std::vector<uint8_t>({0xAA, 0x01, 0xEF, 0xBE, 0x78, 0x56, 0x34, 0x12, 0x12, 0x34, 0x56, 0x78, 9, 8}));

  // What the writer puts down, the reader takes back, the highest values included.
  std::vector<uint8_t> bytes;
  // Each temporary writer appends to the same vector, so the three calls stack up ten bytes for
  // the one reader.
  ByteWriter(bytes).U16(0xFFFF);
  ByteWriter(bytes).U32(0xFFFFFFFF);
  ByteWriter(bytes).U32BigEndian(0x80000001);
  ByteReader reader(bytes.data(), bytes.size());
  EXPECT_EQ(reader.U16(), 0xFFFFu);
  EXPECT_EQ(reader.U32(), 0xFFFFFFFFu);
  EXPECT_EQ(reader.U32BigEndian(), 0x80000001u);
  EXPECT_TRUE(reader.ok());
  EXPECT_EQ(reader.remaining(), 0u);
}

}  // namespace
