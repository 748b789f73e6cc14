// 提取 and 删除 clicked by the user: the files that appear and vanish beside the program, and the box that follows.
#include <optional>
#include <set>

#include "icons_win.h"
#include "ne_builder.h"
#include "program_fixture.h"
#include "read_only_mount.h"
#include "test_paths.h"

namespace {

using BatchCommandTest = ProgramTest;

// Box texts as the user reads them, in GBK: 提取成功, 提取失败：部分图标无法读取, 提取失败：未找到可提取的图标.
const std::string kSucceededText = "\xCC\xE1\xC8\xA1\xB3\xC9\xB9\xA6";
const std::string kSomeUnreadableText =
    "\xCC\xE1\xC8\xA1\xCA\xA7\xB0\xDC\xA3\xBA\xB2\xBF\xB7\xD6\xCD\xBC\xB1\xEA\xCE\xDE\xB7\xA8\xB6\xC1\xC8\xA1";
const std::string kFoundNothingText =
    "\xCC\xE1\xC8\xA1\xCA\xA7\xB0\xDC\xA3\xBA\xCE\xB4\xD5\xD2\xB5\xBD\xBF\xC9\xCC\xE1\xC8\xA1\xB5\xC4\xCD\xBC\xB1\xEA";

std::string IconName(int n) { return std::to_string(n) + ".ico"; }

// The names of the .ico files in a folder.
std::set<std::string> IconFilesIn(const std::string& folder) {
  std::set<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*.ico").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return names;
}

TEST_F(BatchCommandTest, ExtractTakesNoClickBeforeADropAndDeleteSucceedsWithNothingToDelete) {
  // Had the greyed 提取 taken the click, its own box would come first.
  Click(kExtractButtonId);
  EXPECT_EQ(RunCommand(kDeleteButtonId), kDeleteSucceeded);
  EXPECT_TRUE(IconFilesIn(scratch_.path()).empty());
}

TEST_F(BatchCommandTest, ExtractWritesOneIconFileForEachGroupAndClearsTheNumbersItDidNotWrite) {
  // A file of a number beyond the module's groups, left by an earlier extraction, goes: no file of an earlier
  // source stands beside the box that calls this one's extraction a success.
  ASSERT_TRUE(WriteWholeFile(InFolder("4.ico"), {'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  ASSERT_TRUE(WriteWholeFile(InFolder("101.ico"), {'k'}));
  ASSERT_TRUE(DropFiles({Fixture("groups.dll")}).Accepted());
  ASSERT_TRUE(IsEnabled(kExtractButtonId));

  EXPECT_EQ(RunCommand(kExtractButtonId), kSucceededText);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(ReadWholeFile(InFolder(IconName(n))), ReadWholeFile(Fixture("expected_groups_" + std::to_string(n) + ".ico")))
        << IconName(n);
  EXPECT_EQ(IconFilesIn(scratch_.path()), (std::set<std::string>{"1.ico", "2.ico", "3.ico", "101.ico"}));

  // An icon file holds one icon: it becomes 1.ico, and the module's 2.ico and 3.ico go.
  ASSERT_TRUE(DropFiles({Fixture("expected_groups_3.ico")}).Accepted());
  EXPECT_EQ(RunCommand(kExtractButtonId), kSucceededText);
  EXPECT_EQ(ReadWholeFile(InFolder("1.ico")), ReadWholeFile(Fixture("expected_groups_3.ico")));
  EXPECT_EQ(IconFilesIn(scratch_.path()), (std::set<std::string>{"1.ico", "101.ico"}));
  EXPECT_EQ(ReadWholeFile(InFolder("101.ico")), std::vector<uint8_t>{'k'}) << "not a number of 1 to 100";
}

TEST_F(BatchCommandTest, ExtractWritesTheIconsOfA16BitIconLibrary) {
  // Groups named by text come first, in order of name, then those numbered, in order of number.
  NeLibrary library;
  library.alignShift = 9;
  const int shapes[][2] = {{16, 1}, {32, 4}, {32, 8}, {48, 32}};
  for (uint16_t id = 1; id <= 4; ++id)
    library.icons.push_back({id, MakeDib(shapes[id - 1][0], shapes[id - 1][0], shapes[id - 1][1], 0, uint8_t(id))});
  library.groups = {{"ZETA", 0, {1, 2}, {}}, {"", 5, {3}, {}}, {"ALPHA", 0, {4}, {}}, {"", 2, {2, 3, 4}, {}}};
  const std::vector<std::vector<uint16_t>> expected = {{4}, {1, 2}, {2, 3, 4}, {3}};
  ScratchDir source;
  ASSERT_TRUE(WriteWholeFile(source / "library.icl", MakeNeLibrary(library)));

  ASSERT_TRUE(DropFiles({source / "library.icl"}).Accepted());
  EXPECT_EQ(RunCommand(kExtractButtonId), kExtractSucceeded);
  for (size_t n = 1; n <= expected.size(); ++n) {
    std::vector<Bytes> images;
    for (uint16_t id : expected[n - 1]) images.push_back(library.icons[id - 1].image);
    EXPECT_EQ(ReadWholeFile(InFolder(IconName(static_cast<int>(n)))), ExpectedIconFileOfBitmaps(images)) << n;
  }
  EXPECT_EQ(IconFilesIn(scratch_.path()).size(), expected.size());
}

TEST_F(BatchCommandTest, ExtractStopsAfterAHundredIconsOfALargeModule) {
  // Wine's shell32.dll holds far more than a hundred icon groups.
  ASSERT_TRUE(DropFiles({Fixture("real\\shell32.dll")}).Accepted());
  EXPECT_EQ(RunCommand(kExtractButtonId), kExtractSucceeded);

  std::set<std::string> expected;
  for (int n = 1; n <= 100; ++n) {
    expected.insert(IconName(n));
    const std::optional<IconSet> icon = ReadIconFile(Wide(InFolder(IconName(n))));
    ASSERT_TRUE(icon.has_value()) << IconName(n) << " is not a readable icon file";
    EXPECT_FALSE(icon->images.empty()) << IconName(n);
  }
  EXPECT_EQ(IconFilesIn(scratch_.path()), expected);
}

TEST_F(BatchCommandTest, ExtractSaysSoWhenTheSourceHoldsNoIconsAndReadsTheBoxAnewEachTime) {
  ScratchDir elsewhere;
  const std::string notes = elsewhere / "notes.txt";
  const std::string notAModule = elsewhere / "not_a_module.dll";
  ASSERT_TRUE(WriteWholeFile(notes, {'h', 'i'}));
  ASSERT_TRUE(WriteWholeFile(notAModule, std::vector<uint8_t>(512, 'M')));
  struct Case {
    const char* what;
    std::vector<std::string> dropped;
    const char* box;
    size_t filesAfter;
  };
  // One user session: each click extracts from what the box holds at that moment.
  const Case cases[] = {
      {"a module without icon groups", {Fixture("no_icons.dll")}, kExtractFoundNothing, 0},
      {"a text file", {notes}, kExtractFoundNothing, 0},
      {"a folder", {elsewhere.path()}, kExtractFoundNothing, 0},
      {"a file named .dll that is no module", {notAModule}, kExtractFoundNothing, 0},
      {"a path longer than MAX_PATH", {"C:\\" + std::string(300, 'x') + ".dll"}, kExtractFoundNothing, 0},
      {"several files, whose list ends in CR LF", {Fixture("groups.dll"), Fixture("groups.exe")}, kExtractFoundNothing, 0},
      {"then a module with icons", {Fixture("groups.exe")}, kExtractSucceeded, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(DropFiles(c.dropped).Accepted());
    EXPECT_EQ(RunCommand(kExtractButtonId), c.box);
    EXPECT_EQ(IconFilesIn(scratch_.path()).size(), c.filesAfter);
  }
}

TEST_F(BatchCommandTest, ExtractSaysSoWhenAnIconFileCannotBeWritten) {
  // A folder in the way of 2.ico: that one file cannot be written, the others still are.
  ASSERT_TRUE(CreateDirectoryA(InFolder("2.ico").c_str(), nullptr));
  ASSERT_TRUE(DropFiles({Fixture("groups.dll")}).Accepted());
  EXPECT_EQ(RunCommand(kExtractButtonId), kExtractWriteFailed);
  EXPECT_EQ(ReadWholeFile(InFolder("1.ico")), ReadWholeFile(Fixture("expected_groups_1.ico")));
  EXPECT_EQ(ReadWholeFile(InFolder("3.ico")), ReadWholeFile(Fixture("expected_groups_3.ico")));
}

TEST_F(BatchCommandTest, ExtractSaysSoWhenAnIconCannotBeReadAndWritesNothingForAnIconWithoutImages) {
  // Group 2 of missing_icon.dll names an image that the module lacks. Group 1 is written; the 2.ico of an
  // earlier extraction goes, as 删除 would take it, and the box does not call that a success.
  ASSERT_TRUE(WriteWholeFile(InFolder("2.ico"), {'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
  ASSERT_TRUE(DropFiles({Fixture("missing_icon.dll")}).Accepted());
  EXPECT_EQ(RunCommand(kExtractButtonId), kSomeUnreadableText);
  EXPECT_EQ(ReadWholeFile(InFolder("1.ico")), ReadWholeFile(Fixture("expected_missing_1.ico")));
  EXPECT_EQ(IconFilesIn(scratch_.path()), (std::set<std::string>{"1.ico"}));

  // An icon without images is no icon, nor is a PNG image named like an icon file: nothing is written, and a
  // click that writes nothing leaves every file as it was.
  ScratchDir elsewhere;
  const std::string noImages = elsewhere / "no_images.ico", png = elsewhere / "favicon.ico";
  ASSERT_TRUE(WriteWholeFile(noImages, {0, 0, 1, 0, 0, 0}));
  ASSERT_TRUE(WriteWholeFile(png, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                   0, 0, 0, 16, 0, 0, 0, 16, 8, 6, 0, 0, 0}));
  for (const std::string& source : {noImages, png, Fixture("empty_group.dll")}) {
    SCOPED_TRACE(source);
    ASSERT_TRUE(DropFiles({source}).Accepted());
    EXPECT_EQ(RunCommand(kExtractButtonId), kFoundNothingText);
    EXPECT_EQ(ReadWholeFile(InFolder("1.ico")), ReadWholeFile(Fixture("expected_missing_1.ico")));
    EXPECT_EQ(IconFilesIn(scratch_.path()), (std::set<std::string>{"1.ico"}));
  }
}

TEST_F(BatchCommandTest, InAReadOnlyFolderNeitherCommandClaimsSuccess) {
  // Under Wine a delete on a read-only mount reports success and the file stays.
  for (int n = 1; n <= 3; ++n) ASSERT_TRUE(WriteWholeFile(InFolder(IconName(n)), {static_cast<uint8_t>(n)}));
  std::optional<ReadOnlyMount> readOnly(std::in_place, scratch_.path());
  ASSERT_TRUE(readOnly->mounted()) << "a read-only bind mount needs root";
  ASSERT_TRUE(DropFiles({Fixture("groups.dll")}).Accepted());
  EXPECT_EQ(RunCommand(kExtractButtonId), kExtractWriteFailed);
  EXPECT_EQ(RunCommand(kDeleteButtonId), kDeleteSomeStayed);
  for (int n = 1; n <= 3; ++n)
    EXPECT_EQ(ReadWholeFile(InFolder(IconName(n))), std::vector<uint8_t>{static_cast<uint8_t>(n)}) << IconName(n);
  // The program leaves the folder before the mount goes.
  PostMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(program_->WaitForExit(), 0u);
  readOnly.reset();
  DeleteFileA(InFolder("1.ico").c_str());
  EXPECT_FALSE(FileExists(InFolder("1.ico"))) << "the folder is writable again";
}

// The program renamed with a character whose second GBK byte is the code of a backslash (淺 is 9C 5C):
// the folder that holds it is still where the icon files go.
class RenamedProgramTest : public ProgramTest {
  std::string ProgramName() const override { return "提取淺.exe"; }
};

TEST_F(RenamedProgramTest, ExtractAndDeleteWorkBesideTheProgram) {
  ASSERT_TRUE(DropFiles({Fixture("groups.dll")}).Accepted());
  EXPECT_EQ(RunCommand(kExtractButtonId), kExtractSucceeded);
  EXPECT_EQ(IconFilesIn(scratch_.path()), (std::set<std::string>{"1.ico", "2.ico", "3.ico"}));
  EXPECT_EQ(RunCommand(kDeleteButtonId), kDeleteSucceeded);
  EXPECT_TRUE(IconFilesIn(scratch_.path()).empty());
}

TEST_F(BatchCommandTest, DeleteRemovesExactlyTheHundredNumberedIconFiles) {
  for (int n = 1; n <= 100; ++n) ASSERT_TRUE(WriteWholeFile(InFolder(IconName(n)), {1}));
  const char* keep[] = {"0.ico", "01.ico", "101.ico", "1.ico.bak", "other.txt"};
  for (const char* name : keep) ASSERT_TRUE(WriteWholeFile(InFolder(name), {'k'}));

  EXPECT_EQ(RunCommand(kDeleteButtonId), kDeleteSucceeded);
  for (int n = 1; n <= 100; ++n) EXPECT_FALSE(FileExists(InFolder(IconName(n)))) << IconName(n);
  for (const char* name : keep) EXPECT_EQ(ReadWholeFile(InFolder(name)), std::vector<uint8_t>{'k'}) << name;
}

TEST_F(BatchCommandTest, DeleteSaysSoWhenAFileCannotBeDeletedAndStillDeletesTheOthers) {
  for (int n = 1; n <= 5; ++n) ASSERT_TRUE(WriteWholeFile(InFolder(IconName(n)), {1}));
  ASSERT_TRUE(SetFileAttributesA(InFolder("3.ico").c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_EQ(RunCommand(kDeleteButtonId), kDeleteSomeStayed);
  EXPECT_EQ(IconFilesIn(scratch_.path()), std::set<std::string>{"3.ico"});
}

}  // namespace
