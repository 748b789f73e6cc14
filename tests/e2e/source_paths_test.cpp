// Files and folders as users have them, through the real program: names in any script, paths longer than
// MAX_PATH, and modules under endings that name no kind.
#include "program_fixture.h"
#include "test_paths.h"

namespace {

// Hangul, ñ and an emoji: none of them can be spelled in GBK, the program's ANSI code page here.
const std::wstring kForeignName = L"\uD55C\uAD6D\uC5B4 \u00F1 \U0001F600";

bool CopyWide(const std::string& from, const std::wstring& to) {
  return CopyFileW(Wide(from).c_str(), (L"\\\\?\\" + to).c_str(), FALSE) != FALSE;
}

bool ExistsWide(const std::wstring& path) {
  return GetFileAttributesW((L"\\\\?\\" + path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

using SourcePathTest = ProgramTest;

TEST_F(SourcePathTest, DroppedNamesOfAnyScriptAndLengthAreShownAndExtracted) {
  ScratchDir elsewhere;
  const std::wstring deep = MakeDeepFolder(Wide(elsewhere.path()), 300, L'\u00E9');
  ASSERT_FALSE(deep.empty());
  struct Case {
    const char* what;
    std::wstring source;
    std::string copyOf;
    int icons;
  };
  const Case cases[] = {
      {"a module named outside the code page", Wide(elsewhere.path()) + L"\\" + kForeignName + L".dll",
       Fixture("groups.dll"), 3},
      {"an icon file named outside the code page", Wide(elsewhere.path()) + L"\\" + kForeignName + L".ico",
       Fixture("expected_groups_2.ico"), 1},
      {"a module whose path is longer than MAX_PATH", deep + L"\\groups.dll", Fixture("groups.dll"), 3},
      {"a resource-only module (.mun)", Wide(Fixture("resources.mun")), "", 3},
      {"the same as a control-panel module (.cpl)", Wide(Fixture("resources.cpl")), "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.copyOf.empty()) {
      ASSERT_TRUE(CopyWide(c.copyOf, c.source));
    }
    ASSERT_EQ(RunCommand(kDeleteButtonId), kDeleteSucceeded);
    ASSERT_TRUE(DropWideFiles({c.source}).Accepted());
    EXPECT_EQ(EditWideText(), c.source) << "the box shows the name itself";
    EXPECT_EQ(RunCommand(kExtractButtonId), kExtractSucceeded);
    for (int n = 1; n <= 3; ++n) {
      const std::string expected = c.icons == 1 ? "expected_groups_2.ico" : "expected_groups_" + std::to_string(n) + ".ico";
      if (n <= c.icons) {
        EXPECT_EQ(ReadWholeFile(InFolder(std::to_string(n) + ".ico")), ReadWholeFile(Fixture(expected))) << n;
      } else {
        EXPECT_FALSE(FileExists(InFolder(std::to_string(n) + ".ico"))) << n;
      }
    }
  }
}

TEST_F(SourcePathTest, ANameEndingInADotOrASpaceIsReadByExactlyThatName) {
  // Three icon files whose names differ only in what the Win32 path rules strip from a name's end, each of
  // another icon: the 1.ico written tells which was read. The last case is a name of which no file exists.
  ScratchDir elsewhere;
  const std::wstring folder = Wide(elsewhere.path());
  ASSERT_TRUE(CopyWide(Fixture("expected_groups_1.ico"), folder + L"\\t.ico"));
  ASSERT_TRUE(CopyWide(Fixture("expected_groups_2.ico"), folder + L"\\t.ico "));
  ASSERT_TRUE(CopyWide(Fixture("expected_groups_3.ico"), folder + L"\\t.ico."));
  const std::pair<std::wstring, std::string> cases[] = {
      {folder + L"\\t.ico ", "expected_groups_2.ico"},
      {folder + L"\\t.ico.", "expected_groups_3.ico"},
      {folder + L"\\t.ico", "expected_groups_1.ico"},
      {folder + L"\\t.ico. ", ""},
  };
  // 提取成功 and 提取失败：未找到可提取的图标, in GBK.
  const std::string succeeded = "\xCC\xE1\xC8\xA1\xB3\xC9\xB9\xA6";
  const std::string foundNothing =
      "\xCC\xE1\xC8\xA1\xCA\xA7\xB0\xDC\xA3\xBA\xCE\xB4\xD5\xD2\xB5\xBD\xBF\xC9\xCC\xE1\xC8\xA1\xB5\xC4\xCD\xBC\xB1\xEA";
  for (const auto& [source, expected] : cases) {
    SCOPED_TRACE(AnsiOf(source) + "|");
    ASSERT_TRUE(DropWideFiles({source}).Accepted());
    EXPECT_EQ(EditWideText(), source);
    EXPECT_EQ(RunCommand(kExtractButtonId), expected.empty() ? foundNothing : succeeded);
    if (!expected.empty()) {
      EXPECT_EQ(ReadWholeFile(InFolder("1.ico")), ReadWholeFile(Fixture(expected)));
    }
  }
}

// The program copied into a folder whose name the ANSI code page cannot spell.
class ForeignFolderTest : public ProgramTest {
 protected:
  std::wstring ProgramFolder() const override {
    const std::wstring folder = Wide(scratch_.path()) + L"\\" + kForeignName;
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
  }
};

TEST_F(ForeignFolderTest, StartsSkinnedAndKeepsItsIconsBesideItself) {
  const std::wstring folder = ProgramFolder();
  EXPECT_TRUE(ExistsWide(folder + L"\\ZartivSkin.dll")) << "the skin library is deployed beside the program";
  ASSERT_TRUE(DropFiles({Fixture("groups.dll")}).Accepted());
  EXPECT_EQ(RunCommand(kExtractButtonId), kExtractSucceeded);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(ReadWholeFile(folder + L"\\" + std::to_wstring(n) + L".ico"),
              ReadWholeFile(Fixture("expected_groups_" + std::to_string(n) + ".ico")))
        << n;
  }
  EXPECT_FALSE(FileExists(InFolder("1.ico"))) << "nothing lands in the folder above";
  EXPECT_EQ(RunCommand(kDeleteButtonId), kDeleteSucceeded);
  for (int n = 1; n <= 3; ++n) EXPECT_FALSE(ExistsWide(folder + L"\\" + std::to_wstring(n) + L".ico")) << n;
}

}  // namespace
