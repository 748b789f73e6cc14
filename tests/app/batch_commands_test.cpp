// The two batch commands against a scratch run directory, reading kSourceBoxId of the real MainWindow.
#include "batch_commands.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "expected_box_texts.h"
#include "win_test_support.h"

namespace {

using FileBytes = std::vector<uint8_t>;

class BatchCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    GetCurrentDirectoryA(MAX_PATH, previousDirectory_);
    FixRunDirectoryFrom(Wide(dir_ / "ZartivICO.exe"));
  }
  void TearDown() override {
    SetCurrentDirectoryA(previousDirectory_);  // the scratch folder cannot go while it is current
    for (int n = 1; n <= 100; ++n) SetFileAttributesA(Icon(n).c_str(), FILE_ATTRIBUTE_NORMAL);
    MainWindowTest::TearDown();
  }

  std::string Icon(int number) const { return dir_ / (std::to_string(number) + ".ico"); }
  std::vector<int> Written() const {
    std::vector<int> numbers;
    for (int n = 1; n <= 100; ++n) {
      if (FileExists(Icon(n))) numbers.push_back(n);
    }
    return numbers;
  }
  // The one box the command showed, checked for its caption and style; its text.
  std::string OnlyBox() {
    EXPECT_EQ(seams_.boxes.size(), 1u);
    if (seams_.boxes.empty()) return std::string();
    const SeamRecorder::Box box = seams_.boxes.back();
    seams_.boxes.clear();
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.caption, kInfoBoxCaption);
    EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_TASKMODAL));
    return box.text;
  }

  ScratchDir dir_;
  char previousDirectory_[MAX_PATH] = {};
};

TEST_F(BatchCommandsTest, RunDirectoryIsTheProgramsFolderAndCurrent) {
  EXPECT_EQ(RunDirectory(), Wide(dir_.path()));
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(std::string(current), dir_.path());

  FixRunDirectoryFrom(L"C:\\tool.exe");
  EXPECT_EQ(RunDirectory(), L"C:");
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(std::string(current), "C:\\") << "the root, not the drive's last current folder";
}

