/*
 * Picks the drop effect from the keys held and the effects the source offers, and turns a
 * DROPFILES block into one UTF-16 text. Wide names are copied unit by unit, and ANSI names are
 * converted.
 */
#include "drop_rules.h"

#include <ole2.h>

#include "drop_files.h"
#include "wide_text_win.h"

DWORD ChooseDropEffect(bool accepted, DWORD keyState, DWORD offered) {
  if (!accepted) return DROPEFFECT_NONE;
  const bool control = (keyState & MK_CONTROL) != 0;
  const bool shift = (keyState & MK_SHIFT) != 0;
  if (control && shift) return DROPEFFECT_NONE;  // a link is never granted on request
  if (control) return (offered & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (shift) return (offered & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
  // With no key held, copy wins, then move, then link: if move and link are offered, the effect is
  // move.
  for (DWORD effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK}) {
    if (offered & effect) return effect;
  }
  return DROPEFFECT_NONE;
}

std::optional<std::wstring> DroppedNamesText(const uint8_t* block, size_t size) {
  const std::optional<DroppedFileNames> list = ReadDroppedFileNames(block, size);
  if (!list) return std::nullopt;
  std::vector<std::wstring> names;
  // Each UTF-16 unit is copied into a wchar_t as it stands.
  for (const std::u16string& name : list->wideNames) names.emplace_back(name.begin(), name.end());
  for (const std::string& name : list->ansiNames) names.push_back(WideFromAnsi(name.c_str()));
  return JoinDroppedNames(names);
}

std::wstring JoinDroppedNames(const std::vector<std::wstring>& names) {
  // A single name gets no CR LF, so the text is the path itself.
  if (names.size() == 1) return names.front();
  std::wstring text;
  for (const std::wstring& name : names) {
    text += name;
    text += L"\r\n";
  }
  return text;
}
