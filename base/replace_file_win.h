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

// Writes every byte under path, flushed to disk, as a new file: an entry of that name, or one that appears
// meanwhile, is never replaced, and false is returned. The name never holds a partial file, and no temporary
// file of this write stays behind; those that earlier writes of the name left when their process ended midway
// are removed first. Hidden gives the file the hidden attribute from its first moment.
bool WriteNewFile(const std::wstring& path, const uint8_t* data, size_t size, bool hidden = false);
