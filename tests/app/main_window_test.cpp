// MainWindow built in this process: its description as the platform sees it, its texts as GBK bytes,
// the framework's event rules, the handlers and the keys.
#include <gtest/gtest.h>

#include "app_test_support.h"
#include "dpi_win.h"
#include "expected_controls.h"
#include "drop_target.h"
#include "main_window.h"
#include "window_names.h"

namespace {

// The buffer starts zeroed and GetClassNameA gets its full size, so the result is always
// terminated; longer class names are cut to 63 characters.
std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The buffer is one larger than the reported length to leave room for the terminator, then it is
// cut to what was copied: a reported length of 8 gives a 9-byte buffer that ends 8 long.
std::string PlatformText(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLengthA(window)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(window, &text[0], static_cast<int>(text.size()))));
  return text;
}

// GetWindowRect gives screen coordinates; mapping both corners as two POINTs into the parent
// yields client coordinates, the frame the layout table uses.
RECT ClientPlace(HWND parent, HWND child) {
  RECT place;
  GetWindowRect(child, &place);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

TEST_F(MainWindowTest, WindowIsCentredWithAFixedDialogFrame) {
  EXPECT_EQ(ClassOf(window_), kMainWindowClass);
  RECT outer;
  GetWindowRect(window_, &outer);
  EXPECT_EQ(outer.right - outer.left, kExpectedWindowWidth);
  EXPECT_EQ(outer.bottom - outer.top, kExpectedWindowHeight);
  // Centring uses integer halves: a 1920-wide screen and a 500-wide window give a left edge of
  // 710.
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - kExpectedWindowWidth) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - kExpectedWindowHeight) / 2);
  const LONG style = GetWindowLongA(window_, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  // No sizing frame, no minimize or maximize box, and not a child window: with the caption and
  // system menu above, that makes a fixed dialog frame.
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD));
  EXPECT_EQ(GetWindow(window_, GW_OWNER), nullptr);
  EXPECT_TRUE(IsWindowVisible(window_));
}

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThem) {
  for (const ExpectedControl& c : ExpectedControls()) {
    SCOPED_TRACE(c.id);
    HWND control = GetDlgItem(window_, c.id);
    ASSERT_TRUE(control);
    EXPECT_EQ(ClassOf(control), c.className);
    const RECT place = ClientPlace(window_, control);
    EXPECT_EQ(place.left, c.place.left);
    EXPECT_EQ(place.top, c.place.top);
    EXPECT_EQ(place.right, c.place.right);
    EXPECT_EQ(place.bottom, c.place.bottom);
    EXPECT_EQ(IsWindowVisible(control) != FALSE, c.visible);
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, c.enabled);
    EXPECT_EQ((GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) != 0, c.tabStop);
  }
  HWND edit = GetDlgItem(window_, kSourceBoxId);
  const LONG editStyle = GetWindowLongA(edit, GWL_STYLE);
  EXPECT_TRUE(editStyle & ES_READONLY);
  EXPECT_TRUE(editStyle & ES_AUTOHSCROLL);
  EXPECT_FALSE(editStyle & (ES_MULTILINE | ES_PASSWORD | ES_NOHIDESEL));
  EXPECT_TRUE(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
  for (int id : {kExtractButtonId, kDeleteButtonId, kSubscribeButtonId}) {
    // The low four bits of a button's style hold its type, and BS_PUSHBUTTON there means none of
    // these buttons is a default button.
    EXPECT_EQ(GetWindowLongA(GetDlgItem(window_, id), GWL_STYLE) & 0x0F, BS_PUSHBUTTON) << "no default button";
  }
}

// The control's current font is read back through its LOGFONT; a negative height is a character
// height in pixels.
LONG FontHeightOf(HWND control) {
  LOGFONTA font = {};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font.lfHeight;
}

