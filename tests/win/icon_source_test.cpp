// A source as users have them: any ending, any script, any length, and names that are no files at all.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "file_path_win.h"
#include "icon_builders.h"
#include "icons_win.h"
#include "win_test_support.h"

namespace {

TEST(IconSourceKind, EndingsDecideAndContentDecidesWhereTheEndingNamesNoKind) {
  const Bytes module = ReadWholeFile(TestData("groups.dll"));  // three groups
  const Bytes icon = MakeIco({MakeDib(16, 16, 4)});
  const Bytes text = {'h', 'e', 'l', 'l', 'o'};
  ASSERT_FALSE(module.empty());
  struct Case {
    const char* ending;
    const Bytes* content;
    int groups;
    bool readable;
  };
  const Case cases[] = {
      // The four endings keep their meaning whatever the file holds.
      {".dll", &module, 3, true}, {".EXE", &module, 3, true}, {".icl", &icon, 0, false}, {".dll", &text, 0, false},
      {".ico", &icon, 1, true}, {".Ico", &module, 1, false}, {".ico", &text, 1, false},
      // Any other ending, or none: the first bytes decide.
      {".mun", &module, 3, true}, {".cpl", &module, 3, true}, {".ocx", &module, 3, true}, {".scr", &module, 3, true},
      {".cur", &icon, 1, true}, {".bin", &icon, 1, true}, {"", &module, 3, true}, {"", &icon, 1, true},
      {".txt", &text, 0, false}, {".mun", &text, 0, false}, {"", &text, 0, false},
  };
  ScratchDir dir;
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir / ("source" + std::to_string(++n) + c.ending);
    SCOPED_TRACE(path);
    ASSERT_TRUE(WriteWholeFile(path, *c.content));
    const IconSource source(Wide(path));
    EXPECT_EQ(source.GroupCount(), c.groups);
    // A file under an icon file's ending that is none gives a set without images: it holds no icon.
    const auto set = source.ReadGroup(1);
    EXPECT_EQ(set.has_value() && !set->images.empty(), c.readable);
  }
}

TEST(IconSourceKind, ResourceOnlyModulesUnderEndingsThatNameNoKind) {
  ScratchDir out;
  for (const char* name : {"resources.mun", "resources.cpl"}) {
    SCOPED_TRACE(name);
    const IconSource source(Wide(TestData(name)));
    ASSERT_EQ(source.GroupCount(), 3);
    for (int n = 1; n <= 3; ++n) {
      const std::string output = out / (std::to_string(n) + ".ico");
      DeleteFileA(output.c_str());
      EXPECT_EQ(SaveIconGroup(source, n, Wide(output)), ExtractWrite::Written);
      EXPECT_EQ(ReadWholeFile(output), ReadWholeFile(TestData("expected_groups_" + std::to_string(n) + ".ico")));
    }
  }
}

TEST(IconSourcePaths, NamesOutsideTheAnsiCodePageAreReadAndWritten) {
  ScratchDir dir;
  // Hangul and ñ are not in GBK, nor is the emoji (a surrogate pair).
  const std::wstring folder = Wide(dir.path()) + L"\\\uD55C\uAD6D\uC5B4 \u00F1 \U0001F600";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const Bytes icon = MakeIco({MakeDib(32, 32, 8)});
  const std::wstring module = folder + L"\\\uD55C\uAD6D\uC5B4 \u00F1.dll";
  const std::wstring iconFile = folder + L"\\\uD55C\uAD6D\uC5B4 \u00F1.ico";
  ASSERT_TRUE(WriteWholeFile(module, ReadWholeFile(TestData("groups.dll"))));
  ASSERT_TRUE(WriteWholeFile(iconFile, icon));

  const IconSource fromModule(module);
  EXPECT_EQ(fromModule.GroupCount(), 3);
  EXPECT_EQ(SaveIconGroup(fromModule, 2, folder + L"\\2.ico"), ExtractWrite::Written);
  EXPECT_EQ(ReadWholeFile(folder + L"\\2.ico"), ReadWholeFile(TestData("expected_groups_2.ico")));

  const IconSource fromIconFile(iconFile);
  EXPECT_EQ(fromIconFile.GroupCount(), 1);
  const std::wstring output = folder + L"\\\u00F1.ico";
  EXPECT_EQ(SaveIconGroup(fromIconFile, 1, output), ExtractWrite::Written);
  EXPECT_EQ(ReadWholeFile(output), ExpectedIconFileOfBitmaps({MakeDib(32, 32, 8)}));
}

