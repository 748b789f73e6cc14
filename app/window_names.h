// What other programs (the end-to-end tests) need to find ZartivICO's window and recognise its pages.
// Plain bytes only, so it reads the same whatever execution character set includes it.
#pragma once

// Class of the main window; its controls are ordinary "Edit", "Button" and "Static" windows,
// children of it, whose control identifiers are their numbers in the window description (kControlId*).
constexpr char kMainWindowClass[] = "ZartivICO.MainWindow";
// Class of the hidden child window of the drop object.
constexpr char kDropTargetClass[] = "ZartivICO.DropTarget";

// The caption, GBK: "ZartivICO图标提取器 zartivico@zartivico.example".
constexpr char kMainWindowCaption[] =
    "ZartivICO"
    "\xCD\xBC\xB1\xEA\xCC\xE1\xC8\xA1\xC6\xF7"
    " zartivico@zartivico.example";

// Control identifiers (GetDlgItem), the number of each control in the window description.
constexpr int kControlId标签2 = 1;
constexpr int kControlId按钮3 = 2;
constexpr int kControlId标签1 = 3;
constexpr int kControlId拖放对象1 = 4;
constexpr int kControlId按钮2 = 5;
constexpr int kControlId按钮1 = 6;
constexpr int kControlId编辑框1 = 7;

// The mailing-list invitation page (按钮3) and the portal page (closing the window).
constexpr char kSubscriptionAddress[] =
    "http://list.zartivico.example/cgi-bin/qf_invite?id=5a617274697649434f2d6d61696c696e672d6c6973742d31";
constexpr char kPortalAddress[] = "http://www.zartivico.example/?zartivico";
