// Reading a file opened for reading at a given offset, and telling its size.
#pragma once

#include <windows.h>

#include <cstdint>

// Reads exactly count bytes starting at offset; a short read is a failure. Leaves the file pointer after them.
bool ReadAt(HANDLE file, uint64_t offset, void* into, DWORD count);

// The size of an open file; 0 when it cannot be told.
uint64_t SizeOfOpenFile(HANDLE file);
