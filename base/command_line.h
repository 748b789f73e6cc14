// Reading the program's command line, which any program that starts this one writes. No platform calls here.
#pragma once

#include <string>
#include <string_view>

// The first argument after the program's name, split and unquoted by the rules the platform's C runtime uses;
// the empty text when there is none.
std::wstring FirstArgument(std::wstring_view commandLine);
