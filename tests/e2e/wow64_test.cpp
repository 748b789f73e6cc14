// The real program as nearly every user runs it: 32-bit, on a 64-bit system, handed a System32 path.
#include <windows.h>

#include <psapi.h>

#include <set>

#include "program_fixture.h"
#include "system_folder_files.h"
#include "test_paths.h"

namespace {

class Wow64ProgramTest : public ProgramTest {
 protected:
  void SetUp() override {
    if (!RunsUnderWow64()) GTEST_SKIP() << "needs a 32-bit program on a 64-bit system (a 64-bit Wine prefix)";
    ProgramTest::SetUp();
  }
  void TearDown() override {
    if (program_) ProgramTest::TearDown();
  }

  // The file the program has loaded under the skin library's name; empty when none.
  std::string LoadedSkinLibrary() const {
    HMODULE modules[512];
    DWORD needed = 0;
    if (!EnumProcessModules(program_->process(), modules, sizeof modules, &needed)) return std::string();
    for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 512; ++i) {
      char name[MAX_PATH] = {};
      GetModuleBaseNameA(program_->process(), modules[i], name, MAX_PATH);
      if (lstrcmpiA(name, "ZartivSkin.dll") != 0) continue;
      char path[MAX_PATH] = {};
      GetModuleFileNameExA(program_->process(), modules[i], path, MAX_PATH);
      return path;
    }
    return std::string();
  }

  // The icon files beside the program.
  std::set<std::string> IconFiles() const {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((scratch_.path() + "\\*.ico").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      names.insert(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
  }

  SystemFolderFiles files_;
};

TEST_F(Wow64ProgramTest, ASystem32PathGivesTheSystem32ModuleClickAfterClickAndRedirectionComesBack) {
  // System32 and SysWOW64 hold different modules of one name, as they do for most system modules.
  const std::wstring name = SystemFolderFiles::UniqueName(L"both.dll");
  files_.Place(L"System32", name, ReadWholeFile(Fixture("groups.dll")));
  files_.Place(L"SysWOW64", name, ReadWholeFile(Fixture("missing_icon.dll")));
  const std::string dropped = AnsiOf(WindowsFolder() + L"\\System32\\" + name);

  ASSERT_TRUE(DropFiles({dropped}).Accepted());
  EXPECT_EQ(EditText(), dropped);
  for (int click = 1; click <= 2; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    EXPECT_EQ(RunCommand(kExtractButtonId), "提取成功");
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(ReadWholeFile(InFolder(std::to_string(n) + ".ico")),
                ReadWholeFile(Fixture("expected_groups_" + std::to_string(n) + ".ico")))
          << n << ".ico";
    }
    EXPECT_EQ(IconFiles(), (std::set<std::string>{"1.ico", "2.ico", "3.ico"}));
  }
  EXPECT_EQ(RunCommand(kDeleteButtonId), "删除成功");
  EXPECT_TRUE(IconFiles().empty());

  // Closing opens the portal page through a system library loaded for its code only now, after the clicks.
  // (Wine loads its own libraries with redirection on or off; tests/win watches the switch itself.)
  const size_t pagesBefore = browser_.Addresses().size();
  PostMessageA(window_, WM_CLOSE, 0, 0);
  ASSERT_EQ(program_->WaitForExit(), 0u) << "exit code after the window was closed";
  ASSERT_TRUE(browser_.WaitForAddresses(pagesBefore + 1)) << "the portal page was never opened";

  // A later start from the program's folder loads the skin library that the first one left beside itself.
  program_.emplace(scratch_.path());
  StartProgram();
  EXPECT_EQ(LoadedSkinLibrary(), scratch_ / "ZartivSkin.dll");
}

}  // namespace
