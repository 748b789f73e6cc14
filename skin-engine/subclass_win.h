// Subclassing of the engine's own: one subclass per window, without the common-controls library, whose
// start-up (it registers all its window classes) would cost every program that attaches a skin.
#pragma once

#include <windows.h>

using SubclassProc = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR ref);

// Puts proc, with its reference, in front of the window's procedure. False when the engine has subclassed the
// window already (subclassing is idempotent) or it cannot be subclassed. At WM_NCDESTROY the subclass is
// taken off after proc has seen the message; proc frees whatever ref points to then.
bool AttachSubclass(HWND window, SubclassProc proc, DWORD_PTR ref);

// True when the engine has subclassed the window.
bool HasSubclass(HWND window);

// Hands the message to the procedure the window had before the subclass. Only inside a subclass procedure.
LRESULT CallPreviousProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
