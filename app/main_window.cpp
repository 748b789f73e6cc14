#include "main_window.h"

#include <iterator>
#include <string>
#include <utility>

#include "batch_commands.h"
#include "drop_target.h"
#include "fatal_error.h"
#include "skin_deploy.h"
#include "web_page.h"

namespace {

constexpr FontSetting kDefaultFont = {nullptr, 0, 0};

}  // namespace

// clang-format off
constexpr ControlRecord kMainWindowDescription[8] = {
  // kind              name         place                 visible disabled tabStop tab  text
  {Kind::Window,     "MainWindow", {0, 0, 353, 187},      true,  false,   false,  0,   kMainWindowCaption, kDefaultFont,
   {{kCreated, [](const wchar_t*) { PrepareMainWindow(); }}, {kShown, [](const wchar_t*) { AcceptDrops(); }},
    {kDestroying, [](const wchar_t*) { OpenPortalPage(); }}}},
  {Kind::Label,      "标签2",      {0, 32, 360, 32},      true,  false,   false,  0,   "使用方法：把要提取的文件图标拖到软件内即可", kDefaultFont,
   {}},
  {Kind::Button,     "按钮3",      {64, 120, 96, 24},     true,  false,   true,   0,   "订阅更多软件", kDefaultFont,
   {{kClicked, [](const wchar_t*) { OpenSubscriptionPage(); }}}},
  {Kind::Label,      "标签1",      {0, 0, 352, 40},       true,  false,   false,  0,   "提取的文件名必需为exe.dll.icl.ico 格式\r\n",
   {"宋体", 14, FW_NORMAL}, {}},
  {Kind::DropTarget, "拖放对象1",  {0, 104, 40, 32},      false, false,   false,  0,   "", kDefaultFont,
   {{kFilesDropped, ShowDroppedPath}}},
  {Kind::Button,     "按钮2",      {264, 120, 80, 24},    true,  false,   true,   0,   "删除", kDefaultFont,
   {{kClicked, [](const wchar_t*) { DeleteFromRunDirectory(); }}}},
  {Kind::Button,     "按钮1",      {168, 120, 80, 24},    true,  true,    true,   0,   "提取", kDefaultFont,
   {{kClicked, [](const wchar_t*) { ExtractFromSourceBox(); }}}},
  {Kind::EditBox,    "编辑框1",    {0, 64, 344, 32},      true,  false,   true,   0,   "", kDefaultFont,
   {{kTextChanged, [](const wchar_t*) { EnableExtract(); }}}},
};
// clang-format on

Form& MainWindow() {
  static Form window(1, kMainWindowDescription, std::size(kMainWindowDescription));
  return window;
}

namespace {

std::wstring gFileAtStart;

}  // namespace

void ShowFileAtStart(std::wstring path) { gFileAtStart = std::move(path); }

// A file named at start goes into the box as a drop would put it, before the window shows; the user still
// clicks 提取.
void PrepareMainWindow() {
  if (!ApplyEmbeddedSkin(RunDirectory(), 13)) FatalRuntimeError(SkinEngineMissingText().c_str());
  if (!gFileAtStart.empty()) ShowDroppedPath(gFileAtStart.c_str());
}

// After the window is on the screen, not before: starting OLE loads its library and what that brings in, and the
// user need not wait for that to see the window. It registers before the window takes the focus or any input,
// long before a hand can drag a file onto it. Without OLE the window still works, only without drops.
void AcceptDrops() {
  Form& window = MainWindow();
  DropTarget* target = window.DropTargetOf(kFileDropId);
  if (target && StartOle()) target->RegisterWindow(window.WindowHandle());
}

void OpenPortalPage() { OpenWebPage(kPortalAddress); }

void OpenSubscriptionPage() { OpenWebPage(kSubscriptionAddress); }

// The box is read once: the batch pumps no messages, so nothing can change it meanwhile.
void ExtractFromSourceBox() { ExtractAllIcons(MainWindow().ReadWideText(kSourceBoxId), RunDirectory()); }

void DeleteFromRunDirectory() { DeleteExtractedIcons(RunDirectory()); }

void EnableExtract() { MainWindow().SetDisabled(kExtractButtonId, false); }

void ShowDroppedPath(const wchar_t* text) { MainWindow().WriteWideText(kSourceBoxId, text); }
