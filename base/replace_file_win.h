// Writing a whole file so that its name never holds a partial one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class WriteDurability {
  Ordinary,  // a new name is written in place (and deleted again when the write fails)
  Flushed,   // always through a temporary file, flushed to disk before it takes the name
};

// Writes every byte under path. An existing file is replaced through a fresh temporary file beside it, moved
// into place only when the write succeeded; on any failure whatever had the name before is left as it was.
bool WriteWholeFile(const std::wstring& path, const uint8_t* data, size_t size,
                    WriteDurability durability = WriteDurability::Ordinary);
