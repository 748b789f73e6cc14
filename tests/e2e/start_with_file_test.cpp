// The real program started with a file on its command line, as "Open with", "Send to" and a drop on its icon
// start it, and how soon after the window appears it takes a drop.
#include "program_fixture.h"
#include "test_paths.h"

namespace {

// Greek and Cyrillic letters: GBK, the program's ANSI code page here, has them, but not with these accents, and
// the folder holds a space as well.
const std::wstring kForeignFolder = L"\u0388\u03BB\u03BB\u03B7\u03BD\u03B1\u03C2 \u0401\u0436\u0438\u043A";

bool CopyWide(const std::string& from, const std::wstring& to) {
  return CopyFileW(Wide(from).c_str(), to.c_str(), FALSE) != FALSE;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// Each test starts the program itself, with the command line it is about.
class StartWithFileTest : public ProgramTest {
 protected:
  void SetUp() override { NewCopy(); }

  void NewCopy() { program_.emplace(ProgramFolder(), Wide(ProgramName())); }

  void StartWith(const std::wstring& arguments, const std::string& startFolder = "") {
    ASSERT_TRUE(program_->Start({}, startFolder, arguments));
    window_ = program_->WaitForMainWindow();
    ASSERT_NE(window_, nullptr) << "the main window did not appear";
    ASSERT_TRUE(WaitForFocus(kSourceBoxId, 5000)) << "the focus never reached the edit box";
  }

  // The box shows the file before any input, and 提取 takes its icon out.
  void ExpectShownAndExtracted(const std::wstring& path) {
    EXPECT_EQ(EditWideText(), path) << "the box shows the file named";
    EXPECT_TRUE(IsEnabled(kExtractButtonId)) << "提取 is ready";
    EXPECT_FALSE(FileExists(InFolder("1.ico"))) << "nothing is extracted before the click";
    EXPECT_EQ(RunCommand(kExtractButtonId), kExtractSucceeded);
    EXPECT_EQ(ReadWholeFile(InFolder("1.ico")), ReadWholeFile(Fixture("expected_groups_2.ico")));
  }
};

TEST_F(StartWithFileTest, AQuotedPathWithSpacesIsShownAndExtractedOnClick) {
  ScratchDir elsewhere;
  const std::wstring source = Wide(elsewhere / "my icons");
  ASSERT_TRUE(CreateDirectoryW(source.c_str(), nullptr));
  const std::wstring file = source + L"\\an icon.ico";
  ASSERT_TRUE(CopyWide(Fixture("expected_groups_2.ico"), file));
  StartWith(Quoted(file) + L" ignored.ico");
  ExpectShownAndExtracted(file);
}

TEST_F(StartWithFileTest, APathOutsideTheCodePageIsShownWhole) {
  ScratchDir elsewhere;
  const std::wstring folder = Wide(elsewhere.path()) + L"\\" + kForeignFolder;
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring file = folder + L"\\\u0396\u03C9\u03AE.ico";
  ASSERT_TRUE(CopyWide(Fixture("expected_groups_2.ico"), file));
  StartWith(Quoted(file));
  ExpectShownAndExtracted(file);
}

// The program moves to its own folder as it starts; a relative name means the folder it was started in.
TEST_F(StartWithFileTest, ARelativePathIsTakenFromTheFolderItWasStartedIn) {
  ScratchDir startFolder;
  ASSERT_TRUE(CreateDirectoryA((startFolder / "sub").c_str(), nullptr));
  const std::wstring file = Wide(startFolder / "sub\\a.ico");
  ASSERT_TRUE(CopyWide(Fixture("expected_groups_2.ico"), file));
  // The same name beside the program must not be the one taken.
  ASSERT_TRUE(CreateDirectoryA(InFolder("sub").c_str(), nullptr));
  ASSERT_TRUE(CopyFileA(Fixture("groups.dll").c_str(), InFolder("sub\\a.ico").c_str(), FALSE));
  StartWith(L"sub\\a.ico", startFolder.path());
  ExpectShownAndExtracted(file);
}

// The Win32 path rules would read "t.ico." as t.ico: the name given is the file taken, as for a dropped name.
TEST_F(StartWithFileTest, ANameEndingInADotIsThatFileNotItsNamesake) {
  ScratchDir startFolder;
  const std::wstring file = Wide(startFolder.path()) + L"\\t.ico.";
  ASSERT_TRUE(CopyWide(Fixture("expected_groups_2.ico"), L"\\\\?\\" + file));
  ASSERT_TRUE(CopyFileA(Fixture("expected_groups_3.ico").c_str(), (startFolder / "t.ico").c_str(), FALSE));
  StartWith(L"t.ico.", startFolder.path());
  ExpectShownAndExtracted(file);
  DeleteFileW((L"\\\\?\\" + file).c_str());  // the scratch folder's own removal would not find that name
}

TEST_F(StartWithFileTest, ArgumentsThatNameNoFileLeaveTheBoxEmpty) {
  ScratchDir elsewhere;
  struct Case {
    const char* what;
    std::wstring arguments;
  };
  const Case cases[] = {
      {"a name that is not there", Quoted(Wide(elsewhere / "not there.ico"))},
      {"a folder", Quoted(Wide(elsewhere.path()))},
      {"an empty quoted argument", L"\"\""},
      {"blanks only", L"   "},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    if (i > 0) {
      ProgramTest::TearDown();  // the last one is closed by the fixture
      NewCopy();
    }
    StartWith(cases[i].arguments);
    EXPECT_EQ(EditWideText(), L"");
    EXPECT_FALSE(IsEnabled(kExtractButtonId)) << "提取 stays disabled";
  }
}

// The window is on the screen before the program starts OLE; it must take a drop by the time a user could
// reach it. Its focus arrives after it has registered, so this drop follows the first moment the window is
// ready for input with no pause at all.
TEST_F(StartWithFileTest, ADropAsSoonAsTheWindowIsReadyIsTaken) {
  StartWith(L"");
  const std::string file = Fixture("expected_groups_2.ico");
  ASSERT_TRUE(DropFiles({file}).Accepted()) << "the first drop was refused";
  EXPECT_EQ(EditText(), file);
  EXPECT_TRUE(IsEnabled(kExtractButtonId));
}

}  // namespace
