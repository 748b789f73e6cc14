/*
 * Checks DirectoryOfPath against a table of paths: each keeps only what comes before its last
 * backslash, and a path with no backslash, or an empty one, gives an empty string.
 */
#include "directory_of_path.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectoryOfPath, CutsAtTheLastSeparator) {
  struct Case {
    const char* what;
    const wchar_t* path;
    const wchar_t* directory;
  };
  const Case cases[] = {
      {"ordinary folder", L"C:\\Tools\\ZartivICO.exe", L"C:\\Tools"},
      {"root of a drive keeps no separator", L"C:\\tool.exe", L"C:"},
      {"no backslash at all", L"tool.exe", L""},
      {"empty path", L"", L""},
      {"network share", L"\\\\host\\share\\ZartivICO.exe", L"\\\\host\\share"},
      {"a character whose GBK form ends in 0x5C", L"C:\\\u5DE5\u6DFA\\\u6DFA.exe", L"C:\\\u5DE5\u6DFA"},
      {"names outside GBK", L"C:\\\uD55C\uAD6D\uC5B4 \U0001F600\\a.exe", L"C:\\\uD55C\uAD6D\uC5B4 \U0001F600"},
      {"a long path", L"\\\\?\\C:\\a\\b.exe", L"\\\\?\\C:\\a"},
  };
  for (const Case& c : cases) {
    // Tags any failure with its case's label, so one loop over the table still shows which path
    // went wrong.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DirectoryOfPath(c.path), c.directory);
  }
}

}  // namespace
