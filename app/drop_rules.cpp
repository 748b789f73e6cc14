#include "drop_rules.h"

#include <shlobj.h>

#include "byte_reader.h"
#include "wide_text_win.h"

DWORD ChooseDropEffect(bool accepted, DWORD keyState, DWORD offered) {
  if (!accepted) return DROPEFFECT_NONE;
  const bool control = (keyState & MK_CONTROL) != 0;
  const bool shift = (keyState & MK_SHIFT) != 0;
  if (control && shift) return DROPEFFECT_NONE;  // a link is never granted on request
  if (control) return (offered & DROPEFFECT_COPY) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (shift) return (offered & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
  for (DWORD effect : {DROPEFFECT_COPY, DROPEFFECT_MOVE, DROPEFFECT_LINK}) {
    if (offered & effect) return effect;
  }
  return DROPEFFECT_NONE;
}

std::optional<std::vector<std::wstring>> FileListNames(const uint8_t* block, size_t size) {
  ByteReader reader(block, size);
  const uint32_t listOffset = reader.U32();
  reader.Skip(12);  // the drop point and whether it is in the non-client area
  const bool wide = reader.U32() != 0;
  if (!reader.ok() || listOffset < sizeof(DROPFILES) || listOffset >= size) return std::nullopt;
  const size_t unit = wide ? 2 : 1;
  // Names follow one another until an empty one, which must lie inside the block.
  std::vector<std::wstring> names;
  size_t nameStart = listOffset;
  for (size_t at = listOffset; size - at >= unit; at += unit) {
    const bool zero = block[at] == 0 && (unit == 1 || block[at + 1] == 0);
    if (!zero) continue;
    if (at == nameStart) return names;
    const size_t units = (at - nameStart) / unit;
    if (wide) {
      std::wstring name(units, L'\0');
      for (size_t i = 0; i < units; ++i)
        name[i] = static_cast<wchar_t>(block[nameStart + 2 * i] | (block[nameStart + 2 * i + 1] << 8));
      names.push_back(std::move(name));
    } else {
      names.push_back(WideFromAnsi(std::string(reinterpret_cast<const char*>(block + nameStart), units).c_str()));
    }
    nameStart = at + unit;
  }
  return std::nullopt;
}

std::wstring JoinDroppedNames(const std::vector<std::wstring>& names) {
  if (names.size() == 1) return names.front();
  std::wstring text;
  for (const std::wstring& name : names) {
    text += name;
    text += L"\r\n";
  }
  return text;
}
