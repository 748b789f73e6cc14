// The program at the DPI this run's Wine prefix is set to (ZARTIV_DPI; scripts/dpi-test.sh sets both): the
// window in this process, where the texts can be measured in their controls' own fonts, and the real program
// driven from outside, its caption in the skin's colours, its close button and its caption's drag.
// This program carries the program's own manifest, so that it sees the same pixels the program does.
#include <gtest/gtest.h>
#include <ole2.h>

#include <cstdlib>
#include <string>

#include "app_test_support.h"
#include "batch_commands.h"
#include "dpi_win.h"
#include "expected_controls.h"
#include "main_window.h"
#include "program_fixture.h"
#include "seams.h"
#include "skin_format.h"
#include "test_paths.h"

namespace {

UINT ExpectedDpi() {
  const char* dpi = std::getenv("ZARTIV_DPI");
  return dpi ? static_cast<UINT>(std::atoi(dpi)) : 0;
}

// A 96-DPI rectangle made for the DPI, as exact as rounding allows.
RECT ScaledRect(const RECT& r, UINT dpi) {
  return {ScaleToDpi(r.left, dpi), ScaleToDpi(r.top, dpi), ScaleToDpi(r.right, dpi), ScaleToDpi(r.bottom, dpi)};
}

RECT PlaceInClient(HWND control, HWND parent) {
  RECT r = {};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

constexpr int kRoundingSlack = 2;  // pixels

// Every control is its 96-DPI rectangle made for the DPI, and the client area holds all of it that is meant
// to show: the buttons and the edit box whole; the labels, which reach past the right edge by design (and
// are clipped there at every DPI), from top to bottom.
void ExpectLayoutForDpi(HWND window, UINT dpi) {
  RECT client = {};
  GetClientRect(window, &client);
  for (const ExpectedControl& expected : ExpectedControls()) {
    SCOPED_TRACE("control " + std::to_string(expected.id));
    HWND control = GetDlgItem(window, expected.id);
    ASSERT_NE(control, nullptr);
    const RECT place = PlaceInClient(control, window);
    const RECT wanted = ScaledRect(expected.place, dpi);
    EXPECT_NEAR(place.left, wanted.left, kRoundingSlack);
    EXPECT_NEAR(place.top, wanted.top, kRoundingSlack);
    EXPECT_NEAR(place.right, wanted.right, kRoundingSlack);
    EXPECT_NEAR(place.bottom, wanted.bottom, kRoundingSlack);
    if (!expected.visible) continue;
    EXPECT_GE(place.top, 0);
    EXPECT_LE(place.bottom, client.bottom) << "below the client area";
    if (std::string(expected.className) != "Static") {
      EXPECT_GE(place.left, 0);
      EXPECT_LE(place.right, client.right) << "beyond the client area";
    }
  }
}

std::string PlatformText(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
  return text;
}

// The real MainWindow built in this process, at this run's DPI, with the skin deployed beside this program.
class DpiInProcess : public MainWindowTest {
 protected:
  void SetUp() override {
    FixRunDirectory();
    MainWindowTest::SetUp();
  }
};

TEST_F(DpiInProcess, ControlsAreMadeForTheDpiAndEveryTextFitsItsControl) {
  const UINT dpi = ExpectedDpi();
  ASSERT_GT(dpi, 0u) << "ZARTIV_DPI is not set";
  ASSERT_EQ(SystemDpi(), dpi) << "the prefix does not run at the DPI of this case";
  EXPECT_EQ(MainWindow().Dpi(), dpi);
  ExpectLayoutForDpi(window_, dpi);

  RECT windowClient = {};
  GetClientRect(window_, &windowClient);
  for (const ExpectedControl& expected : ExpectedControls()) {
    HWND control = GetDlgItem(window_, expected.id);
    const std::string text = PlatformText(control);
    if (!expected.visible || text.empty()) continue;
    SCOPED_TRACE(text);
    // The text's extent in the control's own font, against the part of the control that shows.
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE extent = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    RECT shown = {};
    GetClientRect(control, &shown);
    const RECT place = PlaceInClient(control, window_);
    shown.right = std::min<LONG>(shown.right, windowClient.right - place.left);
    EXPECT_LE(extent.cx, shown.right) << "the text is cut at the right";
    EXPECT_LE(extent.cy, shown.bottom) << "the text is cut at the bottom";
    // The type grows with the DPI: a font left at 96 DPI would fit too, and stay small.
    EXPECT_GE(extent.cy * 96, static_cast<LONG>(12 * dpi)) << "the font is not made for the DPI";
  }
}

// The real program, from another process.
class DpiProgram : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const std::vector<uint8_t> bytes = ReadWholeFile(WindowsPath(ZARTIV_SKIN13_PATH));
    const auto skin = ParseSkin(bytes.data(), bytes.size());
    ASSERT_TRUE(skin);
    palette_ = skin->palette;
  }

  // A pixel of the screen as 0x00RRGGBB.
  static Rgb ScreenPixel(POINT at) {
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  }

