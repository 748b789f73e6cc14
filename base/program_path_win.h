// The program's own file and the folder that holds it, as UTF-16 paths.
#pragma once

#include <string>

// The full path of the running program's file; never cut short, whatever its length.
std::wstring ProgramPath();

// Everything before the last backslash ("C:\tool.exe" gives "C:"); the empty text when there is none.
std::wstring DirectoryOfWidePath(const std::wstring& path);
