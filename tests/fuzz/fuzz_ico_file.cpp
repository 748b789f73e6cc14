// Whole icon files through the reader, and every set it accepts back through the writer and the reader.
#include <cstdlib>

#include "icon_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource source(data, size);
  auto set = ReadIconFileFrom(source);
  if (!set) return 0;
  MemorySink sink;
  if (!WriteIconFileTo(*set, sink)) std::abort();
  MemorySource again(sink.bytes.data(), sink.bytes.size());
  auto reread = ReadIconFileFrom(again);
  if (!reread || reread->images.size() != set->images.size()) std::abort();
  for (size_t i = 0; i < set->images.size(); ++i)
    if (reread->images[i].bytes.size() != set->images[i].bytes.size()) std::abort();
  return 0;
}
