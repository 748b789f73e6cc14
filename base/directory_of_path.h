// Cutting the program's own path down to the directory that holds it. No platform calls here.
#pragma once

#include <string>
#include <string_view>

// Everything before the last backslash of a UTF-16 path, where no character can hide a backslash in its
// second half as a double-byte one could. "C:\tool.exe" gives "C:"; a path without a backslash gives the
// empty text.
std::wstring DirectoryOfPath(std::wstring_view path);
