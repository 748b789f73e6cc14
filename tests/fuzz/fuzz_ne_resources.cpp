// Whole files as NE modules: the resource table, then the groups it lists through the group reader.
#include <cstdlib>

#include "ne_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto resources = ReadNeIconResources(data, size);
  if (!resources) return 0;
  if (!IsNeImage(data, size)) std::abort();
  for (size_t i = 1; i < resources->groups.size(); ++i) {
    const NeResource &before = resources->groups[i - 1], &after = resources->groups[i];
    if (!before.named && after.named) std::abort();  // names by text come first
    if (!before.named && !after.named && before.id > after.id) std::abort();
  }
  // Every group goes through the same reader; a few keep each input quick.
  for (size_t i = 0; i < resources->groups.size() && i < 16; ++i) {
    const NeResource& group = resources->groups[i];
    if (group.named && (group.name.data() < reinterpret_cast<const char*>(data) ||
                        group.name.data() + group.name.size() > reinterpret_cast<const char*>(data) + size))
      std::abort();
    const auto set = ReadNeIconGroup(data, size, *resources, group);
    if (!set) continue;
    for (const IconImage& image : set->images)
      if (image.bytes.size() > size) std::abort();
  }
  return 0;
}
