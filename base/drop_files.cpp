/*
 * Parses a DROPFILES block from raw bytes. The header is read through ByteReader, and then the
 * zero-ended names are read from the header's offset as 16-bit or 8-bit units, chosen by the wide
 * flag. A read the reader reports as failed makes the whole result none.
 */
#include "drop_files.h"

#include "byte_reader.h"

namespace {

// Names of one kind of unit, up to the empty one; false when the block ends before it.
template <typename Text, typename ReadUnit>
bool ReadNames(ByteReader& reader, ReadUnit readUnit, std::vector<Text>& names) {
  Text name;
  for (;;) {
    const auto unit = readUnit(reader);
    if (!reader.ok()) return false;
    // A zero after some characters ends a name, and a zero with nothing before it ends the list.
    // For example, "a\0\0" gives one name, and a block whose names start with a zero gives none.
    if (unit != 0) {
      name.push_back(static_cast<typename Text::value_type>(unit));
    } else if (name.empty()) {
      return true;
    } else {
      names.push_back(std::move(name));
      name.clear();
    }
  }
}

}  // namespace

std::optional<DropFilesRecord> ReadDropFilesRecord(ByteReader& reader) {
  DropFilesRecord record;
  record.namesOffset = reader.U32();
  record.x = static_cast<int32_t>(reader.U32());
  record.y = static_cast<int32_t>(reader.U32());
  record.nonClient = reader.U32();
  record.wide = reader.U32();
  if (!reader.ok()) return std::nullopt;
  return record;
}

std::optional<DroppedFileNames> ReadDroppedFileNames(const uint8_t* block, size_t size) {
  ByteReader reader(block, size);
  const std::optional<DropFilesRecord> record = ReadDropFilesRecord(reader);
  if (!record || record->namesOffset < kDropFilesRecordSize || record->namesOffset >= size) return std::nullopt;
  reader.Seek(record->namesOffset);
  DroppedFileNames list;
  list.wide = record->wide != 0;
  const bool whole = list.wide ? ReadNames(reader, [](ByteReader& r) { return r.U16(); }, list.wideNames)
                               : ReadNames(reader, [](ByteReader& r) { return r.U8(); }, list.ansiNames);
  if (!whole) return std::nullopt;
  return list;
}
