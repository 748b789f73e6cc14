// Command lines of any UTF-16 units through the splitter: it must end, stay in bounds, and never grow the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring line;
  for (size_t i = 0; i + 1 < size; i += 2) line += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  if (FirstArgument(line).size() > line.size()) std::abort();
  return 0;
}
