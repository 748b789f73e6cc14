// The decisions of the drop object, free of OLE calls: its settings block, the effect rule,
// the check of a dropped file list and the file names joined into one text.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DropTargetSettings {
  bool acceptText = false;
  bool acceptHtml = false;
  bool acceptUrl = false;
  bool acceptFiles = false;
};

constexpr size_t kDropTargetSettingsSize = 20;

// Five little-endian words: version (0 or 1), then the text, HTML, URL and file-list switches.
// No block (null or empty) leaves every switch off; a block too short or of a later version gives none.
std::optional<DropTargetSettings> ParseDropTargetSettings(const uint8_t* block, size_t size);

// The effect to show or perform for the keys held and the effects the source offers.
DWORD ChooseDropEffect(bool accepted, DWORD keyState, DWORD offered);

// The number of names in a DROPFILES block (from another process), or none when the block is not safe
// to hand to DragQueryFileA: its list must start inside the block and end, with an empty name, before
// the block does.
std::optional<size_t> CountFileListNames(const uint8_t* block, size_t size);

// One name: the bare name. Several: each followed by CR LF, the last one too. None: the empty text.
std::string JoinDroppedNames(const std::vector<std::string>& names);
