// Reading icons out of icon files and modules, and writing icon files, through the Win32 file and resource calls.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "icon_format.h"

// Reads a whole icon file, opened for sole reading access.
std::optional<IconSet> ReadIconFile(const char* path);

// Reads one RT_GROUP_ICON group of a module, loaded as data. groupName is an integer identifier
// (MAKEINTRESOURCEA) or a text; a null or empty name yields none.
std::optional<IconSet> ReadIconGroup(const char* modulePath, LPCSTR groupName);

// What a 16-bit NE module holds, read from its own resource table (the loader refuses such modules).
struct NeModuleIcon {
  int groupCount = 0;          // its RT_GROUP_ICON groups; 0 when its resource table is unreadable
  std::optional<IconSet> set;  // the group asked for, when it exists and could be read
};

// Reads the file once, read-only, and when it is an NE image counts its icon groups and reads group number
// (counted from 1) in the order the platform enumerates a module's groups. None when the file cannot be
// read or is not an NE image.
std::optional<NeModuleIcon> ReadNeModuleIcon(const char* path, int number);

// Writes a whole file under a fresh temporary name beside path and puts it in place, replacing what had
// the name, only when write succeeded; otherwise the temporary file is deleted and path left as it was.
bool WriteWholeFileThroughTemporary(const char* path, const std::function<bool(HANDLE file)>& write);

// Writes the set as an icon file. The file is put in place only when every write succeeded;
// otherwise whatever had that name before is left as it was. True when the file was written.
bool WriteIconFile(const IconSet& set, const char* path);

enum class ExtractWrite {
  Nothing,      // no such icon: no kind, not loadable, no groups, or a number beyond the last group
  Unreadable,   // the icon exists but its bytes could not be read
  Written,
  WriteFailed,  // the output could not be created or written
};

struct ExtractOutcome {
  int groupCount = 0;  // what ExtractIconToFile returns
  ExtractWrite write = ExtractWrite::Nothing;
};

// Saves icon number (counted from 1) of source to output, saying what became of the output file.
ExtractOutcome ExtractIcon(const char* source, int mode, const char* output, int number);

// The same, told only by the number of icon groups of the source (1 for an icon file),
// or 0 when the number is beyond them or the source holds none.
int ExtractIconToFile(const char* source, int mode, const char* output, int number);
