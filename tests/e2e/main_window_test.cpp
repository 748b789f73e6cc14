// The main window as a user meets it: where it opens, what it shows, where the focus is and what the keys do.
#include <algorithm>
#include <regex>
#include <vector>

#include "expected_controls.h"
#include "program_fixture.h"

namespace {

using MainWindowTest = ProgramTest;

// A copy of part of the screen, read back as 32-bit pixels.
class ScreenArea {
 public:
  bool Capture(POINT origin, int width, int height) {
    width_ = width;
    pixels_.assign(static_cast<size_t>(width) * height, 0);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY) != FALSE;
    SelectObject(memory, old);
    const bool read = GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels_.data(), &info, DIB_RGB_COLORS) == height;
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return copied && read;
  }
  uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFF; }

 private:
  int width_ = 0;
  std::vector<uint32_t> pixels_;
};

RECT PlaceInClient(HWND control, HWND parent) {
  RECT r = {};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST_F(MainWindowTest, OpensCentredOnTheScreenWithItsCaptionAndFixedFrame) {
  EXPECT_EQ(ClassOf(window_), kMainWindowClass);
  const std::string caption = WindowText(window_);
  EXPECT_EQ(caption, "ZartivICO图标提取器 zartivico@zartivico.example") << "caption bytes are not the GBK text";

  RECT r = {};
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.right - r.left, kExpectedWindowWidth);
  EXPECT_EQ(r.bottom - r.top, kExpectedWindowHeight);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - kExpectedWindowWidth) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - kExpectedWindowHeight) / 2);

  const LONG style = GetWindowLongA(window_, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_FALSE(style & WS_THICKFRAME) << "the frame must not be resizable";
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
  EXPECT_EQ(GetWindow(window_, GW_OWNER), nullptr);
  EXPECT_FALSE(GetWindowLongA(window_, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(MainWindowTest, ShowsItsSevenControlsInStackingOrderWithTheirTextsPlacesAndStates) {
  HWND child = GetWindow(window_, GW_CHILD);
  for (const ExpectedControl& expected : ExpectedControls()) {
    SCOPED_TRACE(expected.id);
    ASSERT_NE(child, nullptr) << "fewer controls than expected";
    EXPECT_EQ(GetDlgCtrlID(child), expected.id) << "stacking order";
    HWND control = Control(expected.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ClassOf(control), expected.className);
    const std::string text = WindowText(control);
    // The record keeps the first label's trailing CR LF; the platform window may hold it or not.
    EXPECT_TRUE(text == expected.text() || text + "\r\n" == expected.text()) << text;
    const RECT place = PlaceInClient(control, window_);
    EXPECT_EQ(place.left, expected.place.left);
    EXPECT_EQ(place.top, expected.place.top);
    EXPECT_EQ(place.right, expected.place.right);
    EXPECT_EQ(place.bottom, expected.place.bottom);
    EXPECT_EQ(IsWindowVisible(control) != FALSE, expected.visible);
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, expected.enabled);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    EXPECT_EQ((style & WS_TABSTOP) != 0, expected.tabStop);
    if (expected.className == std::string("Button")) {
      EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON) << "no default button";
    }
    child = GetWindow(child, GW_HWNDNEXT);
  }
  EXPECT_EQ(child, nullptr) << "more controls than expected";

  const LONG editStyle = GetWindowLongA(Control(kSourceBoxId), GWL_STYLE);
  EXPECT_TRUE(editStyle & ES_READONLY);
  EXPECT_TRUE(editStyle & ES_AUTOHSCROLL);
  EXPECT_FALSE(editStyle & (ES_MULTILINE | ES_PASSWORD));
  EXPECT_EQ(FocusedWindow(), Control(kSourceBoxId));
}

// The first label's text ends in CR LF, which Wine's label would draw as two boxes after the text.
TEST_F(MainWindowTest, FirstLabelDrawsNothingAfterItsText) {
  ASSERT_TRUE(BringToFront(window_));
  HWND label = Control(kFormatsLabelId);
  // The label's font: 宋体, 14 pixels, normal weight, default character set. Measured here with the same font.
  HDC screen = GetDC(nullptr);
  HFONT font = CreateFontA(-14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
  HGDIOBJ old = SelectObject(screen, font);
  const char text[] = "提取的文件名必需为exe.dll.icl.ico 格式";
  SIZE extent = {};
  GetTextExtentPoint32A(screen, text, static_cast<int>(sizeof(text) - 1), &extent);
  SelectObject(screen, old);
  DeleteObject(font);

  // Rows of the label that the second label does not cover, read back from the screen.
  const POINT origin = ClientToScreenPoint(label, 0, 0);
  ScreenArea area;
  auto differs = [&](int left, int right) {
    const COLORREF background = area.At(345, 4);
    for (int y = 4; y < 31; ++y)
      for (int x = left; x < right; ++x)
        if (area.At(x, y) != background) return true;
    return false;
  };
  const bool textDrawn = WaitUntil([&] { return area.Capture(origin, 352, 32) && differs(0, extent.cx); }, 3000);
  const bool drawnAfterText = differs(extent.cx + 2, std::min<int>(extent.cx + 40, 345));
  ReleaseDC(nullptr, screen);
  EXPECT_TRUE(textDrawn) << "the label's text is not on the screen";
  EXPECT_FALSE(drawnAfterText) << "something is drawn after the text (the CR LF?)";
}

TEST_F(MainWindowTest, EditBoxTakesNoTypingPastingOrDeleting) {
  ASSERT_TRUE(BringToFront(window_));
  ASSERT_EQ(FocusedWindow(), Control(kSourceBoxId));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const char pasted[] = "C:\\pasted.dll";
  HGLOBAL clip = GlobalAlloc(GMEM_MOVEABLE, sizeof(pasted));
  memcpy(GlobalLock(clip), pasted, sizeof(pasted));
  GlobalUnlock(clip);
  SetClipboardData(CF_TEXT, clip);
  CloseClipboard();

  for (WORD key : {WORD('A'), WORD('B'), WORD('1'), WORD(VK_SPACE), WORD(VK_BACK), WORD(VK_DELETE)}) PressKey(key);
  PressKey('V', {VK_CONTROL});
  PressKey(VK_INSERT, {VK_SHIFT});
  // Keys are handled in order: once Tab has moved the focus, everything typed before it has been handled.
  PressKey(VK_TAB);
  ASSERT_TRUE(WaitForFocus(kDeleteButtonId));
  EXPECT_EQ(EditText(), "");
  EXPECT_FALSE(IsEnabled(kExtractButtonId)) << "only a drop may enable extracting";
}

TEST_F(MainWindowTest, TabCyclesTheEnabledControlsAndEnterAndF1DoNothing) {
  ASSERT_TRUE(BringToFront(window_));
  PressKey(VK_RETURN);
  PressKey(VK_F1);
  // While 提取 is disabled the cycle is edit box, 删除, 订阅更多软件.
  const int forward[] = {kDeleteButtonId, kSubscribeButtonId, kSourceBoxId};
  for (int id : forward) {
    PressKey(VK_TAB);
    EXPECT_TRUE(WaitForFocus(id)) << "Tab should reach control " << id;
  }
  const int backward[] = {kSubscribeButtonId, kDeleteButtonId, kSourceBoxId};
  for (int id : backward) {
    PressKey(VK_TAB, {VK_SHIFT});
    EXPECT_TRUE(WaitForFocus(id)) << "Shift+Tab should reach control " << id;
  }
  // Enter started no command and F1 opened no help: the window is the program's only one.
  EXPECT_EQ(FindTopLevelWindow(program_->processId(), "#32770"), nullptr);
  EXPECT_TRUE(IsWindowVisible(window_));
  EXPECT_EQ(GetForegroundWindow(), window_);
}

TEST_F(MainWindowTest, SpaceClicksTheFocusedButtonAndEnterDoesNot) {
  ASSERT_TRUE(BringToFront(window_));
  PressKey(VK_TAB);
  ASSERT_TRUE(WaitForFocus(kDeleteButtonId));
  // Had Enter clicked 删除, its box would hold the focus and Tab would not reach the next button.
  PressKey(VK_RETURN);
  PressKey(VK_TAB);
  ASSERT_TRUE(WaitForFocus(kSubscribeButtonId));
  EXPECT_EQ(FindTopLevelWindow(program_->processId(), "#32770"), nullptr);

  PressKey(VK_TAB, {VK_SHIFT});
  ASSERT_TRUE(WaitForFocus(kDeleteButtonId));
  PressKey(VK_SPACE);
  EXPECT_EQ(ReadAndCloseMessageBox(program_->processId(), kInfoBoxCaption), kDeleteSucceeded);
  EXPECT_TRUE(WaitForFocus(kDeleteButtonId)) << "the focus goes back where it was before the box";
}

// The point on the caption where the close box answers.
POINT CloseBoxOf(HWND window) {
  RECT frame = {};
  GetWindowRect(window, &frame);
  const int y = (frame.top + ClientToScreenPoint(window, 0, 0).y) / 2;
  for (int x = frame.right - 2; x > frame.left; --x)
    if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return POINT{x - 6, y};
  return POINT{frame.right - 12, y};
}

enum class CloseBy { Escape, AltF4, CloseBox };

const char* NameOf(CloseBy way) {
  switch (way) {
    case CloseBy::Escape: return "Escape";
    case CloseBy::AltF4: return "AltF4";
    default: return "CloseBox";
  }
}
void PrintTo(CloseBy way, std::ostream* out) { *out << NameOf(way); }

class ClosingTest : public ProgramTest, public testing::WithParamInterface<CloseBy> {};

TEST_P(ClosingTest, EndsWithExitCodeZeroAndOpensThePortalPage) {
  ASSERT_TRUE(BringToFront(window_));
  switch (GetParam()) {
    case CloseBy::Escape: PressKey(VK_ESCAPE); break;
    case CloseBy::AltF4: PressKey(VK_F4, {VK_MENU}); break;
    case CloseBy::CloseBox: ClickAt(CloseBoxOf(window_)); break;
  }
  EXPECT_EQ(program_->WaitForExit(), 0u);
  ASSERT_TRUE(browser_.WaitForAddresses(1)) << "no page was opened";
  const std::vector<std::string> opened = browser_.Addresses();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], kPortalAddress);
  // The portal's home page with a referral code as the whole query, no key.
  EXPECT_TRUE(std::regex_match(opened[0], std::regex(R"(http://[A-Za-z0-9.-]+/\?[^=&#/]+)"))) << opened[0];
}

