// The run directory, text joining, the information box and the two batch commands behind the buttons.
#pragma once

#include <initializer_list>
#include <string>

// Fixes the run directory from the program's own path and makes it the current directory. Called once at start-up.
void FixRunDirectory();

// The directory that holds the program, without a trailing separator ("C:" at the root of a drive).
std::string RunDirectory();

// The texts one after the other; a null text counts as empty.
std::string JoinText(std::initializer_list<const char*> texts);

// An information box with the caption "信息：", one OK button, the thread's windows disabled while it shows.
void ShowInfoBox(const char* message);

// Click handlers of 按钮1 and 按钮2.
void ExtractAllIcons();
void DeleteExtractedIcons();
