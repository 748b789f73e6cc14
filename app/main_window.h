// MainWindow: its description, the handlers of its events and the framework instance that builds it.
#pragma once

#include "form.h"
#include "window_names.h"

// The objects of the description by their numbers: the window is 0, the controls follow in list order.
enum MainWindowObject : int {
  标签2 = kControlId标签2,
  按钮3 = kControlId按钮3,
  标签1 = kControlId标签1,
  拖放对象1 = kControlId拖放对象1,
  按钮2 = kControlId按钮2,
  按钮1 = kControlId按钮1,
  编辑框1 = kControlId编辑框1,
};

// The description as data: the window's record first, then the controls.
extern const ControlRecord kMainWindowDescription[8];

Form& MainWindow();

// Handlers bound by the description.
void PrepareMainWindow();
void OpenPortalPage();
void OpenSubscriptionPage();
void EnableExtract();
void ShowDroppedPath(const char* text);
