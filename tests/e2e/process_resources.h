// What another process holds, measured from outside it: its memory and its GDI and USER objects.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

struct ProcessResources {
  size_t privateBytes = 0;  // memory of its own: committed on Windows, resident and anonymous under Wine
  size_t workingSet = 0;
  long gdiObjects = -1;     // -1 when the platform cannot tell
  long userObjects = -1;
};

ProcessResources MeasureProcess(HANDLE process, DWORD processId);

// How the object counts are taken on this platform, for the test's log.
std::string HowObjectsAreCounted();
