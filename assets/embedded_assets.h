// The data the program carries inside itself, as resources of its own file: the skin-engine library and the skins.
#pragma once

#include <cstddef>

struct ByteBlock {
  const unsigned char* data = nullptr;
  size_t size = 0;
};

constexpr int kSkinCount = ZARTIV_SKIN_COUNT;  // set by the build

// The library's whole file; an empty block when the program carries none.
ByteBlock SkinEngineImage();
// Skin number (1 to kSkinCount); an empty block for any other number.
ByteBlock SkinTable(int number);
