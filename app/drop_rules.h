// The decisions of the drop object, free of OLE calls: the effect rule, the check of a dropped file list
// and the file names joined into one text.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The effect to show or perform for the keys held and the effects the source offers.
DWORD ChooseDropEffect(bool accepted, DWORD keyState, DWORD offered);

// The names of a DROPFILES block (from another process), as UTF-16 whichever form the list has; none when
// the block is not a sound list: it must start inside the block and end, with an empty name, before the
// block does. ANSI names are read in the ANSI code page.
std::optional<std::vector<std::wstring>> FileListNames(const uint8_t* block, size_t size);

// One name: the bare name. Several: each followed by CR LF, the last one too. None: the empty text.
std::wstring JoinDroppedNames(const std::vector<std::wstring>& names);
