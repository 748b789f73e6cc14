// ZartivSkin.dll under Wine: what it refuses, and how the windows of the thread look and behave once dressed.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "skin_format.h"
#include "zartiv_skin.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Build-tree paths are Unix paths; Wine reaches them through drive Z:.
std::string WinePath(const char* unixPath) { return std::string("Z:") + unixPath; }

// The same file reading as the native test, but through Wine's Z: path. A missing file gives an
// empty vector, which Attach refuses.
Bytes ReadBuiltSkin(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "/skin-%02d.zsk", number);
  std::ifstream in(WinePath(ZARTIV_SKIN_DIR) + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A skin whose colours all differ, square and flat, so every pixel tells which colour was used.
Skin TestSkin(Rgb tint = 0) {
  // Colour i is (0x0B0000 × (i + 1) + 0x002040) XOR tint. Untinted, role 0 is 0x0B2040 and role 1
  // is 0x162040. The red byte steps by 0x0B, so up to 23 roles stay distinct without reaching the
  // high byte. A tint of 0x0F0F0F turns role 0 into 0x042F4F, so two attached skins can be told
  // apart.
  Skin skin;
  skin.name = "Test";
  for (size_t i = 0; i < kColourRoleCount; ++i)
    skin.palette.colours[i] = (0x0B0000u * static_cast<Rgb>(i + 1) + 0x002040u) ^ tint;
  return skin;
}

// COLORREF stores red in the low byte. This reorders it into the 0x00RRGGBB form the palette uses.
Rgb ToRgb(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

// 0xFFFFFFFF stands for "no brush or unreadable". It cannot equal a palette colour, because a
// colour's high byte is always zero.
Rgb BrushColour(HBRUSH brush) {
  LOGBRUSH info = {};
  if (!brush || !GetObjectA(brush, sizeof info, &info)) return 0xFFFFFFFFu;
  return ToRgb(info.lbColor);
}

// Draws a window's client area into a bitmap through `message` and reads pixels from it.
class Canvas {
 public:
  // The client rectangle starts at 0,0, so right and bottom are its width and height. The bitmap
  // matches the screen's format so that GetPixel returns the colours as drawn.
  explicit Canvas(HWND window) : window_(window) {
    RECT client;
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, width_, height_);
    ReleaseDC(nullptr, screen);
    // The old object is kept so the destructor can select it back first; a bitmap still selected
    // into a DC cannot be deleted.
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // A copy would release the same DC and bitmap twice.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // WM_PRINTCLIENT asks the window to paint its client area into the canvas. This works whether or
  // not the window is on screen.
  Canvas& Print() {
    SendMessageA(window_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
    return *this;
  }
  // WM_ERASEBKGND shows what the window fills its background with, without the controls drawn over
  // it.
  Canvas& Erase() {
    SendMessageA(window_, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc_), 0);
    return *this;
  }
  Rgb At(int x, int y) const { return ToRgb(GetPixel(dc_, x, y)); }
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  HWND window_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
  int width_ = 0, height_ = 0;
};

// Counts BN_CLICKED notices that reach the host window. Tests reset it before counting.
int gClicks = 0;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only push-button clicks are counted; every message still goes on to DefWindowProcA.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) ++gClicks;
  return DefWindowProcA(window, message, wParam, lParam);
}

// A top-level window with the controls the program has: a label, edit boxes and push buttons.
struct Host {
  HWND window = nullptr, label = nullptr, readOnlyEdit = nullptr, edit = nullptr;
  HWND button = nullptr, disabledButton = nullptr, defaultButton = nullptr;

  // Each Host registers the same class. From the second time on, the registration fails, and the
  // class from the first one keeps serving.
  Host() {
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "SkinTestHost";
    RegisterClassA(&windowClass);
    // The window has no WS_VISIBLE. Tests that read the screen or need focus show it themselves.
    window = CreateWindowExA(0, "SkinTestHost", "host", WS_CAPTION | WS_SYSMENU, 50, 50, 400, 200, nullptr, nullptr,
                             nullptr, nullptr);
    label = Child("Static", "label", SS_LEFT, 0, 10, 10, 100, 20);
    // ES_READONLY is why this edit box asks its parent for colours with WM_CTLCOLORSTATIC rather
    // than WM_CTLCOLOREDIT.
    readOnlyEdit = Child("Edit", "C:\\read-only.exe", ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 10, 40, 200, 22);
    edit = Child("Edit", "text", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 10, 70, 200, 22);
    button = Child("Button", "OK", BS_PUSHBUTTON, 0, 10, 110, 80, 28);
    disabledButton = Child("Button", "Off", BS_PUSHBUTTON | WS_DISABLED, 0, 100, 110, 80, 28);
    defaultButton = Child("Button", "Go", BS_DEFPUSHBUTTON, 0, 190, 110, 80, 28);
  }
  // Destroying the top-level window destroys its children with it.
  ~Host() { DestroyWindow(window); }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Every control is a visible tab stop child of `window`, with the given class, style bits and
  // position.
  HWND Child(const char* className, const char* text, DWORD style, DWORD exStyle, int x, int y, int w, int h) {
    return CreateWindowExA(exStyle, className, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x, y, w, h, window,
                           nullptr, nullptr, nullptr);
  }
};

