// The run directory, the information box and the two batch commands behind the buttons.
#pragma once

#include <string>

// Fixes the run directory from the program's own path and makes it the current directory. Called once at start-up.
void FixRunDirectory();
// The same from the path of a program (tests name one of their own).
void FixRunDirectoryFrom(const std::wstring& programPath);

// The directory that holds the program, without a trailing separator ("C:" at the root of a drive).
const std::wstring& RunDirectory();

// An information box with the caption "信息：", one OK button, the thread's windows disabled while it shows.
void ShowInfoBox(const char* message);

// Saves icon groups 1 to 100 of source as 1.ico ... 100.ico in directory, then tells how it went in a box. When
// it wrote at least one file, it deletes those of the numbers it did not write, except where a write failed.
void ExtractAllIcons(const std::wstring& source, const std::wstring& directory);
// Deletes 1.ico ... 100.ico in directory, then tells how it went in a box.
void DeleteExtractedIcons(const std::wstring& directory);
