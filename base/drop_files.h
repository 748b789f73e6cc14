// The file list another program hands over in a drop: the shell's DROPFILES block, read from its bytes.
// No platform calls here: the block comes from another process and is fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ByteReader;

// The block's header. The names follow it, each ending with a zero, the last one followed by an empty name.
struct DropFilesRecord {
  uint32_t namesOffset;  // from the start of the block
  int32_t x;             // the drop point
  int32_t y;
  uint32_t nonClient;  // nonzero: the point lies in the non-client area
  uint32_t wide;       // nonzero: the names are UTF-16, else in the sender's ANSI code page
};
constexpr size_t kDropFilesRecordSize = 20;
static_assert(sizeof(DropFilesRecord) == kDropFilesRecordSize, "five 32-bit fields, as the block spells them");

// The header at the reader's position; none when the bytes end first.
std::optional<DropFilesRecord> ReadDropFilesRecord(ByteReader& reader);

// The names of a block. UTF-16 names come as they are; ANSI names come as their bytes, since only the
// platform knows the code page to read them in.
struct DroppedFileNames {
  bool wide = false;
  std::vector<std::u16string> wideNames;
  std::vector<std::string> ansiNames;
};

// None when the block is not a sound list: the names must start after the header, inside the block, and end
// with an empty name before the block does.
std::optional<DroppedFileNames> ReadDroppedFileNames(const uint8_t* block, size_t size);
