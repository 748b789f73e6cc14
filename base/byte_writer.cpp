/*
 * Each method appends to the caller's vector, lowest byte first except U32BigEndian.
 */
#include "byte_writer.h"

void ByteWriter::U16(uint16_t value) {
  out_.push_back(static_cast<uint8_t>(value));
  out_.push_back(static_cast<uint8_t>(value >> 8));
}

void ByteWriter::U32(uint32_t value) {
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// 0x01020304 is written as 01 02 03 04.
void ByteWriter::U32BigEndian(uint32_t value) {
  for (int i = 3; i >= 0; --i) out_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
