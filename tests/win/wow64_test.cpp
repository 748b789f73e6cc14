// The 32-bit program on a 64-bit system: the platform shows it SysWOW64 under the name System32, yet the user
// means the file that the name shows everyone else. Files are placed in the prefix's real system folders and
// removed again at the end of each test.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "fs_redirection_win.h"
#include "icons_win.h"
#include "system_folder_files.h"
#include "win_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A folder a test makes, removed with all it holds however the test ends.
struct RemovedAtEnd {
  explicit RemovedAtEnd(std::wstring made) : folder(std::move(made)) {}
  ~RemovedAtEnd() { RemoveTreeWide(folder); }
  std::wstring folder;
};

// Files placed in the system's folders by their real names, removed with the fixture.
class SystemFolderTest : public testing::Test {
 protected:
  static std::wstring UniqueName(const std::wstring& stem) { return SystemFolderFiles::UniqueName(stem); }
  std::wstring Place(const std::wstring& folder, const std::wstring& name, const std::string& fixture) {
    return files_.Place(folder, name, ReadWholeFile(TestData(fixture)));
  }

  // The source holds groupCount groups, and the first ones give these icon files.
  static void ExpectGroups(const std::wstring& source, int groupCount, const std::vector<std::string>& expectedFiles) {
    const IconSource opened(source);
    ASSERT_EQ(opened.GroupCount(), groupCount);
    ScratchDir out;
    for (size_t n = 1; n <= expectedFiles.size(); ++n) {
      SCOPED_TRACE("group " + std::to_string(n));
      const std::string output = out / (std::to_string(n) + ".ico");
      ASSERT_EQ(SaveIconGroup(opened, static_cast<int>(n), Wide(output)), ExtractWrite::Written);
      EXPECT_EQ(ReadWholeFile(output), ReadWholeFile(TestData(expectedFiles[n - 1])));
    }
  }

  SystemFolderFiles files_;
};

const std::vector<std::string> kGroupsDll = {"expected_groups_1.ico", "expected_groups_2.ico",
                                             "expected_groups_3.ico"};

class Wow64Source : public SystemFolderTest {
 protected:
  void SetUp() override {
    if (!RunsUnderWow64()) GTEST_SKIP() << "needs a 32-bit process on a 64-bit system (a 64-bit Wine prefix)";
  }
};

TEST_F(Wow64Source, AModuleOnlyInSystem32IsReadByItsSystem32Path) {
  // Wine's 64-bit shell32, under a name that SysWOW64 does not hold.
  const std::wstring name = UniqueName(L"only64.dll");
  const std::wstring path = Place(L"System32", name, "real\\shell32_x64.dll");
  ASSERT_EQ(GetFileAttributesW((WindowsFolder() + L"\\SysWOW64\\" + name).c_str()), INVALID_FILE_ATTRIBUTES);

  // The fixture itself is compared with wrestool image by image elsewhere; here it only has to be the same file.
  const IconSource fromFixture(Wide(TestData("real\\shell32_x64.dll")));
  const IconSource fromSystem32(path);
  ASSERT_EQ(fromSystem32.GroupCount(), 184);
  ScratchDir out;
  for (int n : {1, 2, 100, 184}) {
    SCOPED_TRACE("group " + std::to_string(n));
    ASSERT_EQ(SaveIconGroup(fromFixture, n, Wide(out / "fixture.ico")), ExtractWrite::Written);
    ASSERT_EQ(SaveIconGroup(fromSystem32, n, Wide(out / "system32.ico")), ExtractWrite::Written);
    EXPECT_EQ(ReadWholeFile(out / "system32.ico"), ReadWholeFile(out / "fixture.ico"));
  }

  // The same through the batch's entry point, which takes the path in the ANSI code page.
  const ExtractOutcome outcome = ExtractOneIcon(AnsiOf(path).c_str(), 0, (out / "batch.ico").c_str(), 184);
  EXPECT_EQ(outcome.groupCount, 184);
  EXPECT_EQ(outcome.write, ExtractWrite::Written);
  EXPECT_EQ(ReadWholeFile(out / "batch.ico"), ReadWholeFile(out / "fixture.ico"));
}

