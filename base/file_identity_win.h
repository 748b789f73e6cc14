// Which file a name leads to, told apart from every other: the volume and the file's index on it.
#pragma once

#include <windows.h>

#include <string>

// The description of the file at path, opened for its attributes alone and shared with everyone, so that no
// other program's use of it is in the way; false when there is no such file or it cannot be opened.
bool ReadFileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info);

// Whether two descriptions are of one file: the same volume and the same file on it, whatever names led there.
bool SameFileIdentity(const BY_HANDLE_FILE_INFORMATION& one, const BY_HANDLE_FILE_INFORMATION& other);
