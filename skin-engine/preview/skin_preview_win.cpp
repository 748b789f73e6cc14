// Shows a sample window in every skin and saves each look, caption and frame included, as a BMP, for the
// preview sheet of the skins.
//   skin_preview.exe ENGINE_DLL SKIN_DIR OUTPUT_DIR      (skins skin-01.zsk onwards; writes skin-NN.bmp)
// Texts are wide on purpose: the sample shows Chinese whatever the compiler's execution character set.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gdi_handles_win.h"
#include "zartiv_skin.h"

namespace {

// The client area holds every control of kControls with a ten-pixel margin: the edits end at 78 +
// 316 = 394 and the buttons at 76 + 28 = 104, ten short of 404 and 114.
constexpr int kClientWidth = 404;
constexpr int kClientHeight = 114;
// The skins are numbered from 1 to this count, and each number makes a file name such as
// skin-01.zsk and skin-01.bmp.
constexpr int kSkinCount = ZARTIV_SKIN_COUNT;

// One child window of the sample. Its style is added to WS_CHILD, WS_VISIBLE and WS_TABSTOP, and
// its position is in client coordinates.
struct Control {
  const wchar_t* className;
  const wchar_t* text;
  DWORD style;
  DWORD exStyle;
  int x, y, width, height;
};

// Indices into both kControls and the vector that CreateSampleWindow fills in the same order, so
// they must move with any reordering of the array. The five buttons run from 4 to 8.
enum ControlIndex { kSourceEdit = 1, kNormalButton = 4, kHotButton, kPressedButton, kFocusButton, kDisabledButton };

// Each button stands for one state, which WinMain puts it in by its ControlIndex before any skin
// is attached.
constexpr Control kControls[] = {
    {L"Static", L"源文件：", SS_LEFT, 0, 10, 13, 64, 18},
    {L"Edit", L"C:\\Program Files\\ZartivICO\\示例.exe", ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE, 78, 10, 316, 22},
    {L"Static", L"图标编号：", SS_LEFT, 0, 10, 43, 64, 18},
    {L"Edit", L"1 - 100", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 78, 40, 316, 22},
    {L"Button", L"正常", BS_PUSHBUTTON, 0, 10, 76, 72, 28},
    {L"Button", L"悬停", BS_PUSHBUTTON, 0, 88, 76, 72, 28},
    {L"Button", L"按下", BS_PUSHBUTTON, 0, 166, 76, 72, 28},
    {L"Button", L"焦点", BS_DEFPUSHBUTTON, 0, 244, 76, 72, 28},
    {L"Button", L"禁用", BS_PUSHBUTTON, 0, 322, 76, 72, 28},
};

// Dispatches messages until the time has passed, so that showing, focus, mouse moves and the
// engine's repaints take effect before a capture. The unsigned subtraction still measures
// correctly when the tick count wraps.
void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

// A file that cannot be opened gives an empty vector, which the engine is then handed as a
// zero-length skin.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The whole window as a 24-bit bottom-up BMP file.
bool SaveWindow(HWND window, const std::string& path) {
  RECT frame;
  GetWindowRect(window, &frame);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  WindowDcGuard screen(window, WindowDcGuard::WholeWindow);
  UniqueMemoryDc memory(CreateCompatibleDC(screen.dc()));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A positive height makes the section bottom-up, the row order a BMP file stores, so the bits
  // are written out unchanged.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(screen.dc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !bitmap) return false;
  {
    // The bitmap is deselected at the end of this block, before its bits are read.
    SelectGuard select(memory.get(), bitmap.get());
    BitBlt(memory.get(), 0, 0, width, height, screen.dc(), 0, 0, SRCCOPY);
  }
  // Makes sure the BitBlt has finished writing into the section before its memory is read.
  GdiFlush();
  // Each BMP row is padded to a multiple of four bytes. For a width of 421, 421 * 3 = 1263, and
  // (1263 + 3) & ~3 gives 1264.
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD imageSize = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  // A 24-bit image has no colour table, so the pixels follow the two headers at once.
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + imageSize;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(&file), sizeof file);
  out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
  out.write(static_cast<const char*>(bits), imageSize);
  return static_cast<bool>(out);
}

