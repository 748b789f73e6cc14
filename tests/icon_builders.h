// Builds icon images and icon files byte by byte for the tests, independently of the code under test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "byte_writer.h"

using Bytes = std::vector<uint8_t>;

// Little-endian fields appended to a byte vector; the other builders and tests spell their bytes with these.
inline void PutU16(Bytes& out, uint32_t value) { ByteWriter(out).U16(static_cast<uint16_t>(value)); }
inline void PutU32(Bytes& out, uint32_t value) { ByteWriter(out).U32(value); }
inline void PutU32BigEndian(Bytes& out, uint32_t value) { ByteWriter(out).U32BigEndian(value); }

inline uint32_t GetU32(const Bytes& in, size_t at) {
  return in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (static_cast<uint32_t>(in[at + 3]) << 24);
}

inline uint16_t GetU16(const Bytes& in, size_t at) { return static_cast<uint16_t>(in[at] | (in[at + 1] << 8)); }

// A device-independent bitmap as icons store it: header, colour table, colour bitmap, AND mask.
// The pixels are a pattern seeded by `seed`, so two images differ byte for byte.
inline Bytes MakeDib(int width, int height, int bitCount, uint32_t sizeImage = 0, uint8_t seed = 1) {
  Bytes out;
  ByteWriter writer(out);
  writer.U32(40);
  writer.U32(static_cast<uint32_t>(width));
  writer.U32(static_cast<uint32_t>(height * 2));
  writer.U16(1);
  writer.U16(static_cast<uint16_t>(bitCount));
  writer.U32(0);
  writer.U32(sizeImage);
  for (int i = 0; i < 4; ++i) writer.U32(0);
  const int colours = bitCount <= 8 ? (1 << bitCount) : 0;
  for (int i = 0; i < colours; ++i) writer.U32(static_cast<uint32_t>(i * 0x010203 + seed));
  const size_t xorStride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
  const size_t andStride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  const size_t pixels = (xorStride + andStride) * static_cast<size_t>(height);
  for (size_t i = 0; i < pixels; ++i) writer.U8(static_cast<uint8_t>(i * 7 + seed));
  return out;
}

// The start of a PNG: signature and IHDR chunk (the CRC is not checked by anything here), then IEND.
inline Bytes MakePng(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType) {
  Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  ByteWriter writer(out);
  writer.U32BigEndian(13);
  writer.Put(reinterpret_cast<const uint8_t*>("IHDR"), 4);
  writer.U32BigEndian(width);
  writer.U32BigEndian(height);
  for (uint8_t byte : {bitDepth, colourType, uint8_t{0}, uint8_t{0}, uint8_t{0}}) writer.U8(byte);
  writer.U32BigEndian(0x12345678);  // CRC
  writer.U32BigEndian(0);
  writer.Put(reinterpret_cast<const uint8_t*>("IEND"), 4);
  writer.U32BigEndian(0xAE426082);
  return out;
}

// An icon file: its header, one entry per image whose first eight bytes `describe` writes, then the images
// back to back after the directory.
template <typename Describe>
Bytes IconFileOf(const std::vector<Bytes>& images, Describe describe) {
  Bytes out;
  ByteWriter writer(out);
  writer.U16(0);
  writer.U16(1);
  writer.U16(static_cast<uint16_t>(images.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (const Bytes& image : images) {
    describe(writer, image);
    writer.U32(static_cast<uint32_t>(image.size()));
    writer.U32(offset);
    offset += static_cast<uint32_t>(image.size());
  }
  for (const Bytes& image : images) writer.Put(image.data(), image.size());
  return out;
}

// An icon file holding the images back to back after the directory. The directory's first eight bytes
// of each entry are filled with the given claim, which readers must not trust.
inline Bytes MakeIco(const std::vector<Bytes>& images, uint8_t claimedSize = 16) {
  return IconFileOf(images, [claimedSize](ByteWriter& writer, const Bytes&) {
    for (uint8_t byte : {claimedSize, claimedSize, uint8_t{0}, uint8_t{0}}) writer.U8(byte);
    writer.U16(1);
    writer.U16(4);
  });
}

// The icon file the writer must make of these images, laid out here on its own terms: header, one entry
// per image from the image's own header, the images back to back with biSizeImage cleared.
inline Bytes ExpectedIconFileOfBitmaps(const std::vector<Bytes>& images) {
  std::vector<Bytes> cleared = images;
  for (Bytes& image : cleared) {
    for (size_t i = 20; i < 24; ++i) image[i] = 0;
  }
  return IconFileOf(cleared, [](ByteWriter& writer, const Bytes& image) {
    const uint16_t planes = GetU16(image, 12), bitCount = GetU16(image, 14);
    writer.U8(static_cast<uint8_t>(GetU32(image, 4)));
    writer.U8(static_cast<uint8_t>(GetU32(image, 8) / 2));
    writer.U8(static_cast<uint8_t>(planes * bitCount < 8 ? 1u << (planes * bitCount) : 0));
    writer.U8(0);
    writer.U16(planes);
    writer.U16(bitCount);
  });
}