TEST(IconSourcePaths, PathsLongerThanMaxPathAreReadAndWritten) {
  ScratchDir dir;
  // Nested folders whose names make the paths well over MAX_PATH (260).
  const std::wstring folder = MakeDeepFolder(Wide(dir.path()), 300, L'd');
  ASSERT_FALSE(folder.empty());
  const std::wstring module = folder + L"\\groups.dll";
  ASSERT_TRUE(WriteWholeFile(module, ReadWholeFile(TestData("groups.dll"))));
  const IconSource source(module);
  ASSERT_EQ(source.GroupCount(), 3);
  EXPECT_EQ(SaveIconGroup(source, 1, folder + L"/1.ico"), ExtractWrite::Written);
  EXPECT_EQ(ReadWholeFile(folder + L"\\1.ico"), ReadWholeFile(TestData("expected_groups_1.ico")));
  // An existing output is replaced through a temporary name beside it, which makes it longer still.
  EXPECT_EQ(SaveIconGroup(source, 2, folder + L"\\1.ico"), ExtractWrite::Written);
  EXPECT_EQ(ReadWholeFile(folder + L"\\1.ico"), ReadWholeFile(TestData("expected_groups_2.ico")));

  // Short enough for the plain form, but within a temporary name's length of MAX_PATH.
  std::wstring nearLimit = Wide(dir.path()) + L"\\";
  nearLimit += std::wstring(MAX_PATH - 8 - nearLimit.size(), L'n') + L".ico";
  ASSERT_LT(nearLimit.size(), static_cast<size_t>(MAX_PATH));
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(SaveIconGroup(source, 3, nearLimit), ExtractWrite::Written) << "round " << round;
    EXPECT_EQ(ReadWholeFile(nearLimit), ReadWholeFile(TestData("expected_groups_3.ico")));
  }
}

// The images of group 1, or none.
std::optional<std::vector<Bytes>> ImagesOf(const std::wstring& path) {
  const IconSource source(path);
  const std::optional<IconSet> set = source.ReadGroup(1);
  if (!set) return std::nullopt;
  std::vector<Bytes> images;
  for (const IconImage& image : set->images) images.push_back(image.bytes);
  return images;
}

TEST(IconSourcePaths, ANameEndingInADotOrASpaceIsReadByExactlyThatName) {
  // Three files whose names differ only in a trailing dot or space, which the Win32 path rules strip; each
  // holds another image, so the one read tells which file was opened.
  ScratchDir dir;
  const std::wstring folder = Wide(dir.path());
  const Bytes plain = MakeDib(16, 16, 4, 0, 1), space = MakeDib(16, 16, 4, 0, 2), dot = MakeDib(16, 16, 4, 0, 3);
  ASSERT_TRUE(WriteWholeFile(folder + L"\\t.ico", MakeIco({plain})));
  ASSERT_TRUE(WriteWholeFile(folder + L"\\t.ico ", MakeIco({space})));
  ASSERT_TRUE(WriteWholeFile(folder + L"\\t.ico.", MakeIco({dot})));
  ASSERT_EQ(ReadWholeFile(folder + L"\\t.ico "), MakeIco({space})) << "the platform merged the names";
  // A module under a name ending in a dot, beside one of the plain name that holds no icon.
  ASSERT_TRUE(WriteWholeFile(folder + L"\\m.dll", ReadWholeFile(TestData("no_icons.dll"))));
  ASSERT_TRUE(WriteWholeFile(folder + L"\\m.dll.", ReadWholeFile(TestData("groups.dll"))));
  ASSERT_TRUE(WriteWholeFile(folder + L"\\m.dll ", ReadWholeFile(TestData("resources.mun"))));

  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  struct Case {
    std::wstring path;
    std::optional<Bytes> image;  // none: nothing read
  };
  const Case cases[] = {
      {folder + L"\\t.ico", plain},
      {folder + L"\\t.ico ", space},
      {folder + L"\\t.ico.", dot},
      {L"t.ico ", space},
      {L".\\sub\\..\\t.ico.", dot},
      {folder + L"/t.ico ", space},
      {folder + L"\\t.ico  ", std::nullopt},  // two spaces: no such file
      {folder + L"\\t.ico..", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AnsiOf(c.path) + "|");
    const auto images = ImagesOf(c.path);
    if (c.image) {
      ASSERT_TRUE(images);
      EXPECT_EQ(*images, std::vector<Bytes>{*c.image});
    } else {
      EXPECT_FALSE(images && !images->empty());
    }
  }
  for (const wchar_t* name : {L"m.dll.", L"m.dll "}) {
    const IconSource module(name);
    EXPECT_EQ(module.GroupCount(), 3) << AnsiOf(name) << "|: the module of exactly that name, told by its first bytes";
    const auto images = module.ReadGroup(1);
    ASSERT_TRUE(images);
    EXPECT_EQ(images->images.size(), 2u);
  }
  const IconSource plainModule(folder + L"\\m.dll");
  EXPECT_EQ(plainModule.GroupCount(), 0);
  SetCurrentDirectoryA(previous);
}

