// The real ZartivICO.exe under Wine: the library it deploys beside itself, the libraries of that name it must
// never run (beside it, on PATH, in the current directory), its own copy in the user's folder, the start that
// can bind the engine nowhere, and the colours of skin 13 on the running window.
#include <gtest/gtest.h>
#include <windows.h>
#include <psapi.h>
#include <shlobj.h>

#include <fstream>
#include <optional>

#include "expected_box_texts.h"
#include "message_box.h"
#include "polling.h"
#include "read_only_mount.h"
#include "running_program.h"
#include "skin_format.h"
#include "test_paths.h"
#include "user_input.h"
#include "win_test_support.h"
#include "window_names.h"

namespace {

constexpr char kFatalText[] =
    "运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“ZartivSkin.dll”中的输出命令“ZartivSkin_Attach”\r\n";

std::string LibraryIn(const std::string& folder) { return folder + "\\ZartivSkin.dll"; }

std::vector<uint8_t> Engine() { return ReadWholeFile(WindowsPath(ZARTIV_ENGINE_PATH)); }

// Where the program keeps this user's copies of the library (the test runs as the same user).
std::string UserCopies() {
  char base[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base);
  return std::string(base) + "\\ZartivICO";
}

// The file that the program has loaded under the library's name; empty when none.
std::string LoadedSkinLibrary(const RunningProgram& program) {
  HMODULE modules[512];
  DWORD needed = 0;
  if (!EnumProcessModules(program.process(), modules, sizeof modules, &needed)) return std::string();
  for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 512; ++i) {
    char name[MAX_PATH] = {};
    GetModuleBaseNameA(program.process(), modules[i], name, MAX_PATH);
    if (lstrcmpiA(name, "ZartivSkin.dll") != 0) continue;
    char path[MAX_PATH] = {};
    GetModuleFileNameExA(program.process(), modules[i], path, MAX_PATH);
    return path;
  }
  return std::string();
}

// A pixel of the screen, as 0x00RRGGBB like a skin's colours.
Rgb ScreenPixel(POINT at) {
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

Rgb ClientPixel(HWND window, int x, int y) { return ScreenPixel(ClientToScreenPoint(window, x, y)); }

Palette Skin13Palette() {
  const std::vector<uint8_t> bytes = ReadWholeFile(WindowsPath(ZARTIV_SKIN13_PATH));
  const auto skin = ParseSkin(bytes.data(), bytes.size());
  return skin ? skin->palette : Palette{};
}

// Between the edit box and the buttons the window's own background shows: skin 13's, once it is dressed.
bool ShowsSkin13(HWND window) {
  const Rgb back = Skin13Palette()[ColourRole::WindowBack];
  if (!BringToFront(window)) return false;
  return WaitUntil([&] { return ClientPixel(window, 30, 108) == back; }, 5000);
}

// Closes the window the way its close box does and checks the exit code.
void CloseNormally(RunningProgram& program, HWND window) {
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(), 0u);
}

// Every test starts without the user's copies of the library, so that each shows where the program took its own.
class SkinProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    RemoveTree(UserCopies());
    marker_ = scratch_ / "loaded.txt";
  }
  void TearDown() override { RemoveTree(UserCopies()); }

  // The stand-in library that must never run: it notes in marker_ whenever it is loaded.
  std::string MarkerEntry() const { return "ZARTIV_SKIN_MARKER=" + marker_; }
  bool StandInWasLoaded() const { return FileExists(marker_); }

  ScratchDir scratch_;
  std::string marker_;
};

