#include "icons_win.h"
#include "replace_file_win.h"

bool WriteIconFile(const IconSet& set, const std::wstring& path) {
  // Laid out in memory first: one write, and nothing on disk for a set that cannot be laid out.
  MemorySink sink;
  try {
    if (!WriteIconFileTo(set, sink)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return WriteWholeFile(path, sink.bytes.data(), sink.bytes.size());
}