  // The close button as the system's hit-testing places it, in screen coordinates.
  RECT CloseButton() const {
    RECT frame = {}, close = {};
    GetWindowRect(window_, &frame);
    const POINT client = ClientToScreenPoint(window_, 0, 0);
    const int middle = (frame.top + client.y) / 2;
    auto hit = [&](int x, int y) { return SendMessageA(window_, WM_NCHITTEST, 0, MAKELPARAM(x, y)); };
    close.right = frame.right;
    while (close.right > frame.left && hit(close.right - 1, middle) != HTCLOSE) --close.right;
    close.left = close.right;
    while (close.left > frame.left && hit(close.left - 1, middle) == HTCLOSE) --close.left;
    close.top = middle;
    while (close.top > frame.top && hit(close.left, close.top - 1) == HTCLOSE) --close.top;
    close.bottom = middle;
    while (close.bottom < client.y && hit(close.left, close.bottom) == HTCLOSE) ++close.bottom;
    return close;
  }

  Palette palette_;
};

TEST_F(DpiProgram, LaysItselfOutForTheDpi) {
  const UINT dpi = ExpectedDpi();
  ASSERT_EQ(SystemDpi(), dpi) << "the prefix does not run at the DPI of this case";
  ExpectLayoutForDpi(window_, dpi);
}

TEST_F(DpiProgram, CaptionAndFrameWearTheSkin) {
  ASSERT_TRUE(BringToFront(window_));
  MoveMouseTo({0, 0});
  RECT frame = {};
  GetWindowRect(window_, &frame);
  const POINT client = ClientToScreenPoint(window_, 0, 0);
  const int border = client.x - frame.left;
  const POINT captionPoint = {client.x + 1, frame.top + border + 1};  // left of the icon, above the title
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(captionPoint) == palette_[ColourRole::CaptionBack]; }, 5000))
      << std::hex << ScreenPixel(captionPoint);
  EXPECT_EQ(ScreenPixel({frame.left, (frame.top + frame.bottom) / 2}), palette_[ColourRole::Frame]);
  EXPECT_EQ(ScreenPixel({frame.right - 1, frame.bottom - 1}), palette_[ColourRole::Frame]);
  // Under the title, between the caption's top and bottom, the title's own colour shows somewhere.
  bool titleSeen = false;
  for (int x = client.x + 40; x < client.x + 200 && !titleSeen; ++x)
    for (int y = frame.top + border; y < client.y && !titleSeen; ++y)
      titleSeen = ScreenPixel({x, y}) == palette_[ColourRole::CaptionText];
  EXPECT_TRUE(titleSeen) << "no pixel of the title in its colour";
}

TEST_F(DpiProgram, CloseButtonShowsHotAndPressedAndClosesTheWindow) {
  ASSERT_TRUE(BringToFront(window_));
  const RECT close = CloseButton();
  ASSERT_GT(close.right - close.left, 4) << "no close button on the caption";
  const POINT centre = {(close.left + close.right) / 2, (close.top + close.bottom) / 2};
  // A point of the button's face clear of its cross.
  const int inset = ScaleToDpi(2, ExpectedDpi()) + 2;
  const POINT face = {close.left + inset, close.top + inset};
  EXPECT_EQ(ScreenPixel(face), palette_[ColourRole::CaptionBack]) << "no face while the mouse is elsewhere";

  MoveMouseTo(centre);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(face) == palette_[ColourRole::CloseHot]; }, 3000))
      << std::hex << ScreenPixel(face);
  PressLeftButton(centre);
  EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(face) == palette_[ColourRole::ClosePressed]; }, 3000))
      << std::hex << ScreenPixel(face);
  ReleaseLeftButton(centre);
  EXPECT_EQ(program_->WaitForExit(), 0u);
  ASSERT_TRUE(browser_.WaitForAddresses(1));
  EXPECT_EQ(browser_.LastAddress(), kPortalAddress);
}

TEST_F(DpiProgram, DragOnTheCaptionMovesTheWindow) {
  ASSERT_TRUE(BringToFront(window_));
  RECT before = {};
  GetWindowRect(window_, &before);
  const POINT client = ClientToScreenPoint(window_, 0, 0);
  const POINT grab = {before.left + (before.right - before.left) / 3, (before.top + client.y) / 2};
  ASSERT_EQ(SendMessageA(window_, WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), HTCAPTION);
  const POINT by = {-40, 30};
  MoveMouseTo(grab);
  PressLeftButton(grab);
  MoveMouseTo({grab.x + by.x / 2, grab.y + by.y / 2});
  MoveMouseTo({grab.x + by.x, grab.y + by.y});
  ReleaseLeftButton({grab.x + by.x, grab.y + by.y});
  RECT after = {};
  EXPECT_TRUE(WaitUntil([&] {
    GetWindowRect(window_, &after);
    return after.left == before.left + by.x && after.top == before.top + by.y;
  }, 5000)) << "moved to " << after.left << "," << after.top << " from " << before.left << "," << before.top;
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "moving does not resize";
}

}  // namespace
