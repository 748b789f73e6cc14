// A drop list from another process through the reader. Every name it gives must be whole and nonempty (a zero
// ends a name, so none lies inside one), and the names with their zeros must fit in the bytes after the header.
#include <cstdlib>

#include "drop_files.h"

namespace {

// The code units the names take with their zeros.
template <typename Text>
size_t UnitsOf(const std::vector<Text>& names) {
  size_t units = 0;
  for (const Text& name : names) {
    if (name.empty() || name.find(typename Text::value_type(0)) != Text::npos) std::abort();
    units += name.size() + 1;
  }
  return units;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto list = ReadDroppedFileNames(data, size);
  if (!list) return 0;
  if (list->wide ? !list->ansiNames.empty() : !list->wideNames.empty()) std::abort();
  const size_t units = UnitsOf(list->wideNames) + UnitsOf(list->ansiNames) + 1;  // and the empty name
  if (units > (size - kDropFilesRecordSize) / (list->wide ? 2 : 1)) std::abort();
  return 0;
}
