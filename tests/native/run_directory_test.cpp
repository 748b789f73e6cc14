/*
 * Checks DirectoryOfPath against a table of paths, passing it a predicate that says which bytes
 * open a two-byte character. The expected directory ends before the last backslash that is not the
 * second byte of such a pair, and is empty when there is none.
 */
#include "run_directory.h"

#include <gtest/gtest.h>

namespace {

// Lead bytes of code page 936 (GBK).
bool IsGbkLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

struct Case {
  const char* what;
  const char* path;
  const char* directory;
};

// "\x81\x5C" is one GBK character whose second byte is a backslash.
const Case kCases[] = {
    {"ordinary folder", "C:\\Tools\\ZartivICO.exe", "C:\\Tools"},
    {"root of a drive keeps no separator", "C:\\tool.exe", "C:"},
    {"no backslash at all", "tool.exe", ""},
    {"empty path", "", ""},
    {"network share", "\\\\host\\share\\ZartivICO.exe", "\\\\host\\share"},
    {"trail byte 0x5C inside the file name", "C:\\dir\\a\x81\x5C.exe", "C:\\dir"},
    {"trail byte 0x5C ending a folder name", "C:\\\xB9\xA4\x81\x5C\\a.exe", "C:\\\xB9\xA4\x81\x5C"},
    {"trail byte 0x5C as the last byte", "C:\\dir\\\x81\x5C", "C:\\dir"},
    {"lead byte cut off at the end", "C:\\dir\\\x81", "C:\\dir"},
    {"lead byte cut off right before a separator is read as a pair", "C:\\dir\x81\\x", "C:"},
};

// SCOPED_TRACE puts the case's description on any failure, so one loop can report exactly which
// entry broke.
TEST(DirectoryOfPath, CutsAtTheLastRealSeparator) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DirectoryOfPath(c.path, IsGbkLeadByte), c.directory);
  }
}

// With a predicate that calls no byte a lead byte, the 0x5C after 0x81 counts as a separator, so
// the cut falls inside what GBK reads as one character.
TEST(DirectoryOfPath, SingleByteCodePageTakesEveryBackslash) {
  auto never = [](unsigned char) { return false; };
  EXPECT_EQ(DirectoryOfPath("C:\\dir\\a\x81\x5C.exe", never), "C:\\dir\\a\x81");
}

}  // namespace