TEST_F(BatchCommandsTest, ThreeGroupsWriteThreeFilesAndSucceed) {
  MainWindow().WriteText(kSourceBoxId, TestData("groups.dll").c_str());
  ExtractFromSourceBox();
  EXPECT_EQ(Written(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ReadWholeFile(Icon(1)), ReadWholeFile(TestData("expected_groups_1.ico")));
  EXPECT_EQ(OnlyBox(), kExtractSucceeded);
}

TEST_F(BatchCommandsTest, SourcesWithoutIconsWriteNothingAndSayNoIconWasFound) {
  ScratchDir other;
  const std::string textFile = other / "readme.txt";
  WriteWholeFile(textFile, {'h', 'i'});
  const std::string noImages = other / "no_images.ico";
  WriteWholeFile(noImages, {0, 0, 1, 0, 0, 0});
  const std::string sources[] = {
      TestData("no_icons.dll"),
      "",
      other.path(),  // a folder
      textFile,
      TestData("groups.dll") + "\r\n" + TestData("groups.exe") + "\r\n",  // several dropped files
      other / "missing.dll",
      other / "missing.ico",  // counts one icon, but there is none to read
      TestData("empty_group.dll"),  // its one group holds no image
      noImages,
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    MainWindow().WriteText(kSourceBoxId, source.c_str());
    ExtractFromSourceBox();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(OnlyBox(), kExtractFoundNothing);
  }
}

TEST_F(BatchCommandsTest, UnwritableOutputIsReportedNotCalledSuccess) {
  MainWindow().WriteText(kSourceBoxId, TestData("groups.dll").c_str());
  // 1.ico read-only, 2.ico a folder: both names stay as they were, 3.ico is still written.
  WriteWholeFile(Icon(1), {'o', 'l', 'd'});
  SetFileAttributesA(Icon(1).c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryA(Icon(2).c_str(), nullptr);
  ExtractFromSourceBox();
  EXPECT_EQ(OnlyBox(), kExtractWriteFailed);
  EXPECT_EQ(ReadWholeFile(Icon(1)), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_TRUE(GetFileAttributesA(Icon(2).c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(FileExists(Icon(3)));
  RemoveDirectoryA(Icon(2).c_str());
}

TEST_F(BatchCommandsTest, EachClickReadsTheTextOfThatMoment) {
  MainWindow().WriteText(kSourceBoxId, TestData("groups.dll").c_str());
  ExtractFromSourceBox();
  EXPECT_EQ(OnlyBox(), kExtractSucceeded);
  MainWindow().WriteText(kSourceBoxId, TestData("missing_icon.dll").c_str());
  ExtractFromSourceBox();
  // Group 1 of the second source is written; its group 2 names a missing image, and it has no group 3: the
  // first source's 2.ico and 3.ico go, and the box says that not everything could be read.
  EXPECT_EQ(OnlyBox(), kExtractSomeUnreadable);
  EXPECT_EQ(ReadWholeFile(Icon(1)), ReadWholeFile(TestData("expected_missing_1.ico")));
  EXPECT_EQ(Written(), (std::vector<int>{1}));
}

TEST_F(BatchCommandsTest, AClickThatWritesLeavesNoFileOfAnEarlierSourceBesideItsOwn) {
  // A file of a number beyond a module's three groups, then that module's icons; then an icon file, which holds
  // one icon.
  WriteWholeFile(Icon(100), {'x'});
  MainWindow().WriteText(kSourceBoxId, TestData("groups.dll").c_str());
  ExtractFromSourceBox();
  ASSERT_EQ(OnlyBox(), kExtractSucceeded);
  EXPECT_EQ(Written(), (std::vector<int>{1, 2, 3}));
  // Names beside them that are no numbered icon of 1 to 100 are never touched.
  const char* others[] = {"0.ico", "101.ico", "01.ico", "2.ico.bak", "readme.txt"};
  for (const char* name : others) WriteWholeFile(dir_ / name, {'o'});
  MainWindow().WriteText(kSourceBoxId, TestData("expected_groups_3.ico").c_str());
  ExtractFromSourceBox();
  EXPECT_EQ(OnlyBox(), kExtractSucceeded);
  EXPECT_EQ(Written(), (std::vector<int>{1}));
  EXPECT_EQ(ReadWholeFile(Icon(1)), ReadWholeFile(TestData("expected_groups_3.ico")));
  for (const char* name : others) EXPECT_EQ(ReadWholeFile(dir_ / name), (FileBytes{'o'})) << name;
}

TEST_F(BatchCommandsTest, TheSourceItselfIsNeverClearedEvenWhenItIsANumber) {
  // An earlier output dropped again, by the name it has in the folder or another spelling of it: it writes 1.ico
  // and clears the other numbers, but not the file it was read from.
  const FileBytes icon = ReadWholeFile(TestData("expected_groups_3.ico"));
  struct Case {
    int number;
    std::string dropped;
  } cases[] = {
      {7, Icon(7)},
      {42, dir_ / "42.ICO"},
      {9, dir_ / "sub\\..\\9.ico"},
  };
  CreateDirectoryA((dir_ / "sub").c_str(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dropped);
    WriteWholeFile(Icon(c.number), icon);
    WriteWholeFile(Icon(50), {'x'});
    MainWindow().WriteText(kSourceBoxId, c.dropped.c_str());
    ExtractFromSourceBox();
    EXPECT_EQ(OnlyBox(), kExtractSucceeded);
    EXPECT_EQ(Written(), (std::vector<int>{1, c.number}));
    EXPECT_EQ(ReadWholeFile(Icon(c.number)), icon);
    EXPECT_EQ(ReadWholeFile(Icon(1)), icon);
    DeleteFileA(Icon(c.number).c_str());
  }
  // Another file under a number's name elsewhere is not the one in this folder: that one goes.
  const std::string elsewhere = dir_ / "sub\\8.ico";
  WriteWholeFile(elsewhere, icon);
  WriteWholeFile(Icon(8), {'8'});
  MainWindow().WriteText(kSourceBoxId, elsewhere.c_str());
  ExtractFromSourceBox();
  EXPECT_EQ(OnlyBox(), kExtractSucceeded);
  EXPECT_EQ(Written(), (std::vector<int>{1}));
  EXPECT_EQ(ReadWholeFile(elsewhere), icon);
}

TEST_F(BatchCommandsTest, AFailedWriteKeepsItsFileAndAFileThatCannotGoStays) {
  // 2.ico is a folder, so its write fails; 5.ico is read-only, so it cannot be removed; 4.ico can.
  CreateDirectoryA(Icon(2).c_str(), nullptr);
  WriteWholeFile(Icon(4), {'4'});
  WriteWholeFile(Icon(5), {'5'});
  SetFileAttributesA(Icon(5).c_str(), FILE_ATTRIBUTE_READONLY);
  MainWindow().WriteText(kSourceBoxId, TestData("groups.dll").c_str());
  ExtractFromSourceBox();
  EXPECT_EQ(OnlyBox(), kExtractWriteFailed);
  EXPECT_TRUE(GetFileAttributesA(Icon(2).c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(Written(), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(ReadWholeFile(Icon(5)), (FileBytes{'5'}));
  RemoveDirectoryA(Icon(2).c_str());
}

TEST_F(BatchCommandsTest, AClickThatWritesNothingTouchesNoFile) {
  MainWindow().WriteText(kSourceBoxId, TestData("groups.dll").c_str());
  ExtractFromSourceBox();
  ASSERT_EQ(OnlyBox(), kExtractSucceeded);
  ScratchDir other;
  const std::string held = other / "held.ico";
  WriteWholeFile(held, ReadWholeFile(TestData("expected_groups_1.ico")));
  HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  const std::pair<std::string, std::string> sources[] = {
      {TestData("no_icons.dll"), kExtractFoundNothing},
      {other / "missing.ico", kExtractFoundNothing},
      {held, kExtractSomeUnreadable},
  };
  for (const auto& [source, box] : sources) {
    SCOPED_TRACE(source);
    MainWindow().WriteText(kSourceBoxId, source.c_str());
    ExtractFromSourceBox();
    EXPECT_EQ(OnlyBox(), box);
    EXPECT_EQ(Written(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ReadWholeFile(Icon(2)), ReadWholeFile(TestData("expected_groups_2.ico")));
  }
  CloseHandle(holder);
}

TEST_F(BatchCommandsTest, ASourceThatIsThereButCannotBeOpenedIsUnreadableNotIconless) {
  // Another program holds each file open and shares no reading.
  ScratchDir other;
  struct Case {
    std::string name;
    std::string copyOf;
  };
  const Case cases[] = {{"held.ico", "expected_groups_1.ico"}, {"held.dll", "groups.dll"}, {"held.mun", "resources.mun"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = other / c.name;
    ASSERT_TRUE(WriteWholeFile(source, ReadWholeFile(TestData(c.copyOf))));
    HANDLE holder = CreateFileA(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    MainWindow().WriteText(kSourceBoxId, source.c_str());
    ExtractFromSourceBox();
    CloseHandle(holder);
    EXPECT_EQ(OnlyBox(), kExtractSomeUnreadable);
    EXPECT_TRUE(Written().empty());
    // Released, it reads.
    ExtractFromSourceBox();
    EXPECT_EQ(OnlyBox(), kExtractSucceeded);
    DeleteFromRunDirectory();
    EXPECT_EQ(OnlyBox(), kDeleteSucceeded);
  }
}

TEST_F(BatchCommandsTest, IconFilesThatAreNoneHoldNoIconAndEmptyImagesAreUnreadable) {
  ScratchDir other;
  const FileBytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                     0, 0, 0, 16, 0, 0, 0, 16, 8, 6, 0, 0, 0};
  FileBytes cursor = ReadWholeFile(TestData("expected_groups_1.ico"));
  cursor[2] = 2;
  // One entry of 0 bytes at offset 22: the header holds, the image does not.
  const FileBytes emptyImage = {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 4, 0, 0, 0, 0, 0, 22, 0, 0, 0};
  const std::pair<FileBytes, std::string> files[] = {
      {png, kExtractFoundNothing}, {cursor, kExtractFoundNothing}, {emptyImage, kExtractSomeUnreadable}};
  for (const auto& [bytes, box] : files) {
    const std::string source = other / "favicon.ico";
    ASSERT_TRUE(WriteWholeFile(source, bytes));
    MainWindow().WriteText(kSourceBoxId, source.c_str());
    ExtractFromSourceBox();
    EXPECT_EQ(OnlyBox(), box) << bytes.size() << " bytes";
    EXPECT_TRUE(Written().empty());
  }
  // A module whose first group's only image is empty and whose second is cut short: its third is written.
  MainWindow().WriteText(kSourceBoxId, TestData("short_image.dll").c_str());
  ExtractFromSourceBox();
  EXPECT_EQ(OnlyBox(), kExtractSomeUnreadable);
  EXPECT_EQ(Written(), (std::vector<int>{3}));
}

TEST_F(BatchCommandsTest, AProgramFolderInTheVerbatimFormTakesTheIcons) {
  // The form the platform gives a program that was started by it.
  FixRunDirectoryFrom(L"\\\\?\\" + Wide(dir_ / "ZartivICO.exe"));
  MainWindow().WriteText(kSourceBoxId, TestData("groups.dll").c_str());
  ExtractFromSourceBox();
  EXPECT_EQ(OnlyBox(), kExtractSucceeded);
  EXPECT_EQ(Written(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ReadWholeFile(Icon(2)), ReadWholeFile(TestData("expected_groups_2.ico")));
  DeleteFromRunDirectory();
  EXPECT_EQ(OnlyBox(), kDeleteSucceeded);
  EXPECT_TRUE(Written().empty());
}

TEST_F(BatchCommandsTest, AFailedWriteIsToldBeforeAnUnreadableIcon) {
  // Group 1 of missing_icon.dll cannot be written (a folder holds its name), group 2 cannot be read.
  CreateDirectoryA(Icon(1).c_str(), nullptr);
  MainWindow().WriteText(kSourceBoxId, TestData("missing_icon.dll").c_str());
  ExtractFromSourceBox();
  EXPECT_EQ(OnlyBox(), kExtractWriteFailed);
  RemoveDirectoryA(Icon(1).c_str());
  // An icon file that cannot be read at all is unreadable too, not "nothing found".
  ScratchDir other;
  const std::string broken = other / "broken.ico";
  WriteWholeFile(broken, {0, 0, 1, 0, 1, 0});  // one directory entry, cut off
  MainWindow().WriteText(kSourceBoxId, broken.c_str());
  ExtractFromSourceBox();
  EXPECT_EQ(OnlyBox(), kExtractSomeUnreadable);
  EXPECT_TRUE(Written().empty());
}

TEST_F(BatchCommandsTest, DeleteTouchesOnlyOneToHundred) {
  for (const char* name : {"1.ico", "50.ico", "100.ico", "0.ico", "01.ico", "101.ico", "1.ico.bak"}) {
    WriteWholeFile(dir_ / name, {'x'});
  }
  DeleteFromRunDirectory();
  EXPECT_EQ(OnlyBox(), kDeleteSucceeded);
  EXPECT_TRUE(Written().empty());
  for (const char* name : {"0.ico", "01.ico", "101.ico", "1.ico.bak"}) EXPECT_TRUE(FileExists(dir_ / name)) << name;

  DeleteFromRunDirectory();
  EXPECT_EQ(OnlyBox(), kDeleteSucceeded) << "nothing there is no failure";
}

TEST_F(BatchCommandsTest, DeleteReportsAFileThatStays) {
  WriteWholeFile(Icon(7), {'x'});
  WriteWholeFile(Icon(8), {'x'});
  SetFileAttributesA(Icon(7).c_str(), FILE_ATTRIBUTE_READONLY);
  DeleteFromRunDirectory();
  EXPECT_EQ(OnlyBox(), kDeleteSomeStayed);
  EXPECT_EQ(Written(), (std::vector<int>{7}));
}

TEST_F(BatchCommandsTest, DeleteReportsAFileThatIsOnlyMarkedForDeletion) {
  // Another program holds 4.ico open and lets others delete it: the delete succeeds, but the name stays
  // until that program closes the file.
  WriteWholeFile(Icon(4), {'x'});
  WriteWholeFile(Icon(5), {'x'});
  HANDLE held = CreateFileA(Icon(4).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  DeleteFromRunDirectory();
  // Listed in its folder: a name marked for deletion answers no attributes on Windows, but is still listed.
  WIN32_FIND_DATAA found;
  HANDLE listed = FindFirstFileA(Icon(4).c_str(), &found);
  const bool stayed = listed != INVALID_HANDLE_VALUE;
  if (stayed) FindClose(listed);
  CloseHandle(held);
  EXPECT_TRUE(stayed) << "the platform removed the name at once; the case is not shown here";
  EXPECT_EQ(OnlyBox(), stayed ? kDeleteSomeStayed : kDeleteSucceeded);
  EXPECT_FALSE(FileExists(Icon(5)));
  EXPECT_FALSE(FileExists(Icon(4))) << "gone once it was closed";
}

TEST_F(BatchCommandsTest, ButtonsRunTheCommands) {
  HWND button1 = GetDlgItem(window_, kExtractButtonId);
  SendMessageA(button1, BM_CLICK, 0, 0);
  EXPECT_TRUE(seams_.boxes.empty()) << "提取 is disabled before the first drop";
  SendMessageA(GetDlgItem(window_, kDeleteButtonId), BM_CLICK, 0, 0);
  EXPECT_EQ(OnlyBox(), kDeleteSucceeded) << "删除 works before any drop";
  MainWindow().WriteText(kSourceBoxId, TestData("groups.dll").c_str());
  SendMessageA(button1, BM_CLICK, 0, 0);
  EXPECT_EQ(OnlyBox(), kExtractSucceeded);
}

}  // namespace
