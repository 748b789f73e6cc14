// What other programs (the end-to-end tests) need to find ZartivICO's window and recognise its pages.
// Plain bytes only, so it reads the same whatever execution character set includes it.
#pragma once

// Class of the main window; its controls are ordinary "Edit", "Button" and "Static" windows,
// children of it, whose control identifiers are their numbers in the window description (MainWindowObject).
constexpr char kMainWindowClass[] = "ZartivICO.MainWindow";
// Class of the hidden child window of the drop object.
constexpr char kDropTargetClass[] = "ZartivICO.DropTarget";

// The caption, GBK: "ZartivICO图标提取器 zartivico@zartivico.example".
constexpr char kMainWindowCaption[] =
    "ZartivICO"
    "\xCD\xBC\xB1\xEA\xCC\xE1\xC8\xA1\xC6\xF7"
    " zartivico@zartivico.example";

// The objects of the main window's description by their roles: each control's number there, which is also its
// control identifier (GetDlgItem); the window itself is object 0. The description's own names (标签2, 按钮3,
// ...) stand beside them in the description.
enum MainWindowObject : int {
  kUsageLabelId = 1,       // 标签2: how to use the program
  kSubscribeButtonId = 2,  // 按钮3: "订阅更多软件"
  kFormatsLabelId = 3,     // 标签1: which files can be read
  kFileDropId = 4,         // 拖放对象1: the drop object's hidden window
  kDeleteButtonId = 5,     // 按钮2: "删除"
  kExtractButtonId = 6,    // 按钮1: "提取"
  kSourceBoxId = 7,        // 编辑框1: the dropped path
};

// The mailing-list invitation page (按钮3) and the portal page (closing the window).
constexpr char kSubscriptionAddress[] =
    "http://list.zartivico.example/cgi-bin/qf_invite?id=5a617274697649434f2d6d61696c696e672d6c6973742d31";
constexpr char kPortalAddress[] = "http://www.zartivico.example/?zartivico";
