/*
 * Checks FirstArgument against a table of whole command lines, each with the argument expected
 * after the program name. The cases cover blanks, quoting, backslash runs before quotes, unclosed
 * quotes and non-Latin scripts.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

// The expected splits follow the rules documented for the platform's C runtime, case by case.
TEST(FirstArgument, SplitsAndUnquotesByTheRuntimesRules) {
  // The field what labels the case in a failure message, since the wide strings do not print
  // readably.
  struct Case {
    const char* what;
    const wchar_t* commandLine;
    const wchar_t* argument;
  };
  // The program name is cut at its closing quote with backslashes taken as plain, while the
  // argument uses the backslash rule. For example, three backslashes and a quote are 2n+1 with n =
  // 1, which gives one backslash and a literal quote, so a\"b. Two backslashes before a closing
  // quote give one backslash, which keeps a folder's trailing separator.
  const Case cases[] = {
      {"no argument", L"ZartivICO.exe", L""},
      {"empty line", L"", L""},
      {"blanks only after the name", L"ZartivICO.exe  \t ", L""},
      {"plain argument", L"ZartivICO.exe C:\\a.ico", L"C:\\a.ico"},
      {"only the first of several", L"ZartivICO.exe a.ico b.ico", L"a.ico"},
      {"tabs and runs of blanks between", L"ZartivICO.exe \t  a.ico", L"a.ico"},
      {"quoted, with spaces", L"ZartivICO.exe \"C:\\My Icons\\a b.ico\"", L"C:\\My Icons\\a b.ico"},
      {"quotes in the middle of an argument", L"x.exe C:\"\\My Icons\"\\a.ico next", L"C:\\My Icons\\a.ico"},
      {"unclosed quote runs to the end", L"x.exe \"C:\\a b.ico", L"C:\\a b.ico"},
      {"empty quoted argument", L"x.exe \"\" b.ico", L""},
      {"quoted program name with spaces", L"\"C:\\Program Files\\Z\\ZartivICO.exe\" a.ico", L"a.ico"},
      {"quoted program name glued to the argument", L"\"C:\\Z\\ZartivICO.exe\"a.ico", L"a.ico"},
      {"backslashes in the program name are plain", L"\"C:\\Z\\\" a.ico", L"a.ico"},
      {"unclosed quote in the program name swallows all", L"\"C:\\Z\\ZartivICO.exe a.ico", L""},
      {"a folder's trailing backslash before the closing quote", L"x.exe \"C:\\My Icons\\\\\"", L"C:\\My Icons\\"},
      {"odd backslashes make a plain quote", L"x.exe a\\\"b", L"a\"b"},
      {"three backslashes and a quote", L"x.exe a\\\\\\\"b", L"a\\\"b"},
      {"backslashes not before a quote are plain", L"x.exe \\\\server\\share\\a.ico", L"\\\\server\\share\\a.ico"},
      {"two quotes inside quotes are one", L"x.exe \"a\"\"b c\"", L"a\"b c"},
      {"a trailing backslash run", L"x.exe C:\\a\\\\", L"C:\\a\\\\"},
      {"names in any script", L"x.exe \"C:\\\u0395\u03BB\u03BB\u03AC\u03B4\u03B1 \u0414\u043E\u043C\\\u5DE5.ico\"",
       L"C:\\\u0395\u03BB\u03BB\u03AC\u03B4\u03B1 \u0414\u043E\u043C\\\u5DE5.ico"},
  };
  // Each case runs on its own under its trace, so one failing split does not hide the rest.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FirstArgument(c.commandLine), c.argument);
  }
}

}  // namespace
