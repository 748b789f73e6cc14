// Group directories as a module's RT_GROUP_ICON resource holds them.
#include <cstdlib>

#include "icon_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto ids = ParseGroupDirectory(data, size);
  if (ids && kGroupHeaderSize + ids->size() * kGroupEntrySize > size) std::abort();
  return 0;
}