TEST(IconSourcePaths, ARelativeNameIsTheFileInTheCurrentFolderNotAModuleOfThatName) {
  // A name typed into the box is taken from the current folder. Given to the loader as it was, a bare name would
  // be a module to look for: kernel32.dll, loaded in every process, holds no icon group.
  ScratchDir dir;
  const std::wstring folder = Wide(dir.path());
  ASSERT_TRUE(CreateDirectoryW((folder + L"\\sub").c_str(), nullptr));
  ASSERT_TRUE(WriteWholeFile(folder + L"\\kernel32.dll", ReadWholeFile(TestData("groups.dll"))));
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  for (const wchar_t* name : {L"kernel32.dll", L".\\kernel32.dll", L"sub\\..\\kernel32.dll", L"KERNEL32.DLL",
                              L"sub/../kernel32.dll"}) {
    SCOPED_TRACE(AnsiOf(name));
    const IconSource source(name);
    EXPECT_EQ(source.GroupCount(), 3);
    const auto first = source.ReadGroup(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->images.size(), 2u);
  }
  SetCurrentDirectoryA(previous);
}

TEST(FilePaths, NamesEndingInADotOrASpaceAreMadeFullWithoutTheWin32Rules) {
  struct Case {
    std::wstring path, expected;
  };
  const Case cases[] = {
      {L"C:\\a\\t.ico ", L"\\\\?\\C:\\a\\t.ico "},
      {L"C:\\a\\t.ico.", L"\\\\?\\C:\\a\\t.ico."},
      {L"C:/a//b/../t.ico.", L"\\\\?\\C:\\a\\t.ico."},
      {L"C:\\a\\b.\\.\\t.ico", L"\\\\?\\C:\\a\\b.\\t.ico"},
      {L"C:\\..\\t.ico ", L"\\\\?\\C:\\t.ico "},
      {L"\\\\server\\share\\..\\t.ico.", L"\\\\?\\UNC\\server\\share\\t.ico."},
      {L"C:\\a\\t.ico", L"C:\\a\\t.ico"},  // nothing to keep: the path as it is
      {L"\\\\?\\C:\\a\\t.ico.", L"\\\\?\\C:\\a\\t.ico."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AnsiOf(c.path) + "|");
    EXPECT_EQ(FileSystemPath(c.path), c.expected);
  }
  ScratchDir dir;
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(dir.path().c_str()));
  EXPECT_EQ(FileSystemPath(L"x\\t.ico "), L"\\\\?\\" + Wide(dir.path()) + L"\\x\\t.ico ") << "relative";
  EXPECT_EQ(FileSystemPath(L"\\t.ico."), L"\\\\?\\" + Wide(dir.path()).substr(0, 2) + L"\\t.ico.") << "from the root";
  SetCurrentDirectoryA(previous);
}

TEST(FilePaths, VerbatimPathsOfSharesInAnyCaseAreNoDevices) {
  struct Case {
    const wchar_t* path;
    bool device;
  };
  const Case cases[] = {
      {L"\\\\?\\UNC\\server\\share\\x.ico", false}, {L"\\\\?\\unc\\server\\share\\x.ico", false},
      {L"\\\\?\\Unc\\server\\share\\x.ico", false}, {L"\\\\?\\c:\\x.ico", false},
      {L"\\\\?\\GLOBALROOT\\Device\\Null", true},   {L"\\\\?\\pipe\\x.ico", true},
      {L"\\\\?\\uncx\\server\\x.ico", true},        {L"\\\\.\\pipe\\x.ico", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AnsiOf(c.path));
    EXPECT_EQ(NamesDevice(c.path), c.device);
  }
}