// A move to a screen of another DPI, as the system reports it, and back.
TEST_F(MainWindowTest, ADpiChangeTakesTheSuggestedSizeAndRemakesLayoutAndFonts) {
  const UINT start = MainWindow().Dpi();
  const UINT systemDpi = SystemDpi();
  LOGFONTA gui = {};
  ASSERT_TRUE(GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui));
  RECT outer;
  GetWindowRect(window_, &outer);
  // Each suggested rectangle is scaled from the starting size and not from the previous step, and
  // the final step returns to the starting DPI, so the window and fonts end as they began.
  for (UINT dpi : {2 * start, start * 5 / 4, start}) {
    SCOPED_TRACE("DPI " + std::to_string(dpi));
    // The suggestion is also shifted by 10 and 20 pixels, so a match shows the window takes the
    // suggested position as well as the size: at twice the DPI, a 400-pixel-wide window is asked
    // to become 800 wide.
    const RECT suggested = {outer.left + 10, outer.top + 20,
                            outer.left + 10 + MulDiv(outer.right - outer.left, dpi, start),
                            outer.top + 20 + MulDiv(outer.bottom - outer.top, dpi, start)};
    SendMessageA(window_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(MainWindow().Dpi(), dpi);
    RECT now;
    GetWindowRect(window_, &now);
    EXPECT_TRUE(EqualRect(&now, &suggested)) << now.left << "," << now.top << " " << now.right << "," << now.bottom;
    for (const ExpectedControl& c : ExpectedControls()) {
      SCOPED_TRACE(c.id);
      const RECT place = ClientPlace(window_, GetDlgItem(window_, c.id));
      EXPECT_EQ(place.left, ScaleToDpi(c.place.left, dpi));
      EXPECT_EQ(place.top, ScaleToDpi(c.place.top, dpi));
      EXPECT_EQ(place.right, ScaleToDpi(c.place.right, dpi));
      EXPECT_EQ(place.bottom, ScaleToDpi(c.place.bottom, dpi));
    }
    // The label's own font follows ScaleToDpi of its 14-pixel height, while the button's font is
    // the GUI font scaled from the system DPI to the new one.
    EXPECT_EQ(FontHeightOf(GetDlgItem(window_, kFormatsLabelId)), -ScaleToDpi(14, dpi));
    EXPECT_EQ(FontHeightOf(GetDlgItem(window_, kSubscribeButtonId)),
              MulDiv(gui.lfHeight, static_cast<int>(dpi), static_cast<int>(systemDpi)));
  }
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(window_, kUsageLabelId), WM_GETFONT, 0, 0)),
            GetStockObject(DEFAULT_GUI_FONT))
      << "back at the system's DPI, the stock font again";
}

