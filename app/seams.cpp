#include "seams.h"

decltype(&MessageBoxA) gMessageBoxA = &MessageBoxA;
decltype(&ShellExecuteA) gShellExecuteA = &ShellExecuteA;
