// The message boxes that the program shows: found by caption, read, and closed with a click on OK.
#pragma once

#include <windows.h>

#include <string>

// The box (dialog class "#32770") of the process with exactly this caption, once it is shown; null if none came.
HWND WaitForMessageBox(DWORD processId, const char* caption, DWORD timeoutMs = 30000);

// The text of the box, as its label holds it.
std::string MessageBoxText(HWND box);

// Clicks the box's OK button and waits until the box is gone.
bool ClickOk(HWND box);

// Waits for the box, reads it and closes it; empty when no box came.
std::string ReadAndCloseMessageBox(DWORD processId, const char* caption, DWORD timeoutMs = 30000);
