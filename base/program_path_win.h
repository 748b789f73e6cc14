// The program's own file as a UTF-16 path.
#pragma once

#include <string>

// The full path of the running program's file; never cut short, whatever its length.
std::wstring ProgramPath();