TEST(IconSourceOpening, AFileThatIsThereButCannotBeOpenedIsToldFromOneThatIsNot) {
  ScratchDir dir;
  const std::string icon = dir / "held.ico", module = dir / "held.dll", other = dir / "held.bin";
  ASSERT_TRUE(WriteWholeFile(icon, MakeIco({MakeDib(16, 16, 4)})));
  ASSERT_TRUE(WriteWholeFile(module, ReadWholeFile(TestData("groups.dll"))));
  ASSERT_TRUE(WriteWholeFile(other, ReadWholeFile(TestData("groups.dll"))));
  CreateDirectoryA((dir / "folder.ico").c_str(), nullptr);
  std::vector<HANDLE> held;
  for (const std::string& path : {icon, module, other}) {
    // Another program reads it and shares nothing.
    held.push_back(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_NE(held.back(), INVALID_HANDLE_VALUE);
  }
  struct Case {
    std::string path;
    bool unopenable;
  };
  const Case cases[] = {
      {icon, true}, {module, true}, {other, true},
      {dir / "missing.ico", false}, {dir / "missing.dll", false}, {dir / "folder.ico", false},
      {dir / "no such folder\\x.ico", false}, {dir / "NUL", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const IconSource source(Wide(c.path));
    EXPECT_FALSE(source.Opened());
    EXPECT_EQ(source.Unopenable(), c.unopenable);
    EXPECT_FALSE(source.ReadGroup(1)) << "nothing read";
  }
  for (HANDLE h : held) CloseHandle(h);
  const IconSource released(Wide(module));
  EXPECT_TRUE(released.Opened());
  EXPECT_FALSE(released.Unopenable());
  EXPECT_EQ(released.GroupCount(), 3);
}

struct OpeningWork {
  std::wstring path;
  int groups = -1;
  bool readable = false;
};

DWORD WINAPI OpenAndRead(void* param) {
  auto& work = *static_cast<OpeningWork*>(param);
  const IconSource source(work.path);
  work.groups = source.GroupCount();
  work.readable = source.ReadGroup(1).has_value();
  return 0;
}

// Runs the opening on a thread of its own: a source that blocks must fail the test, not hang it.
bool OpensWithoutBlocking(const std::wstring& path, int& groups, bool& readable) {
  OpeningWork work{path};
  HANDLE thread = CreateThread(nullptr, 0, OpenAndRead, &work, 0, nullptr);
  if (!thread) return false;
  const bool finished = WaitForSingleObject(thread, 20000) == WAIT_OBJECT_0;
  if (!finished) TerminateThread(thread, 1);  // the process is about to report the failure anyway
  CloseHandle(thread);
  groups = work.groups;
  readable = work.readable;
  return finished;
}

TEST(IconSourcePaths, PipesAndDevicesAreRefusedBeforeAnyRead) {
  // A pipe whose server never writes: reading it would wait for ever.
  const std::wstring pipeName = L"\\\\.\\pipe\\zartiv-test-" + std::to_wstring(GetCurrentProcessId()) + L".ico";
  HANDLE server = CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 0, 0, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  ScratchDir dir;
  struct Case {
    std::wstring path;
    int groups;  // an icon file counts as one icon, whether or not it can be read
  };
  const Case cases[] = {
      {pipeName, 1},
      {L"\\\\.\\pipe\\zartiv-test-" + std::to_wstring(GetCurrentProcessId()) + L".dll", 0},
      {Wide(dir / "COM1.ico"), 1},
      {Wide(dir / "AUX.ico"), 1},
      {Wide(dir / "con.dll"), 0},
      {Wide(dir / "NUL"), 0},
      {L"\\\\?\\GLOBALROOT\\Device\\Null", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AnsiOf(c.path));
    int groups = -1;
    bool readable = true;
    ASSERT_TRUE(OpensWithoutBlocking(c.path, groups, readable)) << "the source blocked";
    EXPECT_EQ(groups, c.groups);
    EXPECT_FALSE(readable);
  }
  CloseHandle(server);
}

}  // namespace
