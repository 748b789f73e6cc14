// Paths as the file functions take them: any length, and never a device where a file is meant.
#pragma once

#include <string>

// The path in a form the file functions accept at any length: once the full path comes near MAX_PATH it is
// given in its \\?\ form (made whole first, as that form takes every character literally). Shorter paths
// are returned as they are.
std::wstring FileSystemPath(const std::wstring& path);

// The platform's full form of a path (the Win32 rules: names lose trailing dots and spaces, "." and ".." are
// resolved); the empty text when it cannot be made.
std::wstring FullPath(const std::wstring& path);

// The full path of a name as the user gave it: a name that ends in a dot or a space keeps it (made whole by our
// own rules, the current folder before a relative path); any other path as the platform makes it whole.
std::wstring AbsolutePath(const std::wstring& path);

// The path's 8.3 form where the volume keeps one, for the calls that refuse a path of MAX_PATH or more even in
// its \\?\ form (the loader, under some systems); the empty text when there is none that fits.
std::wstring ShortFormOf(const std::wstring& path);

// True when the path names a device or a pipe rather than a file: \\.\pipe\x.ico, or a name the platform
// reserves for a device whatever its folder and ending (COM1.ico, AUX.dll, nul).
bool NamesDevice(const std::wstring& path);
