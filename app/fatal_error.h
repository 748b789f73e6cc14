// The stop that ends the program when it cannot go on.
#pragma once

#include <string>

// Shows the error box (caption "错误"), releases the libraries bound for external functions,
// uninitialises OLE and ends the process with exit code -1.
[[noreturn]] void FatalRuntimeError(const char* message);

// The text of that box for a message.
std::string FatalErrorText(const char* message);

// The message when the skin engine's function cannot be bound.
std::string SkinEngineMissingText();
