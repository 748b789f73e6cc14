// One image's bytes: bitmap header fields, PNG signature and IHDR, and the directory entry written for it.
#include "icon_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IconImage image;
  image.bytes.assign(data, data + size);
  FillImageSize(image);
  (void)IsPng(data, size);
  (void)IconFileEntryFor(image, 0x12345678);
  IconSet set;
  set.images.push_back(std::move(image));
  MemorySink sink;
  WriteIconFileTo(set, sink);
  return 0;
}
