// Skin bytes through the parser; every skin it accepts must be written back to exactly the same bytes,
// since the format has one spelling per skin.
#include <cstdlib>
#include <cstring>

#include "skin_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto skin = ParseSkin(data, size);
  if (!skin) return 0;
  const std::vector<uint8_t> again = WriteSkin(*skin);
  if (again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
  return 0;
}
