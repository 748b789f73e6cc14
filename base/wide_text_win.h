// Conversions between the ANSI code page (the interface's texts) and UTF-16 (paths).
#pragma once

#include <string>

// A null text gives the empty text.
std::wstring WideFromAnsi(const char* text);
// Characters the code page cannot spell become its default character.
std::string AnsiFromWide(const std::wstring& text);
