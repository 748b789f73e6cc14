// The main window as a user should see it at 96 DPI, written down here on its own: the window's outer size and
// every control's class, place, text and state. The layout tests of this process, of the real program and of
// every DPI (which scale the places) compare with this table, never with the program's own description.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

constexpr int kExpectedWindowWidth = 353;   // outer size, frame and caption included
constexpr int kExpectedWindowHeight = 187;

struct ExpectedControl {
  int id;
  const char* className;
  const char* textHex;  // GBK bytes in hex, e.g. '提取'.encode('gbk').hex()
  RECT place;           // in client coordinates: left, top, right, bottom
  bool visible;
  bool enabled;
  bool tabStop;

  std::string text() const {
    std::string bytes;
    for (const char* p = textHex; p[0] && p[1]; p += 2) {
      bytes += static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16));
    }
    return bytes;
  }
};

// In stacking order (the first on top); ids count from 1 in the same order.
inline const std::vector<ExpectedControl>& ExpectedControls() {
  // clang-format off
  static const std::vector<ExpectedControl> controls = {
    // 标签2: 使用方法：把要提取的文件图标拖到软件内即可
    {1, "Static", "cab9d3c3b7bdb7a8a3bab0d1d2aacce1c8a1b5c4cec4bcfecdbcb1eacdcfb5bdc8edbcfec4dabcb4bfc9",
                                          {0,   32,  360, 64},  true,  true,  false},
    // 按钮3: 订阅更多软件
    {2, "Button", "b6a9d4c4b8fcb6e0c8edbcfe", {64,  120, 160, 144}, true,  true,  true},
    // 标签1: 提取的文件名必需为exe.dll.icl.ico 格式, CR LF
    {3, "Static", "cce1c8a1b5c4cec4bcfec3fbb1d8d0e8ceaa6578652e646c6c2e69636c2e69636f20b8f1cabd0d0a",
                                          {0,   0,   352, 40},  true,  true,  false},
    // 拖放对象1: no window of its own to show
    {4, "ZartivICO.DropTarget", "",       {0,   104, 40,  136}, false, true,  false},
    // 按钮2: 删除
    {5, "Button", "c9beb3fd",             {264, 120, 344, 144}, true,  true,  true},
    // 按钮1: 提取, disabled until the box holds something
    {6, "Button", "cce1c8a1",             {168, 120, 248, 144}, true,  false, true},
    // 编辑框1: empty
    {7, "Edit",   "",                     {0,   64,  344, 96},  true,  true,  true},
  };
  // clang-format on
  return controls;
}