TEST_F(Wow64Source, EveryNameOfSystem32ReachesTheSystem32FileNotItsSysWow64Namesake) {
  const std::wstring module = UniqueName(L"both.dll");
  const std::wstring icon = UniqueName(L"both.ico");
  Place(L"System32", module, "groups.dll");
  Place(L"SysWOW64", module, "missing_icon.dll");
  Place(L"System32", icon, "expected_groups_2.ico");
  Place(L"SysWOW64", icon, "expected_groups_1.ico");
  const std::wstring windows = WindowsFolder();
  // Sysnative is what 32-bit programs call the 64-bit system folder; it has to reach the same file.
  const std::wstring modulePaths[] = {
      windows + L"\\System32\\" + module,
      windows + L"\\SYSTEM32\\" + module,
      windows + L"\\Sysnative\\" + module,
      windows + L"\\sysnative\\" + module,
      L"\\\\?\\" + windows + L"\\Sysnative\\" + module,
      windows + L"/Sysnative/" + module,
      windows + L"\\SysWOW64\\..\\Sysnative\\" + module,
  };
  for (const std::wstring& path : modulePaths) {
    SCOPED_TRACE(AnsiOf(path));
    ExpectGroups(path, 3, kGroupsDll);
  }
  // SysWOW64 is still its own folder.
  ExpectGroups(windows + L"\\SysWOW64\\" + module, 2, {"expected_missing_1.ico"});
  // A name of the folder's that only begins like Sysnative is no alias for System32.
  EXPECT_FALSE(IconSource(windows + L"\\SysnativeX\\" + module).Opened());

  for (const std::wstring& path : {windows + L"\\System32\\" + icon, windows + L"\\Sysnative\\" + icon}) {
    SCOPED_TRACE(AnsiOf(path));
    ExpectGroups(path, 1, {"expected_groups_2.ico"});
    const std::optional<IconSet> read = ReadIconFile(path);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->images.size(), 1u);
  }
}

