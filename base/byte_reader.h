// Reads little-endian fields out of a byte range, bounds-checked. No platform calls here.
#pragma once

#include <cstddef>
#include <cstdint>

// A read past the end yields 0 and clears ok() for good, so a whole header can be read first and checked once.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  uint32_t U32BigEndian();
  void Seek(size_t offset);
  void Skip(size_t count);

  bool ok() const { return ok_; }
  size_t position() const { return pos_; }
  size_t remaining() const { return ok_ ? size_ - pos_ : 0; }

 private:
  bool Take(size_t count);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};
