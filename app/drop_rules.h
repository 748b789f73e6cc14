// The drop object's rules, apart from its OLE plumbing: the effect to show for the keys held, and a dropped
// file list turned into the one text the window receives.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The effect to show or perform for the keys held and the effects the source offers.
DWORD ChooseDropEffect(bool accepted, DWORD keyState, DWORD offered);

// The names of a DROPFILES block (from another process) as one text, UTF-16 whichever form the list has (ANSI
// names are read in the ANSI code page); none when the block is not a sound list.
std::optional<std::wstring> DroppedNamesText(const uint8_t* block, size_t size);

// One name: the bare name. Several: each followed by CR LF, the last one too. None: the empty text.
std::wstring JoinDroppedNames(const std::vector<std::wstring>& names);
