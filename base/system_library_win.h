// Functions of system libraries looked up at run time: those a start-up does not need, and those older systems lack.
#pragma once

#include <windows.h>

// The function of that name in the system library, loaded from the system folder alone; null when either is
// missing. Importing such a library would load it, and all it brings, at every start; importing a function an
// older system lacks would stop the program from starting there.
FARPROC SystemFunction(const wchar_t* library, const char* name);

template <typename Function>
Function SystemFunctionAs(const wchar_t* library, const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(SystemFunction(library, name)));
}