TEST_F(SkinProgramTest, FirstRunWritesTheEngineHiddenAndTheSecondLeavesItAsTheUserMadeIt) {
  ScratchDir dir;
  {
    RunningProgram program(dir.path());
    ASSERT_TRUE(program.Start());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ReadWholeFile(LibraryIn(dir.path())), Engine()) << "exactly the library the program carries";
    EXPECT_EQ(DosAttributes(LibraryIn(dir.path())), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(LoadedSkinLibrary(program), LibraryIn(dir.path()));
    EXPECT_FALSE(FileExists(UserCopies())) << "no copy of the user's own where the program's folder serves";
    CloseNormally(program, window);
  }
  ASSERT_TRUE(SetFileAttributesA(LibraryIn(dir.path()).c_str(), FILE_ATTRIBUTE_NORMAL));
  {
    RunningProgram program(dir.path());
    ASSERT_TRUE(program.Start());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(DosAttributes(LibraryIn(dir.path())), 0u) << "made visible by the user, it stays visible";
    EXPECT_EQ(LoadedSkinLibrary(program), LibraryIn(dir.path()));
    CloseNormally(program, window);
  }
}

// What stands beside the program under the library's name: never loaded, left as it is.
enum class Stand { ForeignLibrary, CutOffLibrary, Directory, TextFile, ModuleWithoutTheFunction };

class SomethingElseBeside : public SkinProgramTest, public testing::WithParamInterface<Stand> {};