// Handles whatever is already queued and returns once the queue is empty. It never waits for new
// messages.
void Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// What a control's parent answers to its colour request: text colour, background colour and brush.
struct Colours {
  Rgb text, back, brush;
};
// Text and background are preset to RGB(1,2,3) before the request. A parent that does not set a
// colour leaves that value, which no test palette uses.
Colours AskParent(HWND control, UINT message) {
  Canvas canvas(control);
  SetTextColor(canvas.dc(), RGB(1, 2, 3));
  SetBkColor(canvas.dc(), RGB(1, 2, 3));
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(GetParent(control), message,
                                                     reinterpret_cast<WPARAM>(canvas.dc()),
                                                     reinterpret_cast<LPARAM>(control)));
  // The returned brush's colour is read back, so the brush can be checked as well as the DC
  // colours.
  return {ToRgb(GetTextColor(canvas.dc())), ToRgb(GetBkColor(canvas.dc())), BrushColour(brush)};
}

// A point of a button's face away from its border and its text.
Rgb FaceOf(HWND button) { return Canvas(button).Print().At(6, 5); }
// The leftmost column at half the button's height lies on the border, clear of the text.
Rgb BorderOf(HWND button) {
  Canvas canvas(button);
  return canvas.Print().At(0, canvas.height() / 2);
}

// Each test loads the engine afresh and frees it afterwards, so no skin carries over from one test
// to the next.
class SkinEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = LoadLibraryA(WinePath(ZARTIV_SKIN_ENGINE).c_str());
    ASSERT_TRUE(library_);
    // The lookup uses the undecorated export name; a decorated one would make GetProcAddress
    // return null here.
    attach_ = reinterpret_cast<ZartivSkinAttachProc>(
        reinterpret_cast<void*>(GetProcAddress(library_, "ZartivSkin_Attach")));
    ASSERT_TRUE(attach_) << "the export must carry its plain name";
  }
  void TearDown() override {
    if (library_) FreeLibrary(library_);
  }

  // As the program calls it: a private copy, an empty password, 0, 0, 0.
  int Attach(const Bytes& skin) { return attach_(skin.data(), static_cast<uint32_t>(skin.size()), "", 0, 0, 0); }
  // Serialises the Skin with the same writer that the format tests check.
  int Attach(const Skin& skin) { return Attach(WriteSkin(skin)); }

  HMODULE library_ = nullptr;
  ZartivSkinAttachProc attach_ = nullptr;
};

// The system look is recorded first, so each refused call can be shown to have left it untouched.
TEST_F(SkinEngine, RefusesWhatIsNotASkinAndChangesNothing) {
  Host host;
  const Rgb systemBack = Canvas(host.window).Erase().At(5, 5);
  const Rgb systemFace = FaceOf(host.button);
  const Colours systemLabel = AskParent(host.label, WM_CTLCOLORSTATIC);
  const Bytes good = WriteSkin(TestSkin());
  const Bytes garbage(100, 0xAB);
  const char text[] = "not a skin at all";

  // A null pointer, with and without a length; real data with length 0; the same data one byte
  // short.
  EXPECT_EQ(attach_(nullptr, 0, "", 0, 0, 0), kSkinBadData);
  EXPECT_EQ(attach_(nullptr, 100, "", 0, 0, 0), kSkinBadData);
  EXPECT_EQ(attach_(good.data(), 0, "", 0, 0, 0), kSkinBadData);
  EXPECT_EQ(attach_(good.data(), static_cast<uint32_t>(good.size() - 1), "", 0, 0, 0), kSkinBadData);
  EXPECT_EQ(Attach(garbage), kSkinBadData);
  // Text that is not a skin, passed with odd values in every other argument, must still be refused
  // as bad data.
  EXPECT_EQ(attach_(text, sizeof text, nullptr, -1, 7, 99), kSkinBadData);

  EXPECT_EQ(Canvas(host.window).Erase().At(5, 5), systemBack);
  EXPECT_EQ(FaceOf(host.button), systemFace);
  const Colours label = AskParent(host.label, WM_CTLCOLORSTATIC);
  EXPECT_EQ(label.text, systemLabel.text);
  EXPECT_EQ(label.brush, systemLabel.brush);

  // The same window does change once a good skin arrives, so the checks above could have failed.
  ASSERT_EQ(Attach(good), kSkinAttached);
  // With the good skin, the background checked above changes; the earlier equalities were
  // therefore real checks.
  EXPECT_EQ(Canvas(host.window).Erase().At(5, 5), TestSkin().palette[ColourRole::WindowBack]);
}

