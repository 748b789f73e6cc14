// Functions of system libraries that a start-up does not need, looked up when first called.
#pragma once

#include <windows.h>

// The function of that name in the system library, loaded from the system folder alone; null when either is
// missing. Importing such a library would load it, and all it brings, at every start.
FARPROC SystemFunction(const wchar_t* library, const char* name);

template <typename Function>
Function SystemFunctionAs(const wchar_t* library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(SystemFunction(library, name)));
}