TEST_P(SomethingElseBeside, StartsSkinnedFromTheUsersOwnCopyAndLeavesItAsItIs) {
  ScratchDir dir;
  const std::string beside = LibraryIn(dir.path());
  std::vector<uint8_t> bytes;
  switch (GetParam()) {
    case Stand::ForeignLibrary:
      bytes = ReadWholeFile(WindowsPath(ZARTIV_STAND_IN_PATH));
      break;
    case Stand::CutOffLibrary:
      bytes = Engine();
      bytes.resize(bytes.size() / 2);  // as a power loss could leave it
      break;
    case Stand::Directory:
      ASSERT_TRUE(CreateDirectoryA(beside.c_str(), nullptr));
      break;
    case Stand::TextFile:
      bytes = {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b'};
      break;
    case Stand::ModuleWithoutTheFunction:
      bytes = ReadWholeFile(Fixture("no_icons.dll"));
      break;
  }
  if (!bytes.empty()) {
    ASSERT_TRUE(WriteWholeFile(beside, bytes));
  }

  RunningProgram program(dir.path());
  ASSERT_TRUE(program.Start({MarkerEntry()}));
  HWND window = program.WaitForMainWindow();
  ASSERT_NE(window, nullptr) << "the program did not start";
  EXPECT_TRUE(ShowsSkin13(window));
  const std::string loaded = LoadedSkinLibrary(program);
  EXPECT_EQ(loaded.rfind(UserCopies() + "\\", 0), 0u) << loaded;
  EXPECT_EQ(ReadWholeFile(loaded), Engine());
  EXPECT_FALSE(StandInWasLoaded());
  if (GetParam() == Stand::Directory) {
    EXPECT_TRUE(GetFileAttributesA(beside.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  } else {
    EXPECT_EQ(ReadWholeFile(beside), bytes) << "left on disk as it was";
    EXPECT_EQ(GetFileAttributesA(beside.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << "not touched";
  }
  CloseNormally(program, window);
}

std::string StandName(const testing::TestParamInfo<Stand>& param) {
  switch (param.param) {
    case Stand::ForeignLibrary: return "ForeignLibrary";
    case Stand::CutOffLibrary: return "CutOffLibrary";
    case Stand::Directory: return "Directory";
    case Stand::TextFile: return "TextFile";
    case Stand::ModuleWithoutTheFunction: return "ModuleWithoutTheFunction";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Beside, SomethingElseBeside,
                         testing::Values(Stand::ForeignLibrary, Stand::CutOffLibrary, Stand::Directory,
                                         Stand::TextFile, Stand::ModuleWithoutTheFunction),
                         StandName);

TEST_F(SkinProgramTest, AReadOnlyFolderTakesNoLibraryFromPathOrTheCurrentDirectory) {
  // The stand-in lies in a folder that is both on PATH and the folder the program is started from.
  ScratchDir planted;
  ASSERT_TRUE(WriteWholeFile(LibraryIn(planted.path()), ReadWholeFile(WindowsPath(ZARTIV_STAND_IN_PATH))));
  char path[32767] = {};
  GetEnvironmentVariableA("PATH", path, sizeof path);

  ScratchDir dir;
  std::optional<ReadOnlyMount> readOnly;  // ends after the program
  RunningProgram program(dir.path());
  readOnly.emplace(dir.path());
  ASSERT_TRUE(readOnly->mounted()) << "a read-only bind mount needs root";
  ASSERT_TRUE(program.Start({MarkerEntry(), "PATH=" + planted.path() + ";" + path}, planted.path()));
  HWND window = program.WaitForMainWindow();
  ASSERT_NE(window, nullptr) << "the program did not start";
  EXPECT_TRUE(ShowsSkin13(window));
  EXPECT_FALSE(StandInWasLoaded());
  EXPECT_FALSE(FileExists(LibraryIn(dir.path())));
  const std::string loaded = LoadedSkinLibrary(program);
  EXPECT_EQ(loaded.rfind(UserCopies() + "\\", 0), 0u) << loaded;
  EXPECT_EQ(ReadWholeFile(loaded), Engine());
  CloseNormally(program, window);
}

TEST_F(SkinProgramTest, TheErrorBoxOnlyWhenNoFolderCanTakeTheLibrary) {
  ScratchDir dir;
  ASSERT_TRUE(CreateDirectoryA(UserCopies().c_str(), nullptr));
  std::optional<ReadOnlyMount> readOnlyUserFolder;
  std::optional<ReadOnlyMount> readOnlyProgramFolder;
  RunningProgram program(dir.path());
  readOnlyUserFolder.emplace(UserCopies());
  readOnlyProgramFolder.emplace(dir.path());
  ASSERT_TRUE(readOnlyUserFolder->mounted() && readOnlyProgramFolder->mounted()) << "needs root";
  ASSERT_TRUE(program.Start());
  HWND box = WaitForMessageBox(program.processId(), kFatalBoxCaption);
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(MessageBoxText(box), kFatalText);
  EXPECT_EQ(FindTopLevelWindow(program.processId(), kMainWindowClass), nullptr) << "the window is never shown";
  EXPECT_TRUE(ClickOk(box));
  EXPECT_EQ(program.WaitForExit(), static_cast<DWORD>(-1));
}

TEST(SkinnedWindow, ShowsSkin13OnTheWindowTheButtonsAndTheBox) {
  const Palette palette = Skin13Palette();
  ScratchDir dir;
  RunningProgram program(dir.path());
  ASSERT_TRUE(program.Start());
  HWND window = program.WaitForMainWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(BringToFront(window));
  MoveMouseTo({0, 0});  // no button under the pointer: none shows its hot face

  // Between the edit box and the buttons the window's own background shows; the buttons show their faces
  // a few pixels inside their border (删除 at 264,120 and the disabled 提取 at 168,120, 80 × 24 each).
  EXPECT_TRUE(WaitUntil([&] { return ClientPixel(window, 30, 108) == palette[ColourRole::WindowBack]; }, 5000))
      << std::hex << ClientPixel(window, 30, 108);
  EXPECT_EQ(ClientPixel(window, 264 + 6, 120 + 5), palette[ColourRole::ButtonFace]);
  EXPECT_EQ(ClientPixel(window, 168 + 6, 120 + 5), palette[ColourRole::ButtonDisabled]) << "提取 looks disabled";
  EXPECT_NE(palette[ColourRole::ButtonDisabled], palette[ColourRole::ButtonFace]);

  // 删除 shows its box; the box is dressed too.
  ClickAt(ClientToScreenPoint(window, 264 + 40, 120 + 12));
  HWND box = WaitForMessageBox(program.processId(), kInfoBoxCaption);
  ASSERT_NE(box, nullptr);
  MoveMouseTo({0, 0});
  EXPECT_TRUE(WaitUntil([&] { return ClientPixel(box, 3, 3) == palette[ColourRole::WindowBack]; }, 5000))
      << std::hex << ClientPixel(box, 3, 3);
  EXPECT_TRUE(ClickOk(box));
  CloseNormally(program, window);
}

}  // namespace