HWND CreateSampleWindow(HINSTANCE instance, std::vector<HWND>& controls) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"ZartivSkinPreview";
  RegisterClassW(&windowClass);

  // A caption with a system menu and no menu bar or scroll bars is what HasSkinnedFrame asks for,
  // so the engine draws this frame and its close button.
  const DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  RECT frame = {0, 0, kClientWidth, kClientHeight};
  // Turns the wanted client size into the outer size that CreateWindowExW takes.
  AdjustWindowRect(&frame, style, FALSE);
  // Topmost, so that no other window covers it on the screen that SaveWindow copies from.
  HWND window = CreateWindowExW(WS_EX_TOPMOST, windowClass.lpszClassName, L"ZartivICO", style, 40, 40,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (const Control& c : kControls) {
    HWND control = CreateWindowExW(c.exStyle, c.className, c.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style, c.x,
                                   c.y, c.width, c.height, window, nullptr, instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Pushed in kControls order, which is what makes ControlIndex valid for this vector.
    controls.push_back(control);
  }
  return window;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (__argc != 4) {
    std::fprintf(stderr, "usage: skin_preview ENGINE_DLL SKIN_DIR OUTPUT_DIR\n");
    return 2;
  }
  const std::string skinDir = __argv[2], outputDir = __argv[3];
  HMODULE engine = LoadLibraryA(__argv[1]);
  auto attach = engine ? reinterpret_cast<ZartivSkinAttachProc>(
                             reinterpret_cast<void*>(GetProcAddress(engine, kSkinAttachName)))
                       : nullptr;
  if (!attach) {
    std::fprintf(stderr, "skin_preview: no ZartivSkin_Attach in %s\n", __argv[1]);
    return 1;
  }

  std::vector<HWND> controls;
  HWND window = CreateSampleWindow(instance, controls);
  ShowWindow(window, SW_SHOW);
  EnableWindow(controls[kDisabledButton], FALSE);
  SetFocus(controls[kFocusButton]);
  // Hot means the mouse is over it: put the pointer there.
  RECT hot;
  GetWindowRect(controls[kHotButton], &hot);
  // GetWindowRect gives screen coordinates, the same space SetCursorPos works in, so the pointer
  // lands on the button's centre.
  SetCursorPos((hot.left + hot.right) / 2, (hot.top + hot.bottom) / 2);
  PumpFor(300);

  int failures = 0;
  for (int number = 1; number <= kSkinCount; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "skin-%02d", number);
    const std::vector<uint8_t> skin = ReadFileBytes(skinDir + "\\" + name + ".zsk");
    // Any result other than kSkinAttached counts as a failure, and that skin gets no picture.
    const int result = attach(skin.data(), static_cast<uint32_t>(skin.size()), "", 0, 0, 0);
    if (result != kSkinAttached) {
      std::fprintf(stderr, "skin_preview: skin %d refused (%d)\n", number, result);
      ++failures;
      continue;
    }
    // Sent again after each attach, with the button's centre in its own client coordinates, so the
    // hot button gets a mouse move while the skin just attached is in place.
    SendMessageW(controls[kHotButton], WM_MOUSEMOVE, 0, MAKELPARAM((hot.right - hot.left) / 2, (hot.bottom - hot.top) / 2));
    // Holds the pressed look without a click.
    SendMessageW(controls[kPressedButton], BM_SETSTATE, TRUE, 0);
    PumpFor(150);
    if (!SaveWindow(window, outputDir + "\\" + name + ".bmp")) ++failures;
  }
  DestroyWindow(window);
  // Exits with 1 if any skin was refused or any picture could not be written.
  return failures == 0 ? 0 : 1;
}