INSTANTIATE_TEST_SUITE_P(Keys, ClosingTest, testing::Values(CloseBy::Escape, CloseBy::AltF4, CloseBy::CloseBox),
                         [](const testing::TestParamInfo<CloseBy>& way) { return std::string(NameOf(way.param)); });

TEST_F(MainWindowTest, SubscribeButtonOpensTheSubscriptionPageAndTheWindowStaysUsable) {
  Click(kSubscribeButtonId);
  ASSERT_TRUE(browser_.WaitForAddresses(1)) << "no page was opened";
  std::vector<std::string> opened = browser_.Addresses();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], kSubscriptionAddress);
  EXPECT_TRUE(std::regex_match(opened[0], std::regex(R"(http://[A-Za-z0-9.-]+/cgi-bin/qf_invite\?id=[0-9A-Fa-f]{48})")))
      << opened[0];

  EXPECT_EQ(RunCommand(kDeleteButtonId), kDeleteSucceeded) << "the window should still take clicks";
  ASSERT_TRUE(BringToFront(window_));
  PressKey(VK_ESCAPE);
  EXPECT_EQ(program_->WaitForExit(), 0u);
  ASSERT_TRUE(browser_.WaitForAddresses(2));
  EXPECT_EQ(browser_.LastAddress(), kPortalAddress);
}

