// Writes little-endian fields onto the end of a byte vector, the counterpart of ByteReader. No platform calls here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void U8(uint8_t value) { out_.push_back(value); }
  void U16(uint16_t value);
  void U32(uint32_t value);
  void U32BigEndian(uint32_t value);
  void Put(const uint8_t* data, size_t size) { out_.insert(out_.end(), data, data + size); }

  size_t position() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};