// After every way out of opening a source, this thread is shown SysWOW64 again: a library loaded for its code
// by a System32 path (as the platform and the skin library load theirs) must be the 32-bit one.
TEST_F(Wow64Source, RedirectionIsBackOnAfterEveryWayOutOfOpeningASource) {
  const std::wstring windows = WindowsFolder();
  const std::wstring probe = UniqueName(L"probe.dll");
  const std::wstring library = UniqueName(L"library.dll");
  const std::wstring text = UniqueName(L"text.mun");
  const std::wstring bare = UniqueName(L"bare.dll");
  Place(L"System32", probe, "groups.dll");
  Place(L"SysWOW64", probe, "missing_icon.dll");
  Place(L"SysWOW64", library, "groups.dll");  // a 32-bit library with code, found only through redirection
  Place(L"System32", text, "group_alpha.bin");
  Place(L"System32", bare, "no_icons.dll");
  const Bytes shownProbe = ReadWholeFile(TestData("missing_icon.dll"));
  const std::wstring system32 = windows + L"\\System32\\";

  struct Case {
    const char* what;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"a module read", [&] { IconSource(system32 + probe).ReadGroup(1); }},
      {"a 64-bit module read", [&] { IconSource(Wide(TestData("real\\shell32_x64.dll"))).ReadGroup(1); }},
      {"a module without icons", [&] { IconSource(system32 + bare); }},
      {"no file of that name", [&] { IconSource(system32 + UniqueName(L"absent.dll")); }},
      {"an icon file that is not there", [&] { IconSource(system32 + UniqueName(L"absent.ico")); }},
      {"ReadIconFile of a missing file", [&] { ReadIconFile(system32 + UniqueName(L"absent.ico")); }},
      {"content that names no kind", [&] { IconSource(system32 + text); }},
      {"a device", [&] { IconSource(system32 + L"nul.dll"); }},
      {"a path through Sysnative", [&] { IconSource(windows + L"\\Sysnative\\" + probe); }},
      {"the batch", [&] { ExtractIconToFile(AnsiOf(system32 + probe).c_str(), 0, "", 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.open();
    EXPECT_EQ(ReadWholeFile(system32 + probe), shownProbe) << "System32 no longer shows SysWOW64's file";
    HMODULE loaded = LoadLibraryW((system32 + library).c_str());
    EXPECT_NE(loaded, nullptr) << "a 32-bit library by its System32 path, error " << GetLastError();
    if (loaded) FreeLibrary(loaded);
  }

  // The skin library, started from a folder of the program's after a source was read there.
  ScratchDir programFolder;
  const std::string skin = programFolder / "ZartivSkin.dll";
  ASSERT_TRUE(CopyFileA(TestData("standin\\ZartivSkin.dll").c_str(), skin.c_str(), FALSE));
  IconSource(system32 + probe).ReadGroup(1);
  HMODULE loaded = LoadLibraryW(Wide(skin).c_str());
  ASSERT_NE(loaded, nullptr) << "the skin library did not load, error " << GetLastError();
  EXPECT_NE(GetProcAddress(loaded, "ZartivSkin_Attach"), nullptr);
  FreeLibrary(loaded);
}

// Wine still finds Sysnative with redirection off, so the reading tests above pass either way; on Windows the
// alias is no folder then, and the scope has to name System32 itself.
TEST_F(Wow64Source, WhileRedirectionIsOffSysnativeIsNamedSystem32) {
  const std::wstring windows = WindowsFolder();
  const std::wstring drive = windows.substr(0, 2);
  wchar_t before[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryW((windows + L"\\SysWOW64").c_str()));
  const struct {
    std::wstring given, expected;
  } cases[] = {
      {windows + L"\\Sysnative\\x.dll", windows + L"\\System32\\x.dll"},
      {windows + L"\\SYSNATIVE\\Drivers\\x.sys", windows + L"\\System32\\Drivers\\x.sys"},
      {windows + L"/sysnative/x.dll", windows + L"\\System32\\x.dll"},
      {L"..\\Sysnative\\x.dll", windows + L"\\System32\\x.dll"},
      {L"\\\\?\\" + windows + L"\\Sysnative\\x.dll", L"\\\\?\\" + windows + L"\\System32\\x.dll"},
      {windows + L"\\Sysnative", windows + L"\\System32"},
      {windows + L"\\Sysnative\\x.dll.", windows + L"\\System32\\x.dll."},
      // Not the alias: left exactly as given.
      {windows + L"\\SysnativeX\\x.dll", windows + L"\\SysnativeX\\x.dll"},
      {windows + L"\\System32\\Sysnative\\x.dll", windows + L"\\System32\\Sysnative\\x.dll"},
      {drive + L"\\Sysnative\\x.dll", drive + L"\\Sysnative\\x.dll"},
      {L"x.dll", L"x.dll"},
      {L"", L""},
  };
  const FileSystemRedirectionOff off;
  ASSERT_TRUE(off.Active());
  for (const auto& c : cases) {
    SCOPED_TRACE(AnsiOf(c.given));
    EXPECT_EQ(AnsiOf(off.NativePath(c.given)), AnsiOf(c.expected));
  }
  SetCurrentDirectoryW(before);
}

// A system module without icon groups of its own has them in %windir%\SystemResources\<name>.mun. This holds
// in any prefix; the rows that need SysWOW64 and Sysnative run only in a 64-bit one.
using MovedIcons = SystemFolderTest;

TEST_F(MovedIcons, IconsMovedToSystemResourcesAreReadFromThere) {
  const std::wstring windows = WindowsFolder();
  const std::wstring moved = UniqueName(L"moved.dll");
  const std::wstring own = UniqueName(L"own.dll");
  const std::wstring bare = UniqueName(L"bare.dll");
  Place(L"System32", moved, "no_icons.dll");
  Place(L"", moved, "no_icons.dll");
  Place(L"SystemResources", moved + L".mun", "resources.mun");
  Place(L"System32", own, "missing_icon.dll");  // holds groups of its own
  Place(L"SystemResources", own + L".mun", "resources.mun");
  Place(L"System32", bare, "no_icons.dll");  // nothing moved
  ScratchDir elsewhere;
  const std::wstring outside = Wide(elsewhere.path()) + L"\\" + moved;
  ASSERT_TRUE(WriteWholeFile(outside, ReadWholeFile(TestData("no_icons.dll"))));
  // A folder beside System32 whose name differs from it by a soft hyphen alone is another folder.
  const std::wstring lookalikeFolder = windows + L"\\Sys\u00ADtem32";
  const RemovedAtEnd lookalike(lookalikeFolder);
  ASSERT_TRUE(CreateDirectoryW(lookalikeFolder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  ASSERT_TRUE(WriteWholeFile(lookalikeFolder + L"\\" + moved, ReadWholeFile(TestData("no_icons.dll"))));

  struct Case {
    std::wstring path;
    int groups;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {windows + L"\\System32\\" + moved, 3, kGroupsDll},
      {windows + L"\\" + moved, 3, kGroupsDll},
      {windows + L"\\SYSTEM32\\" + moved, 3, kGroupsDll},
      {windows + L"\\System32\\.\\" + moved, 3, kGroupsDll},
      {L"\\\\?\\" + windows + L"\\System32\\" + moved, 3, kGroupsDll},
      {windows + L"\\System32\\" + own, 2, {"expected_missing_1.ico"}},  // its own, not the moved ones
      {windows + L"\\System32\\" + bare, 0, {}},
      {outside, 0, {}},  // not a system module
      {lookalikeFolder + L"\\" + moved, 0, {}},
  };
  if (RunsUnderWow64()) {
    Place(L"SysWOW64", moved, "no_icons.dll");
    cases.push_back({windows + L"\\SysWOW64\\" + moved, 3, kGroupsDll});
    cases.push_back({windows + L"\\Sysnative\\" + moved, 3, kGroupsDll});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(AnsiOf(c.path));
    ExpectGroups(c.path, c.groups, c.expected);
  }
}

}  // namespace
