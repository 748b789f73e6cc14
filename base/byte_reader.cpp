/*
 * Each read checks its length with Take, which never advances, then moves pos_ itself; after one
 * failure every later read returns 0.
 */
#include "byte_reader.h"

bool ByteReader::Take(size_t count) {
  // A subtraction, not pos_ + count, because pos_ never exceeds size_ and a huge count cannot
  // wrap.
  if (!ok_ || count > size_ - pos_) {
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t ByteReader::U8() {
  if (!Take(1)) return 0;
  return data_[pos_++];
}

uint16_t ByteReader::U16() {
  if (!Take(2)) return 0;
  uint16_t value = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return value;
}

uint32_t ByteReader::U32() {
  if (!Take(4)) return 0;
  uint32_t value = 0;
  // Bytes 01 02 03 04 read as 0x04030201.
  for (int i = 3; i >= 0; --i) value = (value << 8) | data_[pos_ + i];
  pos_ += 4;
  return value;
}

uint32_t ByteReader::U32BigEndian() {
  if (!Take(4)) return 0;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | data_[pos_ + i];
  pos_ += 4;
  return value;
}

void ByteReader::Seek(size_t offset) {
  if (!ok_ || offset > size_) {
    ok_ = false;
    return;
  }
  pos_ = offset;
}

void ByteReader::Skip(size_t count) {
  if (Take(count)) pos_ += count;
}
