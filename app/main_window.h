// MainWindow: its description, the handlers of its events and the framework instance that builds it.
#pragma once

#include <string>

#include "form.h"
#include "window_names.h"

// The description as data: the window's record first, then the controls.
extern const ControlRecord kMainWindowDescription[8];

Form& MainWindow();

// The file the window shows in its box when it is next built, as if dropped; empty for none.
void ShowFileAtStart(std::wstring path);

// Handlers bound by the description.
void PrepareMainWindow();
void AcceptDrops();
void OpenPortalPage();
void OpenSubscriptionPage();
void ExtractFromSourceBox();
void DeleteFromRunDirectory();
void EnableExtract();
void ShowDroppedPath(const wchar_t* text);
