// The two batch commands against a scratch run directory, reading 编辑框1 of the real MainWindow.
#include "batch_commands.h"

#include <gtest/gtest.h>

#include "app_test_support.h"
#include "win_test_support.h"

namespace {

// Expected box texts, GBK.
const std::string kInfoCaption = Bytes("d0c5cfa2a3ba");                                  // 信息：
const std::string kExtracted = Bytes("cce1c8a1b3c9b9a6");                                // 提取成功
const std::string kNothingFound = Bytes("cce1c8a1caa7b0dca3baceb4d5d2b5bdbfc9cce1c8a1b5c4cdbcb1ea");  // 提取失败：未找到可提取的图标
const std::string kCannotWrite = Bytes("cce1c8a1caa7b0dca3bacedeb7a8d0b4c8ebcdbcb1eacec4bcfe");   // 提取失败：无法写入图标文件
const std::string kDeleted = Bytes("c9beb3fdb3c9b9a6");                                  // 删除成功
const std::string kSomeStayed = Bytes("c9beb3fdcaa7b0dca3bab2bfb7d6cdbcb1eacec4bcfecedeb7a8c9beb3fd");  // 删除失败：部分图标文件无法删除

class BatchCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    GetCurrentDirectoryA(MAX_PATH, previousDirectory_);
    FixRunDirectoryFrom((dir_ / "ZartivICO.exe").c_str());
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
    EXPECT_EQ(box.caption, kInfoCaption);
    EXPECT_EQ(box.style, static_cast<UINT>(MB_OK | MB_TASKMODAL));
    return box.text;
  }

  ScratchDir dir_;
  char previousDirectory_[MAX_PATH] = {};
};

TEST_F(BatchCommandsTest, RunDirectoryIsTheProgramsFolderAndCurrent) {
  EXPECT_EQ(RunDirectory(), dir_.path());
  char current[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(std::string(current), dir_.path());

  FixRunDirectoryFrom("C:\\tool.exe");
  EXPECT_EQ(RunDirectory(), "C:");
  GetCurrentDirectoryA(MAX_PATH, current);
  EXPECT_EQ(std::string(current), "C:\\") << "the root, not the drive's last current folder";
}

TEST(JoinText, NullTextsCountAsEmpty) {
  EXPECT_EQ(JoinText({nullptr, "a"}), "a");
  EXPECT_EQ(JoinText({nullptr, nullptr}), "");
  EXPECT_EQ(JoinText({"C:\\Tools", "/", "12", ".ico"}), "C:\\Tools/12.ico");
}

TEST_F(BatchCommandsTest, ThreeGroupsWriteThreeFilesAndSucceed) {
  MainWindow().WriteText(编辑框1, TestData("groups.dll").c_str());
  ExtractAllIcons();
  EXPECT_EQ(Written(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ReadWholeFile(Icon(1)), ReadWholeFile(TestData("expected_groups_1.ico")));
  EXPECT_EQ(OnlyBox(), kExtracted);
}

TEST_F(BatchCommandsTest, SourcesWithoutIconsWriteNothingAndSayNoIconWasFound) {
  ScratchDir other;
  const std::string textFile = other / "readme.txt";
  WriteWholeFile(textFile, {'h', 'i'});
  const std::string sources[] = {
      TestData("no_icons.dll"),
      "",
      other.path(),  // a folder
      textFile,
      TestData("groups.dll") + "\r\n" + TestData("groups.exe") + "\r\n",  // several dropped files
      other / "missing.dll",
  };
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    MainWindow().WriteText(编辑框1, source.c_str());
    ExtractAllIcons();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(OnlyBox(), kNothingFound);
  }
}

TEST_F(BatchCommandsTest, UnwritableOutputIsReportedNotCalledSuccess) {
  MainWindow().WriteText(编辑框1, TestData("groups.dll").c_str());
  // 1.ico read-only, 2.ico a folder: both names stay as they were, 3.ico is still written.
  WriteWholeFile(Icon(1), {'o', 'l', 'd'});
  SetFileAttributesA(Icon(1).c_str(), FILE_ATTRIBUTE_READONLY);
  CreateDirectoryA(Icon(2).c_str(), nullptr);
  ExtractAllIcons();
  EXPECT_EQ(OnlyBox(), kCannotWrite);
  EXPECT_EQ(ReadWholeFile(Icon(1)), (std::vector<uint8_t>{'o', 'l', 'd'}));
  EXPECT_TRUE(GetFileAttributesA(Icon(2).c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(FileExists(Icon(3)));
  RemoveDirectoryA(Icon(2).c_str());
}

TEST_F(BatchCommandsTest, EachClickReadsTheTextOfThatMoment) {
  MainWindow().WriteText(编辑框1, TestData("groups.dll").c_str());
  ExtractAllIcons();
  EXPECT_EQ(OnlyBox(), kExtracted);
  MainWindow().WriteText(编辑框1, TestData("missing_icon.dll").c_str());
  ExtractAllIcons();
  // Group 1 of the second source is written; its group 2 names a missing image: nothing for it,
  // so 2.ico and 3.ico of the first source stay.
  EXPECT_EQ(OnlyBox(), kExtracted);
  EXPECT_EQ(ReadWholeFile(Icon(1)), ReadWholeFile(TestData("expected_missing_1.ico")));
  EXPECT_EQ(Written(), (std::vector<int>{1, 2, 3}));
}

TEST_F(BatchCommandsTest, DeleteTouchesOnlyOneToHundred) {
  for (const char* name : {"1.ico", "50.ico", "100.ico", "0.ico", "01.ico", "101.ico", "1.ico.bak"}) {
    WriteWholeFile(dir_ / name, {'x'});
  }
  DeleteExtractedIcons();
  EXPECT_EQ(OnlyBox(), kDeleted);
  EXPECT_TRUE(Written().empty());
  for (const char* name : {"0.ico", "01.ico", "101.ico", "1.ico.bak"}) EXPECT_TRUE(FileExists(dir_ / name)) << name;

  DeleteExtractedIcons();
  EXPECT_EQ(OnlyBox(), kDeleted) << "nothing there is no failure";
}

TEST_F(BatchCommandsTest, DeleteReportsAFileThatStays) {
  WriteWholeFile(Icon(7), {'x'});
  WriteWholeFile(Icon(8), {'x'});
  SetFileAttributesA(Icon(7).c_str(), FILE_ATTRIBUTE_READONLY);
  DeleteExtractedIcons();
  EXPECT_EQ(OnlyBox(), kSomeStayed);
  EXPECT_EQ(Written(), (std::vector<int>{7}));
}

TEST_F(BatchCommandsTest, ButtonsRunTheCommands) {
  HWND button1 = GetDlgItem(window_, kControlId按钮1);
  SendMessageA(button1, BM_CLICK, 0, 0);
  EXPECT_TRUE(seams_.boxes.empty()) << "按钮1 is disabled before the first drop";
  SendMessageA(GetDlgItem(window_, kControlId按钮2), BM_CLICK, 0, 0);
  EXPECT_EQ(OnlyBox(), kDeleted) << "按钮2 works before any drop";
  MainWindow().WriteText(编辑框1, TestData("groups.dll").c_str());
  SendMessageA(button1, BM_CLICK, 0, 0);
  EXPECT_EQ(OnlyBox(), kExtracted);
}

}  // namespace