// Any program on the desktop can post the message, with or without the rectangle it should point to.
TEST_F(MainWindowTest, ADpiChangeWithoutItsRectangleIsIgnored) {
  const UINT start = MainWindow().Dpi();
  RECT before;
  GetWindowRect(window_, &before);
  ASSERT_TRUE(PostMessageA(window_, WM_DPICHANGED, MAKEWPARAM(2 * start, 2 * start), 0));
  PumpMessages();
  EXPECT_TRUE(IsWindow(window_));
  EXPECT_EQ(MainWindow().Dpi(), start);
  RECT after;
  GetWindowRect(window_, &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(MainWindowTest, StackingFollowsTheListFirstOnTop) {
  std::vector<int> stacking;
  // GW_CHILD returns the topmost child and GW_HWNDNEXT steps down the z-order, so the ids come out
  // from top to bottom.
  for (HWND child = GetWindow(window_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    stacking.push_back(GetDlgCtrlID(child));
  }
  EXPECT_EQ(stacking, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(MainWindowTest, EveryShownTextIsGbk) {
  // Expected bytes from Python's GBK codec, e.g. '提取'.encode('gbk').hex().
  struct Case {
    int id;
    const char* hex;
  };
  // Each expected text is given as hex bytes of its GBK encoding; the source box starts empty.
  const Case cases[] = {
      {kUsageLabelId, "cab9d3c3b7bdb7a8a3bab0d1d2aacce1c8a1b5c4cec4bcfecdbcb1eacdcfb5bdc8edbcfec4dabcb4bfc9"},
      {kSubscribeButtonId, "b6a9d4c4b8fcb6e0c8edbcfe"},
      {kFormatsLabelId, "cce1c8a1b5c4cec4bcfec3fbb1d8d0e8ceaa6578652e646c6c2e69636c2e69636f20b8f1cabd"},
      {kDeleteButtonId, "c9beb3fd"},
      {kExtractButtonId, "cce1c8a1"},
      {kSourceBoxId, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(PlatformText(GetDlgItem(window_, c.id)), Bytes(c.hex));
  }
  // The caption is compared as GBK bytes followed by a plain ASCII tail.
  EXPECT_EQ(PlatformText(window_),
            Bytes("5a617274697649434fcdbcb1eacce1c8a1c6f7") + " zartivico@zartivico.example");
  // The label's record keeps its CR LF; the platform label is given none to draw.
  EXPECT_EQ(MainWindow().ReadText(kFormatsLabelId),
            Bytes("cce1c8a1b5c4cec4bcfec3fbb1d8d0e8ceaa6578652e646c6c2e69636c2e69636f20b8f1cabd0d0a"));

  // The formats label carries its own font with a 14-pixel character height, normal weight and the
  // default charset, while the usage label keeps the stock GUI font.
  LOGFONTA font = {};
  auto labelFont = reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(window_, kFormatsLabelId), WM_GETFONT, 0, 0));
  ASSERT_TRUE(GetObjectA(labelFont, sizeof font, &font));
  EXPECT_EQ(std::string(font.lfFaceName), Bytes("cbcecce5"));  // 宋体
  EXPECT_EQ(font.lfHeight, -14);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(window_, kUsageLabelId), WM_GETFONT, 0, 0)),
            GetStockObject(DEFAULT_GUI_FONT));
}

TEST_F(MainWindowTest, DropRegisteredByTheTimeBuildReturns) {
  // Shown ran inside Build, after the show and before the focus: the window is taken as a drop target already.
  DropTarget* target = MainWindow().DropTargetOf(kFileDropId);
  ASSERT_TRUE(target);
  // The platform refuses a second registration, which proves the form's own registration exists;
  // the target refuses it as well.
  EXPECT_EQ(RegisterDragDrop(window_, target), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_FALSE(target->RegisterWindow(window_));
}

TEST_F(MainWindowTest, DroppedPathFillsTheEditBoxAndEnablesExtraction) {
  DropTarget* target = MainWindow().DropTargetOf(kFileDropId);
  ASSERT_TRUE(target);
  HWND button1 = GetDlgItem(window_, kExtractButtonId);
  // Extraction stays disabled until a drop has filled the box.
  EXPECT_FALSE(IsWindowEnabled(button1));
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string text;
  };
  const Case cases[] = {
      {"one file", {"C:\\Tools\\a.dll"}, "C:\\Tools\\a.dll"},
      {"the same file again", {"C:\\Tools\\a.dll"}, "C:\\Tools\\a.dll"},
      {"several files: the whole list", {"C:\\a.dll", "C:\\b.dll"}, "C:\\a.dll\r\nC:\\b.dll\r\n"},
      {"an empty list empties the box", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDataObject data;
    data.Offer(CF_HDROP, FileListBlock(c.names));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(&data, 0, {5, 5}, &effect);
    // The effect is reset after DragEnter because DragEnter overwrote it with its verdict.
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    EXPECT_EQ(target->Drop(&data, 0, {5, 5}, &effect), E_FAIL);
    EXPECT_EQ(MainWindow().ReadText(kSourceBoxId), c.text);
    EXPECT_EQ(PlatformText(GetDlgItem(window_, kSourceBoxId)), c.text) << "line breaks included";
    // Every case, the empty list included, leaves the extract button enabled.
    EXPECT_TRUE(IsWindowEnabled(button1));
  }
}

TEST_F(MainWindowTest, DroppedNamesOfAnyScriptAndLengthReachTheEditBoxWhole) {
  DropTarget* target = MainWindow().DropTargetOf(kFileDropId);
  ASSERT_TRUE(target);
  const std::wstring hangul = L"C:\\\uD55C\uAD6D\uC5B4 \u00F1\\\U0001F600.ico";  // none of it is GBK
  const std::wstring longName = L"C:\\" + std::wstring(300, L'\u00E9') + L".dll";
  struct Case {
    const char* what;
    std::vector<std::wstring> names;
    std::wstring text;
  };
  const Case cases[] = {
      {"a name outside the ANSI code page", {hangul}, hangul},
      {"a name longer than MAX_PATH", {longName}, longName},
      {"several", {hangul, L"C:\\b.dll"}, hangul + L"\r\nC:\\b.dll\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDataObject data;
    data.Offer(CF_HDROP, WideFileListBlock(c.names));
    DWORD effect = DROPEFFECT_COPY;
    target->DragEnter(&data, 0, {5, 5}, &effect);
    EXPECT_EQ(target->Drop(&data, 0, {5, 5}, &effect), E_FAIL);
    // Both the stored record and the box are read through their wide forms, so the text never
    // passes through the ANSI code page on the way out.
    EXPECT_EQ(MainWindow().ReadWideText(kSourceBoxId), c.text);
    HWND edit = GetDlgItem(window_, kSourceBoxId);
    std::wstring shown(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    shown.resize(static_cast<size_t>(GetWindowTextW(edit, &shown[0], static_cast<int>(shown.size()))));
    EXPECT_EQ(shown, c.text) << "the box shows the name itself, not question marks";
  }
}

TEST_F(MainWindowTest, SubscriptionButtonOpensItsPageAndClosingOpensThePortal) {
  SendMessageA(GetDlgItem(window_, kSubscribeButtonId), BM_CLICK, 0, 0);
  ASSERT_EQ(seams_.shellCalls.size(), 1u);
  const auto& call = seams_.shellCalls[0];
  // The owner handle is whatever top-level window FindWindowExA finds by that caption, or null
  // when there is none, so the test repeats the same lookup.
  EXPECT_EQ(call.owner, FindWindowExA(nullptr, nullptr, nullptr, "Microsoft Internet Explorer"));
  EXPECT_EQ(call.verb, "open");
  EXPECT_EQ(call.address, kSubscriptionAddress);
  EXPECT_FALSE(call.hasParameters || call.hasDirectory);
  EXPECT_EQ(call.show, SW_SHOWNORMAL);
  EXPECT_TRUE(IsWindow(window_)) << "the window stays open";

  // Closing destroys the window and clears the form's handle, and the close opens the portal
  // address as a second shell call.
  SendMessageA(window_, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(window_));
  EXPECT_EQ(MainWindow().WindowHandle(), nullptr);
  ASSERT_EQ(seams_.shellCalls.size(), 2u);
  EXPECT_EQ(seams_.shellCalls[1].address, kPortalAddress);
}

TEST(WebAddresses, PlainHttpInTheirForms) {
  const std::string subscription = kSubscriptionAddress;
  const std::string prefix = "http://list.zartivico.example/cgi-bin/qf_invite?id=";
  // The subscription address must start with the fixed prefix and end in exactly 48 hexadecimal
  // digits of either case; the portal address is compared whole.
  ASSERT_EQ(subscription.compare(0, prefix.size(), prefix), 0);
  const std::string id = subscription.substr(prefix.size());
  EXPECT_EQ(id.size(), 48u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdefABCDEF"), std::string::npos);
  EXPECT_EQ(std::string(kPortalAddress), "http://www.zartivico.example/?zartivico");
}

// A key as the message loop would take it from the queue, aimed at the focused control.
bool PressKey(WPARAM key, bool shift = false) {
  // The high bit 0x80 marks Shift as held in this thread's keyboard state; it is cleared again
  // afterwards so later keys see Shift up. The message goes straight to HandleKeyboard, whose
  // answer tells whether the form consumed the key.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  MSG message = {};
  message.hwnd = GetFocus();
  message.message = WM_KEYDOWN;
  message.wParam = key;
  const bool used = MainWindow().HandleKeyboard(message);
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
  return used;
}

TEST_F(MainWindowTest, TabCyclesThroughTheOrderAndSkipsADisabledButton) {
  const HWND edit = GetDlgItem(window_, kSourceBoxId);
  const HWND button1 = GetDlgItem(window_, kExtractButtonId);
  const HWND button2 = GetDlgItem(window_, kDeleteButtonId);
  const HWND button3 = GetDlgItem(window_, kSubscribeButtonId);
  EXPECT_EQ(GetFocus(), edit) << "the first control of the tab order";
  // With the source box empty, the disabled extract button is left out of the tab order.
  EXPECT_EQ(MainWindow().TabOrder(), (std::vector<int>{kSourceBoxId, kDeleteButtonId, kSubscribeButtonId}));

  EXPECT_TRUE(PressKey(VK_TAB));
  EXPECT_EQ(GetFocus(), button2);
  EXPECT_TRUE(PressKey(VK_TAB));
  EXPECT_EQ(GetFocus(), button3);
  EXPECT_TRUE(PressKey(VK_TAB));
  EXPECT_EQ(GetFocus(), edit);
  // Shift+Tab from the first control wraps around to the last one.
  EXPECT_TRUE(PressKey(VK_TAB, true));
  EXPECT_EQ(GetFocus(), button3);

  // Writing a path enables extraction, so the extract button rejoins the order right after the
  // box.
  MainWindow().WriteText(kSourceBoxId, "C:\\a.dll");
  EXPECT_EQ(MainWindow().TabOrder(), (std::vector<int>{kSourceBoxId, kExtractButtonId, kDeleteButtonId, kSubscribeButtonId}));
  SetFocus(edit);
  EXPECT_TRUE(PressKey(VK_TAB));
  EXPECT_EQ(GetFocus(), button1);
  EXPECT_TRUE(PressKey(VK_TAB, true));
  EXPECT_EQ(GetFocus(), edit);
}

TEST_F(MainWindowTest, EnterAndF1DoNothingAndEscCloses) {
  const HWND edit = GetDlgItem(window_, kSourceBoxId);
  // Enter and F1 are consumed and leave the focus where it was, on the edit box and on a button
  // alike.
  for (HWND focus : {edit, GetDlgItem(window_, kDeleteButtonId)}) {
    SetFocus(focus);
    EXPECT_TRUE(PressKey(VK_RETURN));
    EXPECT_TRUE(PressKey(VK_F1));
    EXPECT_EQ(GetFocus(), focus);
  }
  EXPECT_TRUE(seams_.boxes.empty()) << "Enter on kDeleteButtonId ran no command";
  EXPECT_TRUE(IsWindow(window_));

  // A key the form does not handle returns false, leaving it for the focused control.
  EXPECT_FALSE(PressKey('A')) << "other keys go to the control";
  SetFocus(edit);
  EXPECT_TRUE(PressKey(VK_ESCAPE));
  EXPECT_FALSE(IsWindow(window_));
  ASSERT_EQ(seams_.shellCalls.size(), 1u);
  EXPECT_EQ(seams_.shellCalls[0].address, kPortalAddress);
  MSG quit;
  // The close leaves WM_QUIT in this thread's queue; taking it with PM_REMOVE checks the exit code
  // and keeps it from ending a later test's loop.
  ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 0u) << "exit code 0 after the window closes";
}

TEST_F(MainWindowTest, ReadOnlyEditBoxIgnoresTypingAndPasting) {
  HWND edit = GetDlgItem(window_, kSourceBoxId);
  MainWindow().WriteText(kSourceBoxId, "C:\\a.dll");
  // Typing, clearing, cutting and pasting all go to the read-only box, and neither its shown text
  // nor the form's record may change.
  SendMessageA(edit, WM_CHAR, 'x', 0);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, WM_CLEAR, 0, 0);
  SendMessageA(edit, WM_CUT, 0, 0);
  SendMessageA(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(PlatformText(edit), "C:\\a.dll");
  EXPECT_EQ(MainWindow().ReadText(kSourceBoxId), "C:\\a.dll");
}

// The framework's rules on a description of the test's own, so that every delivery can be counted.
struct Counts {
  int created = 0;
  int textChanged = 0;
  int clicked = 0;
  bool controlsExistedAtCreated = false;
  bool windowHiddenAtCreated = false;
};
// The handlers are plain function pointers that receive only a text, so they reach the counts and
// the form through globals; the lambdas in the table capture nothing, which is what lets them
// convert to such pointers.
Counts gCounts;
Form* gForm = nullptr;

// Runs inside Build: it records whether controls 1 to 3 exist and whether the window is still
// hidden, then writes to the edit box to show events are delivered during Created.
void CountCreated(const wchar_t*) {
  ++gCounts.created;
  gCounts.controlsExistedAtCreated = gForm->ControlWindow(1) && gForm->ControlWindow(2) && gForm->ControlWindow(3);
  gCounts.windowHiddenAtCreated = !IsWindowVisible(gForm->WindowHandle());
  gForm->WriteText(1, "written while Created runs");  // delivery is on again by now
}

constexpr FontSetting kGuiFont = {nullptr, 0, 0};
// Controls are addressed by their place in this table, with the window first: the edit box is 1,
// the button 2 and the label 3.
constexpr ControlRecord kTestDescription[] = {
    {Kind::Window, "w", {0, 0, 200, 150}, true, false, false, 0, "test", kGuiFont, {{kCreated, CountCreated}}},
    {Kind::EditBox, "e", {0, 0, 100, 20}, true, false, true, 0, "", kGuiFont,
     {{kTextChanged, [](const wchar_t*) { ++gCounts.textChanged; }}}},
    {Kind::Button, "b", {0, 30, 100, 20}, true, false, true, 0, "b", kGuiFont,
     {{kClicked, [](const wchar_t*) { ++gCounts.clicked; }}}},
    {Kind::Label, "l", {0, 60, 100, 20}, true, false, false, 0, "label\r\n", kGuiFont, {}},
};

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gCounts = Counts();
    // gForm is set before Build because Created runs inside Build and reads it.
    gForm = &form_;
    ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
    ASSERT_TRUE(form_.Build(GetModuleHandleA(nullptr)));
  }
  void TearDown() override {
    if (form_.WindowHandle()) DestroyWindow(form_.WindowHandle());
    // Destroying the window leaves a quit message behind, which must not reach a later test's
    // loop.
    DrainQuitMessage();
    gForm = nullptr;
  }
  Form form_{7, kTestDescription, std::size(kTestDescription)};
};

TEST_F(FrameworkTest, CreatedRunsOnceWithEveryControlBeforeTheWindowShows) {
  EXPECT_EQ(gCounts.created, 1);
  EXPECT_TRUE(gCounts.controlsExistedAtCreated);
  EXPECT_TRUE(gCounts.windowHiddenAtCreated);
  EXPECT_EQ(gCounts.textChanged, 1) << "the write inside Created was delivered";
  EXPECT_TRUE(IsWindowVisible(form_.WindowHandle()));
}

// A binding fires for the event it names only: a click bound on the window's record is not the window's
// creation, and a text change bound on a button is not its click.
int gMisboundDeliveries = 0;
void CountMisbound(const wchar_t*) { ++gMisboundDeliveries; }
constexpr ControlRecord kMisboundDescription[] = {
    {Kind::Window, "w", {0, 0, 200, 150}, true, false, false, 0, "test", kGuiFont, {{kClicked, CountMisbound}}},
    {Kind::Button, "b", {0, 30, 100, 20}, true, false, true, 0, "b", kGuiFont, {{kTextChanged, CountMisbound}}},
};

TEST(FrameworkEvents, ABindingFiresOnlyForTheEventItNames) {
  gMisboundDeliveries = 0;
  ASSERT_TRUE(RegisterWindowClasses(GetModuleHandleA(nullptr)));
  Form form(8, kMisboundDescription, std::size(kMisboundDescription));
  ASSERT_TRUE(form.Build(GetModuleHandleA(nullptr)));
  // In this table the button is control 1: neither its click nor a write to its caption may reach
  // the binding, and the window's creation does not trigger its click binding either.
  SendMessageA(form.ControlWindow(1), BM_CLICK, 0, 0);
  form.WriteText(1, "other caption");
  DestroyWindow(form.WindowHandle());
  DrainQuitMessage();
  EXPECT_EQ(gMisboundDeliveries, 0);
}

TEST_F(FrameworkTest, TextChangedOnEveryWriteOfTheEditBox) {
  gCounts.textChanged = 0;
  const char* writes[] = {"a", "a", "", nullptr, "b"};
  for (const char* text : writes) form_.WriteText(1, text);
  // Five writes give five events, even when the text repeats, is empty, or is null; a null write
  // reads back as the empty text.
  EXPECT_EQ(gCounts.textChanged, 5) << "same text, empty text and no text count too";
  EXPECT_EQ(form_.ReadText(1), "b");
  form_.WriteText(1, nullptr);
  EXPECT_EQ(form_.ReadText(1), "");

  form_.WriteText(3, "other label");
  form_.WriteText(2, "other caption");
  // Writes to the label and to the button raise nothing, yet the button's new caption does reach
  // the platform.
  EXPECT_EQ(gCounts.textChanged, 6) << "only the edit box raises TextChanged";
  EXPECT_EQ(PlatformText(form_.ControlWindow(2)), "other caption");
}

TEST_F(FrameworkTest, SuspendedDeliveryDropsEventsInsteadOfQueueing) {
  gCounts.textChanged = 0;
  SuspendEventDelivery();
  // Events raised while delivery is suspended are thrown away: after Resume neither count has
  // moved, and only new events arrive.
  form_.WriteText(1, "dropped");
  SendMessageA(form_.ControlWindow(2), BM_CLICK, 0, 0);
  ResumeEventDelivery();
  EXPECT_EQ(gCounts.textChanged, 0);
  EXPECT_EQ(gCounts.clicked, 0);
  EXPECT_EQ(form_.ReadText(1), "dropped") << "the write itself happens";
  form_.WriteText(1, "delivered");
  SendMessageA(form_.ControlWindow(2), BM_CLICK, 0, 0);
  EXPECT_EQ(gCounts.textChanged, 1);
  EXPECT_EQ(gCounts.clicked, 1);
}

TEST_F(FrameworkTest, DisabledStateGoesToRecordAndWindow) {
  form_.SetDisabled(2, true);
  EXPECT_TRUE(form_.IsDisabled(2));
  EXPECT_FALSE(IsWindowEnabled(form_.ControlWindow(2)));
  // Disabling twice leaves the control disabled, and enabling it again takes a single call.
  form_.SetDisabled(2, true);
  EXPECT_FALSE(IsWindowEnabled(form_.ControlWindow(2)));
  form_.SetDisabled(2, false);
  EXPECT_TRUE(IsWindowEnabled(form_.ControlWindow(2)));
}

TEST_F(FrameworkTest, DestroyedWindowCountsAsNotBuilt) {
  HWND window = form_.WindowHandle();
  DestroyWindow(window);
  EXPECT_EQ(form_.WindowHandle(), nullptr);
  EXPECT_EQ(form_.ControlWindow(1), nullptr);
  // With no window left, the write only updates the form's record, which ReadText returns.
  form_.WriteText(1, "kept in the record");  // no window to write to: no crash
  EXPECT_EQ(form_.ReadText(1), "kept in the record");
}

// Stands in for a modal loop of the platform's (moving the window by its caption) in which the window is closed:
// it dispatches the close, and takes the quit message that follows for itself.
HWND gClosedInModalLoop = nullptr;
void CALLBACK CloseInsideAModalLoop(HWND, UINT, UINT_PTR timer, DWORD) {
  // The timer is killed first so the callback runs once; the inner GetMessageA loop stops on
  // WM_QUIT, so it consumes the quit message the close produces.
  KillTimer(nullptr, timer);
  PostMessageA(gClosedInModalLoop, WM_CLOSE, 0, 0);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
}

// Ends the loop under test should it wait for ever, so that the test fails instead of hanging. It waits on an
// event, so the test ends it by setting the event and waiting for it: a thread cut off by TerminateThread
// leaves the platform's per-thread state behind for the process's teardown to trip over.
struct Watchdog {
  DWORD loopThread;
  HANDLE stop;
};

DWORD WINAPI QuitLater(void* parameter) {
  const Watchdog& watchdog = *static_cast<Watchdog*>(parameter);
  // Twenty seconds without the stop event posts WM_QUIT with code 7, so a hung loop ends with a
  // nonzero result that fails the test.
  if (WaitForSingleObject(watchdog.stop, 20000) == WAIT_TIMEOUT) PostThreadMessageA(watchdog.loopThread, WM_QUIT, 7, 0);
  return 0;
}

TEST_F(FrameworkTest, TheMessageLoopEndsWithTheWindowAlsoWhenAModalLoopTookTheQuitMessage) {
  gClosedInModalLoop = form_.WindowHandle();
  ASSERT_TRUE(SetTimer(nullptr, 0, 1, CloseInsideAModalLoop));
  // Manual-reset and initially unsignalled, so once set, the event stays set for the watchdog's
  // wait.
  Watchdog watchdog = {GetCurrentThreadId(), CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  ASSERT_TRUE(watchdog.stop);
  HANDLE thread = CreateThread(nullptr, 0, QuitLater, &watchdog, 0, nullptr);
  ASSERT_TRUE(thread);
  // The timer fires inside RunMessageLoop; the loop must end because the window is gone, returning
  // 0 even though the modal loop took the quit message.
  EXPECT_EQ(RunMessageLoop(form_), 0) << "the loop waited until the watchdog's quit message";
  EXPECT_EQ(form_.WindowHandle(), nullptr);
  SetEvent(watchdog.stop);  // its message must not reach a later test
  // The thread is waited on and then its handle closed, so it ends by itself and no thread is cut
  // off.
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0) << "the watchdog thread ended";
  CloseHandle(thread);
  CloseHandle(watchdog.stop);
}

}  // namespace
