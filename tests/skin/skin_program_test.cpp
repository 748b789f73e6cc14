// The real ZartivICO.exe under Wine: the library it deploys beside itself, a library of that name it finds
// there, the start that cannot bind the engine, and the colours of skin 13 on the running window.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>

#include "box_texts.h"
#include "message_box.h"
#include "polling.h"
#include "running_program.h"
#include "skin_format.h"
#include "test_paths.h"
#include "user_input.h"
#include "win_test_support.h"
#include "window_names.h"

namespace {

constexpr char kFatalText[] =
    "运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“ZartivSkin.dll”中的输出命令“ZartivSkin_Attach”\r\n";

std::string LibraryIn(const ScratchDir& dir) { return dir / "ZartivSkin.dll"; }

// Closes the window the way its close box does and checks the exit code.
void CloseNormally(RunningProgram& program, HWND window) {
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(), 0u);
}

TEST(SkinDeployment, FirstRunWritesTheEngineHiddenAndTheSecondLeavesItAsTheUserMadeIt) {
  ScratchDir dir;
  {
    RunningProgram program(dir.path());
    ASSERT_TRUE(program.Start());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ReadWholeFile(LibraryIn(dir)), ReadWholeFile(WindowsPath(ZARTIV_ENGINE_PATH)))
        << "exactly the library the program carries";
    EXPECT_EQ(DosAttributes(LibraryIn(dir)), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
    CloseNormally(program, window);
  }
  ASSERT_TRUE(SetFileAttributesA(LibraryIn(dir).c_str(), FILE_ATTRIBUTE_NORMAL));
  {
    RunningProgram program(dir.path());
    ASSERT_TRUE(program.Start());
    HWND window = program.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(DosAttributes(LibraryIn(dir)), 0u)
        << "made visible by the user, it stays visible";
    CloseNormally(program, window);
  }
}

TEST(SkinDeployment, ALibraryOfThatNameIsLoadedAsItIsAndHandedSkin13) {
  ScratchDir dir;
  const std::vector<uint8_t> recording = ReadWholeFile(WindowsPath(ZARTIV_RECORDING_PATH));
  ASSERT_TRUE(WriteWholeFile(LibraryIn(dir), recording));
  const std::string record = dir / "record.txt";
  RunningProgram program(dir.path());
  ASSERT_TRUE(program.Start({"ZARTIV_SKIN_RECORD=" + record}));
  HWND window = program.WaitForMainWindow();
  ASSERT_NE(window, nullptr);

  const std::vector<uint8_t> skin13 = ReadWholeFile(WindowsPath(ZARTIV_SKIN13_PATH));
  std::ifstream in(record);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "data=set length=" + std::to_string(skin13.size()) + " password=empty 0 0 0");
  EXPECT_EQ(ReadWholeFile(record + ".skin"), skin13);
  EXPECT_EQ(ReadWholeFile(LibraryIn(dir)), recording);
  EXPECT_EQ(GetFileAttributesA(LibraryIn(dir).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << "not touched";
  CloseNormally(program, window);
}

// What stands beside the program under the library's name, when nothing there can be bound.
enum class Stand { Directory, TextFile, ModuleWithoutTheFunction };

class UnboundEngine : public testing::TestWithParam<Stand> {};

TEST_P(UnboundEngine, EndsTheStartWithTheErrorBoxAndMinusOne) {
  ScratchDir dir;
  switch (GetParam()) {
    case Stand::Directory:
      ASSERT_TRUE(CreateDirectoryA(LibraryIn(dir).c_str(), nullptr));
      break;
    case Stand::TextFile:
      ASSERT_TRUE(WriteWholeFile(LibraryIn(dir), {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b'}));
      break;
    case Stand::ModuleWithoutTheFunction:
      ASSERT_TRUE(WriteWholeFile(LibraryIn(dir), ReadWholeFile(Fixture("no_icons.dll"))));
      break;
  }
  RunningProgram program(dir.path());
  ASSERT_TRUE(program.Start());
  HWND box = WaitForMessageBox(program.processId(), kFatalBoxCaption);
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(MessageBoxText(box), kFatalText);
  EXPECT_EQ(FindTopLevelWindow(program.processId(), kMainWindowClass), nullptr) << "the window is never shown";
  EXPECT_TRUE(ClickOk(box));
  EXPECT_EQ(program.WaitForExit(), static_cast<DWORD>(-1));
}

std::string StandName(const testing::TestParamInfo<Stand>& param) {
  switch (param.param) {
    case Stand::Directory: return "Directory";
    case Stand::TextFile: return "TextFile";
    case Stand::ModuleWithoutTheFunction: return "ModuleWithoutTheFunction";
  }
  return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Beside, UnboundEngine,
                         testing::Values(Stand::Directory, Stand::TextFile, Stand::ModuleWithoutTheFunction),
                         StandName);

// A pixel of the screen, as 0x00RRGGBB like a skin's colours.
Rgb ScreenPixel(POINT at) {
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, at.x, at.y);
  ReleaseDC(nullptr, screen);
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

Rgb ClientPixel(HWND window, int x, int y) { return ScreenPixel(ClientToScreenPoint(window, x, y)); }

TEST(SkinnedWindow, ShowsSkin13OnTheWindowTheButtonsAndTheBox) {
  const std::vector<uint8_t> bytes = ReadWholeFile(WindowsPath(ZARTIV_SKIN13_PATH));
  const auto skin = ParseSkin(bytes.data(), bytes.size());
  ASSERT_TRUE(skin);
  const Palette& palette = skin->palette;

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
