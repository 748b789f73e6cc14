// Cutting the program's own path down to the directory that holds it.
#pragma once

#include <string>
#include <string_view>

// Tells whether a byte starts a double-byte character in the code page the path is written in.
using LeadByteTest = bool (*)(unsigned char);

// Everything before the last backslash of the path, scanning it character by character, so that the
// second byte of a double-byte character (which may be 0x5C) is never taken for a separator.
// "C:\tool.exe" gives "C:"; a path without a backslash gives the empty text.
std::string DirectoryOfPath(std::string_view path, LeadByteTest isLeadByte);