TEST_F(MainWindowTest, MessagesAnotherProgramForgesNeitherEndTheProgramNorRebindItsWindows) {
  // Any program on the desktop can post or send the window messages that carry pointers into the program, with
  // numbers of its own choosing: a DPI change whose rectangle lies nowhere, a creation naming another object.
  HWND dropChild = FindWindowExA(window_, nullptr, kDropTargetClass, nullptr);
  ASSERT_NE(dropChild, nullptr);
  const LONG_PTR formObject = GetWindowLongPtrA(window_, GWLP_USERDATA);
  const LONG_PTR dropObject = GetWindowLongPtrA(dropChild, GWLP_USERDATA);
  ASSERT_NE(formObject, 0);
  ASSERT_NE(dropObject, 0);
  RECT before;
  GetWindowRect(window_, &before);

  DWORD_PTR answer = 0;
  for (const LPARAM nowhere : {LPARAM{0x10}, LPARAM{0x7FFF0000}}) {
    EXPECT_TRUE(PostMessageA(window_, WM_DPICHANGED, MAKEWPARAM(192, 192), nowhere));
    SendMessageTimeoutA(window_, WM_DPICHANGED, MAKEWPARAM(192, 192), nowhere, SMTO_ABORTIFHUNG, 5000, &answer);
  }
  CREATESTRUCTA creation = {};
  creation.lpCreateParams = reinterpret_cast<void*>(dropObject);
  SendMessageTimeoutA(window_, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation), SMTO_ABORTIFHUNG, 5000, &answer);
  creation.lpCreateParams = reinterpret_cast<void*>(formObject);
  SendMessageTimeoutA(dropChild, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&creation), SMTO_ABORTIFHUNG, 5000,
                      &answer);
  // A message sent after the posted ones comes back once they have been handled.
  EXPECT_TRUE(SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer)) << "the program ended";

  ASSERT_FALSE(program_->HasEnded());
  EXPECT_EQ(GetWindowLongPtrA(window_, GWLP_USERDATA), formObject);
  EXPECT_EQ(GetWindowLongPtrA(dropChild, GWLP_USERDATA), dropObject);
  RECT after;
  GetWindowRect(window_, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  EXPECT_EQ(RunCommand(kDeleteButtonId), kDeleteSucceeded) << "the window should still take clicks";
}

}  // namespace
