// The few platform calls that an in-process test has to replace.
#pragma once

#include <windows.h>
#include <shellapi.h>

// A task-modal box blocks the very thread that would have to observe it, and a real web page would start
// the user's browser: the program calls these through pointers that tests may point at recorders.
extern decltype(&MessageBoxA) gMessageBoxA;
extern decltype(&ShellExecuteA) gShellExecuteA;
