// The data the program carries inside itself: the skin-engine library's file and the 33 skins.
#pragma once

#include <cstddef>

struct ByteBlock {
  const unsigned char* data;
  size_t size;
};

extern const ByteBlock SkinEngineImage;

constexpr int kSkinCount = 33;
extern const ByteBlock SkinTable[kSkinCount];  // skin n is SkinTable[n - 1]
