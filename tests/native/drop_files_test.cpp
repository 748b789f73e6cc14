/*
 * Tests the reading of a dropped-file block. DropList writes the 20-byte header and a list of
 * zero-ended names, and Read passes those bytes to ReadDroppedFileNames. The tests check that
 * names come back as single bytes or as UTF-16 units as the header's wide flag says. They also
 * check that each header field is read from its place, and that every list whose closing empty
 * name does not end inside the block is refused.
 */
#include "drop_files.h"

#include <gtest/gtest.h>

#include "byte_reader.h"
#include "icon_builders.h"

namespace {

// A drop list as the shell builds it: the 20-byte header, the names each ending with a zero, then an empty
// name. Names are given as their code units; `unit` is 1 for ANSI and 2 for UTF-16.
Bytes DropList(const std::vector<std::u16string>& names, bool wide, uint32_t namesOffset = 20) {
  Bytes out;
  // The first field is the offset of the names from the block's start; the default of 20 puts them
  // right after the header.
  PutU32(out, namesOffset);
  PutU32(out, 7);  // the drop point
  PutU32(out, 9);
  // Non-client flag 0; the fifth field is the wide flag that picks UTF-16 names.
  PutU32(out, 0);
  PutU32(out, wide ? 1 : 0);
  // Fills any gap between the header and namesOffset with 0xCC, so the reader must jump to the
  // offset rather than read on from byte 20.
  out.resize(namesOffset, 0xCC);
  auto put = [&](char16_t unit) {
    if (wide) {
      PutU16(out, unit);
    } else {
      out.push_back(static_cast<uint8_t>(unit));
    }
  };
  for (const std::u16string& name : names) {
    for (char16_t unit : name) put(unit);
    put(0);
  }
  // The closing empty name: one more zero unit after the last name's own zero, so a list with no
  // names is a single zero unit.
  put(0);
  return out;
}

std::optional<DroppedFileNames> Read(const Bytes& bytes) { return ReadDroppedFileNames(bytes.data(), bytes.size()); }

TEST(DropFiles, ReadsTheNamesOfSoundLists) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<std::u16string> wide;
    std::vector<std::string> ansi;
  };
  // Longer than 260 characters, so names must not be cut to that length.
  const std::u16string longName = u"C:\\" + std::u16string(300, u'n') + u".dll";
  const Case cases[] = {
      {"ANSI names", DropList({u"C:\\a.dll", u"C:\\b.exe"}, false), {}, {"C:\\a.dll", "C:\\b.exe"}},
      {"ANSI double-byte names stay bytes", DropList({u"C:\\\xCD\xBC.ico"}, false), {}, {"C:\\\xCD\xBC.ico"}},
      // U+4E00 has a zero low byte, U+0100 a zero high byte: neither ends a UTF-16 name.
      {"UTF-16 names of any script", DropList({u"C:\\\u56FE\u6807.dll", u"D:\\\u4E00\u0100"}, true),
       {u"C:\\\u56FE\u6807.dll", u"D:\\\u4E00\u0100"}, {}},
      {"a name longer than 260 characters", DropList({longName}, true), {longName}, {}},
      {"no names", DropList({}, false), {}, {}},
      {"no names in a UTF-16 list", DropList({}, true), {}, {}},
      {"names after a gap", DropList({u"C:\\a.dll"}, false, 32), {}, {"C:\\a.dll"}},
      {"UTF-16 names at an odd offset", DropList({u"C:\\a"}, true, 21), {u"C:\\a"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto list = Read(c.bytes);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->wideNames, c.wide);
    EXPECT_EQ(list->ansiNames, c.ansi);
  }
}

TEST(DropFiles, ReadsTheHeaderFieldsInTheirPlaces) {
  Bytes bytes = DropList({u"C:\\a"}, true);
  PutU32(bytes, 0);  // room to spare: the header is read from the front
  bytes[4] = 0xFE, bytes[5] = 0xFF, bytes[6] = 0xFF, bytes[7] = 0xFF;  // x = -2
  bytes[12] = 1;
  ByteReader reader(bytes.data(), bytes.size());
  const auto record = ReadDropFilesRecord(reader);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->namesOffset, 20u);
  EXPECT_EQ(record->x, -2);
  EXPECT_EQ(record->y, 9);
  EXPECT_EQ(record->nonClient, 1u);
  EXPECT_EQ(record->wide, 1u);
  // Reading the record takes exactly the 20 header bytes, even with spare bytes after the block.
  EXPECT_EQ(reader.position(), 20u);
}

TEST(DropFiles, RefusesListsThatDoNotEndInsideTheBlock) {
  const Bytes ansi = DropList({u"C:\\a.dll"}, false);
  const Bytes wide = DropList({u"C:\\a.dll"}, true);
  auto withOffset = [](Bytes bytes, uint32_t offset) {
    // Rewrites the little-endian names offset held in the first four bytes.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(offset >> (8 * i));
    return bytes;
  };
  auto cut = [](Bytes bytes, size_t count) {
    // Cuts bytes from the end: for ANSI one byte removes the closing empty name and two also the
    // last name's zero; for UTF-16 one byte splits the closing zero unit.
    bytes.resize(bytes.size() - count);
    return bytes;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"nothing", {}},
      {"a header cut short", Bytes(ansi.begin(), ansi.begin() + 19)},
      {"a header and nothing after it", Bytes(ansi.begin(), ansi.begin() + 20)},
      {"names inside the header", withOffset(ansi, 19)},
      {"names from the block's start", withOffset(ansi, 0)},
      {"names starting at the block's end", withOffset(ansi, static_cast<uint32_t>(ansi.size()))},
      {"names starting past the block", withOffset(ansi, 0xFFFFFFF0u)},
      {"no empty name after the last", cut(ansi, 1)},
      {"the last name unterminated", cut(ansi, 2)},
      {"UTF-16: half the closing zero", cut(wide, 1)},
      {"UTF-16: no empty name after the last", cut(wide, 2)},
      {"UTF-16: a list of one byte", withOffset(wide, static_cast<uint32_t>(wide.size() - 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Read(c.bytes));
  }
}

}  // namespace