TEST_F(SkinEngine, DressesTheWindowsThatExistAtTheCall) {
  Host host;
  const Palette palette = TestSkin().palette;
  ASSERT_EQ(Attach(TestSkin()), kSkinAttached);

  // The windows were created before Attach, so this tests the dressing of existing windows.
  EXPECT_EQ(Canvas(host.window).Erase().At(5, 5), palette[ColourRole::WindowBack]);
  struct Case {
    const char* what;
    HWND control;
    UINT message;
    ColourRole text, back;
  };
  // Each control asks its parent with the message shown. The answer must carry the skin's text
  // colour and a background whose colour matches the brush's.
  const Case cases[] = {
      {"label", host.label, WM_CTLCOLORSTATIC, ColourRole::LabelText, ColourRole::WindowBack},
      {"read-only edit box", host.readOnlyEdit, WM_CTLCOLORSTATIC, ColourRole::EditText, ColourRole::EditBack},
      {"edit box", host.edit, WM_CTLCOLOREDIT, ColourRole::EditText, ColourRole::EditBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Colours colours = AskParent(c.control, c.message);
    EXPECT_EQ(colours.text, palette[c.text]);
    EXPECT_EQ(colours.back, palette[c.back]);
    EXPECT_EQ(colours.brush, palette[c.back]);
  }
  EXPECT_EQ(FaceOf(host.button), palette[ColourRole::ButtonFace]);
  EXPECT_EQ(FaceOf(host.disabledButton), palette[ColourRole::ButtonDisabled]);
}

TEST_F(SkinEngine, PaintsEveryButtonState) {
  Host host;
  const Palette palette = TestSkin().palette;
  // A shown, foreground window is needed for SetFocus to succeed later.
  ShowWindow(host.window, SW_SHOW);
  SetForegroundWindow(host.window);
  ASSERT_EQ(Attach(TestSkin()), kSkinAttached);

  EXPECT_EQ(FaceOf(host.button), palette[ColourRole::ButtonFace]);
  EXPECT_EQ(BorderOf(host.button), palette[ColourRole::ButtonBorder]);
  // A BS_DEFPUSHBUTTON gets the Focus colour on its border even without having focus.
  EXPECT_EQ(BorderOf(host.defaultButton), palette[ColourRole::Focus]) << "the default button is marked";

  // Hot until the mouse leaves; the leave notice waits in the queue, unpumped.
  SendMessageA(host.button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(FaceOf(host.button), palette[ColourRole::ButtonHot]);
  // The leave notice is sent by hand, since the queued one is never pumped.
  SendMessageA(host.button, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(FaceOf(host.button), palette[ColourRole::ButtonFace]);

  // BM_SETSTATE TRUE shows the button as pushed; FALSE releases it.
  SendMessageA(host.button, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(FaceOf(host.button), palette[ColourRole::ButtonPressed]);
  SendMessageA(host.button, BM_SETSTATE, FALSE, 0);

  SetFocus(host.button);
  ASSERT_EQ(GetFocus(), host.button);
  // Focus changes only the border; the face stays ButtonFace, checked on the next line.
  EXPECT_EQ(BorderOf(host.button), palette[ColourRole::Focus]);
  EXPECT_EQ(FaceOf(host.button), palette[ColourRole::ButtonFace]);

  EXPECT_EQ(FaceOf(host.disabledButton), palette[ColourRole::ButtonDisabled]);
  EXPECT_FALSE(IsWindowEnabled(host.disabledButton));
  // Once enabled, the button is painted with the ordinary face.
  EnableWindow(host.disabledButton, TRUE);
  EXPECT_EQ(FaceOf(host.disabledButton), palette[ColourRole::ButtonFace]);
}

// What the screen shows: the system's button draws some changes at once, outside WM_PAINT, and the edit
// border lies outside the client area.
Rgb OnScreen(HWND window, int x, int y, bool wholeWindow = false) {
  // GetWindowDC gives coordinates that include the frame, caption and client edge; GetDC starts at
  // the client area.
  HDC dc = wholeWindow ? GetWindowDC(window) : GetDC(window);
  const Rgb colour = ToRgb(GetPixel(dc, x, y));
  ReleaseDC(window, dc);
  return colour;
}

TEST_F(SkinEngine, TheScreenFollowsEveryChange) {
  Host host;
  const Palette palette = TestSkin().palette;
  ShowWindow(host.window, SW_SHOW);
  SetForegroundWindow(host.window);
  ASSERT_EQ(Attach(TestSkin()), kSkinAttached);
  // UpdateWindow paints what is pending at once; Pump handles anything still queued.
  UpdateWindow(host.window);
  Pump();

  EXPECT_EQ(OnScreen(host.window, 5, 100), palette[ColourRole::WindowBack]);
  EXPECT_EQ(OnScreen(host.button, 6, 5), palette[ColourRole::ButtonFace]);
  EXPECT_EQ(OnScreen(host.disabledButton, 6, 5), palette[ColourRole::ButtonDisabled]);
  // Column 0 of the edit box's whole window lies on its WS_EX_CLIENTEDGE border.
  EXPECT_EQ(OnScreen(host.edit, 0, 5, true), palette[ColourRole::EditBorder]);

  SendMessageA(host.button, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(OnScreen(host.button, 6, 5), palette[ColourRole::ButtonPressed]);
  SendMessageA(host.button, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(OnScreen(host.button, 6, 5), palette[ColourRole::ButtonFace]);

  SetFocus(host.button);
  ASSERT_EQ(GetFocus(), host.button);
  // At x 0 and y 14, half of the 28-pixel height, the point lies on the left border, as in
  // BorderOf.
  EXPECT_EQ(OnScreen(host.button, 0, 14), palette[ColourRole::Focus]);
  EXPECT_EQ(OnScreen(host.button, 6, 5), palette[ColourRole::ButtonFace]);

  SetFocus(host.edit);
  Pump();
  ASSERT_EQ(GetFocus(), host.edit);
  // Focus moves the highlight to the edit border, and the button's border returns to ButtonBorder.
  EXPECT_EQ(OnScreen(host.edit, 0, 5, true), palette[ColourRole::Focus]);
  EXPECT_EQ(OnScreen(host.button, 0, 14), palette[ColourRole::ButtonBorder]);
  SetFocus(host.button);
  Pump();
  // Once focus leaves the edit box, its border goes back to EditBorder.
  EXPECT_EQ(OnScreen(host.edit, 0, 5, true), palette[ColourRole::EditBorder]);

  EnableWindow(host.disabledButton, TRUE);
  Pump();
  EXPECT_EQ(OnScreen(host.disabledButton, 6, 5), palette[ColourRole::ButtonFace]);
}

// Where the system put the caption and the close button, in window coordinates, by its own hit-testing.
struct CaptionPlaces {
  // border is the width from the window's left edge to the client area. captionBottom is the
  // height from its top to the client area, frame included. width and height are the window's
  // size.
  int border = 0, captionBottom = 0, width = 0, height = 0;
  RECT close = {};
};
// Finds the close button by asking the window's own hit test. The row searched lies halfway
// between border and captionBottom: with 4 and 27 that is row 15. The scan walks left from the
// right edge to the first HTCLOSE column, then on left while the hit test still gives HTCLOSE,
// then up and down from that row. `close` ends half-open: left and top are inside, right and
// bottom are not. With no close button, right runs down to 0.
CaptionPlaces PlacesOf(HWND window) {
  CaptionPlaces places;
  RECT frame;
  GetWindowRect(window, &frame);
  POINT client = {0, 0};
  ClientToScreen(window, &client);
  places.border = client.x - frame.left;
  places.captionBottom = client.y - frame.top;
  places.width = frame.right - frame.left;
  places.height = frame.bottom - frame.top;
  const int middle = (places.border + places.captionBottom) / 2;
  // WM_NCHITTEST takes screen coordinates, so each window offset is moved by the frame's top-left
  // corner.
  auto hit = [&](int x, int y) { return SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(frame.left + x, frame.top + y)); };
  RECT& close = places.close;
  for (close.right = places.width; close.right > 0 && hit(close.right - 1, middle) != HTCLOSE;) --close.right;
  for (close.left = close.right; close.left > 0 && hit(close.left - 1, middle) == HTCLOSE;) --close.left;
  for (close.top = middle; close.top > 0 && hit(close.left, close.top - 1) == HTCLOSE;) --close.top;
  for (close.bottom = middle; close.bottom < places.height && hit(close.left, close.bottom) == HTCLOSE;) ++close.bottom;
  return places;
}

// A point given in window coordinates, as the client coordinates of a captured mouse message.
LPARAM AsClientPoint(HWND window, int x, int y) {
  // A mouse message sent while the mouse is captured carries client coordinates, so the window
  // offset goes to screen coordinates first and then to client ones.
  RECT frame;
  GetWindowRect(window, &frame);
  POINT at = {frame.left + x, frame.top + y};
  ScreenToClient(window, &at);
  return MAKELPARAM(at.x, at.y);
}

// The WM_NC mouse messages carry screen coordinates.
LPARAM AsScreenPoint(HWND window, int x, int y) {
  RECT frame;
  GetWindowRect(window, &frame);
  return MAKELPARAM(frame.left + x, frame.top + y);
}

TEST_F(SkinEngine, PaintsFrameAndCaptionActiveAndInactiveAndDerivesThemForVersion1) {
  // The tint makes the version-1 colours differ from the version-2 ones. Each pass therefore shows
  // the newly attached skin, not the last one.
  Skin version1 = TestSkin(0x0F0F0F);
  version1.version = 1;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {{"version 2", WriteSkin(TestSkin())}, {"version 1", WriteSkin(version1)}};
  Host host;
  ShowWindow(host.window, SW_SHOW);
  SetForegroundWindow(host.window);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Attach(c.bytes), kSkinAttached);
    // Expected colours come from parsing the same bytes. For version 1 they are the derived
    // caption colours.
    const Palette palette = ParseSkin(c.bytes.data(), c.bytes.size())->palette;
    Pump();
    const CaptionPlaces places = PlacesOf(host.window);
    // With no caption, the pixels below would fall in the frame or client area.
    ASSERT_GT(places.captionBottom, places.border) << "no caption";
    auto pixel = [&](HWND window, int x, int y) { return OnScreen(window, x, y, true); };
    // Just inside the top-left corner of the frame lies the caption.
    EXPECT_EQ(pixel(host.window, places.border + 1, places.border + 1), palette[ColourRole::CaptionBack]);
    // The left edge at mid-height and the bottom-right corner are frame pixels.
    EXPECT_EQ(pixel(host.window, 0, places.height / 2), palette[ColourRole::Frame]);
    EXPECT_EQ(pixel(host.window, places.width - 1, places.height - 1), palette[ColourRole::Frame]);
    // The frame beside the client area is of a piece with the caption.
    EXPECT_EQ(pixel(host.window, places.border - 1, places.height / 2), palette[ColourRole::CaptionBack]);

    // Another window of the thread takes the activation, and gives it back.
    HWND other = CreateWindowExA(0, "SkinTestHost", "other", WS_CAPTION | WS_SYSMENU, 300, 300, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    ShowWindow(other, SW_SHOW);
    Pump();
    // Showing the new window of the same thread takes the activation from the host.
    ASSERT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(pixel(host.window, places.border + 1, places.border + 1), palette[ColourRole::CaptionInactiveBack]);
    EXPECT_EQ(pixel(other, places.border + 1, places.border + 1), palette[ColourRole::CaptionBack]);
    DestroyWindow(other);
    // After `other` is destroyed, the host is made active again; its caption must return to
    // CaptionBack.
    SetForegroundWindow(host.window);
    Pump();
    EXPECT_EQ(pixel(host.window, places.border + 1, places.border + 1), palette[ColourRole::CaptionBack]);
  }
}

TEST_F(SkinEngine, CloseButtonIsHotAndPressedAndClosesOnlyWhenReleasedOverIt) {
  Host host;
  const Palette palette = TestSkin().palette;
  ShowWindow(host.window, SW_SHOW);
  SetForegroundWindow(host.window);
  ASSERT_EQ(Attach(TestSkin()), kSkinAttached);
  Pump();
  const CaptionPlaces places = PlacesOf(host.window);
  const RECT& close = places.close;
  // A width of 4 or less would leave no room for the sample point three pixels inside.
  ASSERT_GT(close.right - close.left, 4) << "no close button";
  const int centreX = (close.left + close.right) / 2, centreY = (close.top + close.bottom) / 2;
  // Three pixels in from the button's top-left corner lies on its face, away from the cross.
  const int faceX = close.left + 3, faceY = close.top + 3;  // clear of the cross
  auto face = [&] { return OnScreen(host.window, faceX, faceY, true); };
  EXPECT_EQ(face(), palette[ColourRole::CaptionBack]);

  // WM_NCMOUSEMOVE with HTCLOSE and a point at the centre makes the face hot.
  SendMessageA(host.window, WM_NCMOUSEMOVE, HTCLOSE, AsScreenPoint(host.window, centreX, centreY));
  EXPECT_EQ(face(), palette[ColourRole::CloseHot]);
  SendMessageA(host.window, WM_NCMOUSELEAVE, 0, 0);
  EXPECT_EQ(face(), palette[ColourRole::CaptionBack]);

  // Pressed, then let go over the client area: the press is undone and the window stays.
  SendMessageA(host.window, WM_NCLBUTTONDOWN, HTCLOSE, AsScreenPoint(host.window, centreX, centreY));
  EXPECT_EQ(face(), palette[ColourRole::ClosePressed]);
  // The press captures the mouse, so the release arrives at this window even when it happens off
  // the button.
  EXPECT_EQ(GetCapture(), host.window);
  // The point 40 pixels in and 10 above the bottom lies in the client area, well away from the
  // caption.
  SendMessageA(host.window, WM_MOUSEMOVE, MK_LBUTTON, AsClientPoint(host.window, 40, places.height - 10));
  EXPECT_EQ(face(), palette[ColourRole::CaptionBack]) << "not pressed while the mouse is off it";
  // Releasing off the button must release the capture, leave the window open and restore the face.
  SendMessageA(host.window, WM_LBUTTONUP, 0, AsClientPoint(host.window, 40, places.height - 10));
  EXPECT_TRUE(IsWindow(host.window));
  EXPECT_NE(GetCapture(), host.window);
  EXPECT_EQ(face(), palette[ColourRole::CaptionBack]);

  // With Close greyed in the system menu, the button neither presses nor closes.
  HMENU menu = GetSystemMenu(host.window, FALSE);
  // The close command is greyed through the system menu.
  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  SendMessageA(host.window, WM_NCLBUTTONDOWN, HTCLOSE, AsScreenPoint(host.window, centreX, centreY));
  // With Close greyed, a press must not show the pressed face.
  EXPECT_NE(face(), palette[ColourRole::ClosePressed]);
  SendMessageA(host.window, WM_LBUTTONUP, 0, AsClientPoint(host.window, centreX, centreY));
  EXPECT_TRUE(IsWindow(host.window));
  // Close is re-enabled, so the last press can close the window.
  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);

  // Pressed and let go over it: the window closes, as with the system's own button.
  SendMessageA(host.window, WM_NCLBUTTONDOWN, HTCLOSE, AsScreenPoint(host.window, centreX, centreY));
  // Release over the button's centre: the window must be destroyed by the time SendMessageA
  // returns.
  SendMessageA(host.window, WM_LBUTTONUP, 0, AsClientPoint(host.window, centreX, centreY));
  EXPECT_FALSE(IsWindow(host.window));
}

// Records the window and client sizes and the hit-test code on a grid every 5 pixels across and 3
// down. The grid reaches 2 pixels past each edge, so both sides of the frame are sampled. Attach
// must change none of it.
TEST_F(SkinEngine, LeavesTheFrameSizeAndHitTestingToTheSystem) {
  Host host;
  ShowWindow(host.window, SW_SHOW);
  auto survey = [&] {
    std::vector<LRESULT> codes;
    RECT frame, client;
    GetWindowRect(host.window, &frame);
    GetClientRect(host.window, &client);
    codes.push_back(frame.right - frame.left);
    codes.push_back(frame.bottom - frame.top);
    codes.push_back(client.right);
    codes.push_back(client.bottom);
    // The two surveys list their values in the same order, so the vectors can be compared element
    // by element.
    for (int y = frame.top - 2; y < frame.bottom + 2; y += 3)
      for (int x = frame.left - 2; x < frame.right + 2; x += 5)
        codes.push_back(SendMessageA(host.window, WM_NCHITTEST, 0, MAKELPARAM(x, y)));
    return codes;
  };
  const std::vector<LRESULT> before = survey();
  ASSERT_EQ(Attach(TestSkin()), kSkinAttached);
  EXPECT_EQ(survey(), before);
}

// Attach comes before any Host exists; windows made afterwards must be dressed too.
TEST_F(SkinEngine, DressesWindowsCreatedLater) {
  const Palette palette = TestSkin().palette;
  ASSERT_EQ(Attach(TestSkin()), kSkinAttached);
  Host host;
  EXPECT_EQ(Canvas(host.window).Erase().At(5, 5), palette[ColourRole::WindowBack]);
  EXPECT_EQ(AskParent(host.label, WM_CTLCOLORSTATIC).text, palette[ColourRole::LabelText]);
  EXPECT_EQ(FaceOf(host.button), palette[ColourRole::ButtonFace]);
}

// A window that, at its very end, fills fresh memory with a mark and then sends itself what a mouse over its
// close button sends: memory the engine had already let go of would be among the fresh blocks, and be written.
// The blocks are listed in a fixed table, so that the list itself takes none of that memory.
struct FreshBlock {
  // A block and its size, so the bytes can be checked and freed after the window is gone.
  unsigned char* bytes;
  size_t size;
};
// 4096 entries: 1024 for each of the four block sizes below.
constexpr size_t kFreshBlocks = 4096;
FreshBlock gFresh[kFreshBlocks];
size_t gFreshCount = 0;

LRESULT CALLBACK SendsAtItsEndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    // Many small blocks: the one let go may lie anywhere in the heap's list of free blocks of its size.
    for (size_t size = 4; size <= 16; size += 4) {
      // 1024 copies of each size fill the table exactly. The count check also stops any write past
      // its end.
      for (size_t copy = 0; copy < kFreshBlocks / 4 && gFreshCount < kFreshBlocks; ++copy) {
        auto* bytes = new unsigned char[size];
        std::memset(bytes, 0xAA, size);
        gFresh[gFreshCount++] = {bytes, size};
      }
    }
    // Both messages are sent after the fresh blocks exist. Any write the engine makes into memory
    // it already freed lands in a block and changes its 0xAA bytes.
    SendMessageA(window, WM_MOUSEMOVE, 0, 0);
    SendMessageA(window, WM_NCMOUSEMOVE, HTCLOSE, 0);
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(SkinEngine, AWindowThatSendsItselfMessagesAtItsEndFindsItsDataStillThere) {
  // Attach comes first, so the window is dressed from its creation on.
  ASSERT_EQ(Attach(TestSkin()), kSkinAttached);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = SendsAtItsEndProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "SkinTestSendsAtItsEnd";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "SkinTestSendsAtItsEnd", "end", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 60, 60, 300,
                                150, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  // Creation and first paint are handled before the window is destroyed.
  Pump();
  // DestroyWindow sends WM_NCDESTROY before it returns, so the blocks are filled and the messages
  // sent by the time the checks run.
  DestroyWindow(window);
  ASSERT_GT(gFreshCount, 0u);
  size_t changed = 0;
  for (size_t i = 0; i < gFreshCount; ++i) {
    // Counts the bytes that no longer hold 0xAA, and frees each block after checking it.
    for (size_t at = 0; at < gFresh[i].size; ++at) changed += gFresh[i].bytes[at] != 0xAA;
    delete[] gFresh[i].bytes;
  }
  // Emptied so the table starts fresh if the test runs again.
  gFreshCount = 0;
  EXPECT_EQ(changed, 0u) << "bytes of fresh memory were written after the window's data was let go";
}

struct MessageBoxLook {
  // The callbacks fill this in while MessageBoxA runs its own message loop, and the test reads it
  // after the box closes.
  bool found = false;
  Rgb back = 0, textColour = 0, buttonFace = 0, caption = 0;
};
MessageBoxLook gBoxLook;

// Class names are compared without regard to case. Only a static control with text counts, so an
// icon without text is skipped; the last button found sets buttonFace.
BOOL CALLBACK InspectButton(HWND child, LPARAM) {
  char className[16] = {};
  GetClassNameA(child, className, sizeof className);
  if (lstrcmpiA(className, "Button") == 0) gBoxLook.buttonFace = FaceOf(child);
  if (lstrcmpiA(className, "Static") == 0 && GetWindowTextLengthA(child) > 0)
    gBoxLook.textColour = AskParent(child, WM_CTLCOLORSTATIC).text;
  return TRUE;
}

// Only the dialog class "#32770" is inspected. The first one found is sampled, sent IDOK so that
// MessageBoxA returns, and ends the enumeration by returning FALSE.
BOOL CALLBACK InspectMessageBox(HWND window, LPARAM) {
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (lstrcmpA(className, "#32770") != 0) return TRUE;
  gBoxLook.found = true;
  gBoxLook.back = Canvas(window).Erase().At(3, 3);
  const CaptionPlaces places = PlacesOf(window);
  gBoxLook.caption = OnScreen(window, places.border + 1, places.border + 1, true);
  EnumChildWindows(window, InspectButton, 0);
  PostMessageA(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

// A thread timer with no window is dispatched by the message box's own loop. It is killed at once,
// so the inspection runs only once.
void CALLBACK OnBoxTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  EnumThreadWindows(GetCurrentThreadId(), InspectMessageBox, 0);
}

TEST_F(SkinEngine, DressesMessageBoxes) {
  const Palette palette = TestSkin().palette;
  ASSERT_EQ(Attach(TestSkin()), kSkinAttached);
  // Where another test left the pointer, the box's button could show its hot face.
  SetCursorPos(0, 0);
  // Gives the box 300 ms to appear and paint before it is inspected.
  SetTimer(nullptr, 0, 300, OnBoxTimer);
  // Blocks until the IDOK posted by InspectMessageBox closes the box.
  MessageBoxA(nullptr, "message", "caption", MB_OK);
  // If the box was never found, none of the colours below was read.
  ASSERT_TRUE(gBoxLook.found);
  EXPECT_EQ(gBoxLook.back, palette[ColourRole::WindowBack]);
  EXPECT_EQ(gBoxLook.textColour, palette[ColourRole::LabelText]);
  EXPECT_EQ(gBoxLook.buttonFace, palette[ColourRole::ButtonFace]);
  // The box's caption is dressed too; active or not, as the activation this test thread has reaches it.
  EXPECT_TRUE(gBoxLook.caption == palette[ColourRole::CaptionBack] ||
              gBoxLook.caption == palette[ColourRole::CaptionInactiveBack])
      << std::hex << gBoxLook.caption;
}

TEST_F(SkinEngine, ClicksKeysAndReadOnlyBehaveAsBefore) {
  Host host;
  ShowWindow(host.window, SW_SHOW);
  SetForegroundWindow(host.window);
  ASSERT_EQ(Attach(TestSkin()), kSkinAttached);

  gClicks = 0;
  // BM_CLICK must still send BN_CLICKED to the parent after the skin is attached.
  SendMessageA(host.button, BM_CLICK, 0, 0);
  EXPECT_EQ(gClicks, 1);

  SetFocus(host.button);
  ASSERT_EQ(GetFocus(), host.button);
  SendMessageA(host.button, WM_KEYDOWN, VK_SPACE, 0);
  // An lParam of 0xC0000001 means a key-up with repeat count 1, the key previously down and now
  // released.
  SendMessageA(host.button, WM_KEYUP, VK_SPACE, 0xC0000001);
  EXPECT_EQ(gClicks, 2) << "Space on a focused button clicks it";

  SetFocus(host.readOnlyEdit);
  EXPECT_EQ(GetFocus(), host.readOnlyEdit);
  // A typed character must not change the read-only box's text.
  SendMessageA(host.readOnlyEdit, WM_CHAR, 'x', 0);
  char text[64] = {};
  GetWindowTextA(host.readOnlyEdit, text, sizeof text);
  EXPECT_STREQ(text, "C:\\read-only.exe");
  // The skin must keep the read-only style, the disabled state and the default push-button type.
  EXPECT_TRUE(GetWindowLongA(host.readOnlyEdit, GWL_STYLE) & ES_READONLY);
  EXPECT_FALSE(IsWindowEnabled(host.disabledButton));
  EXPECT_EQ(GetWindowLongA(host.defaultButton, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST_F(SkinEngine, ALaterAttachReplacesTheSkinAndABadOneKeepsIt) {
  Host host;
  const Skin first = TestSkin(), second = TestSkin(0x0F0F0F);
  ASSERT_EQ(Attach(first), kSkinAttached);
  ASSERT_EQ(Attach(second), kSkinAttached);
  EXPECT_EQ(Canvas(host.window).Erase().At(5, 5), second.palette[ColourRole::WindowBack]);
  EXPECT_EQ(FaceOf(host.button), second.palette[ColourRole::ButtonFace]);

  // Four bytes of magic alone are refused, and the second skin stays in force.
  EXPECT_EQ(Attach(Bytes{'.', 'Z', 'S', 'K'}), kSkinBadData);
  EXPECT_EQ(FaceOf(host.button), second.palette[ColourRole::ButtonFace]);
}

TEST_F(SkinEngine, TakesEveryBuiltSkin) {
  Host host;
  for (int number = 1; number <= 33; ++number) {
    SCOPED_TRACE("skin " + std::to_string(number));
    const Bytes bytes = ReadBuiltSkin(number);
    ASSERT_EQ(Attach(bytes), kSkinAttached);
    // Each built skin must both be accepted and set the window background to its own WindowBack.
    EXPECT_EQ(Canvas(host.window).Erase().At(5, 5), ParseSkin(bytes.data(), bytes.size())->palette[ColourRole::WindowBack]);
  }
}

// The skin is attached on the test's thread first. A later Attach from another thread must return
// kSkinOtherThread.
TEST_F(SkinEngine, RefusesASecondThread) {
  ASSERT_EQ(Attach(TestSkin()), kSkinAttached);
  int result = 0;
  const Bytes bytes = WriteSkin(TestSkin());
  std::thread other([&] { result = attach_(bytes.data(), static_cast<uint32_t>(bytes.size()), "", 0, 0, 0); });
  // join comes before reading `result`, which the thread writes by reference.
  other.join();
  EXPECT_EQ(result, kSkinOtherThread);
}

}  // namespace
