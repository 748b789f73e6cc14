#include "embedded_assets.h"

#include <windows.h>

// ZARTIV_RC_SKIN_ENGINE and ZARTIV_RC_FIRST_SKIN come from the build, which writes the resource script.
namespace {

// Resources of the program's own image stay mapped, unchanged, for as long as the process runs.
ByteBlock Resource(int id) {
  HMODULE self = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(self, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  HGLOBAL loaded = found ? LoadResource(self, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return ByteBlock();
  return {static_cast<const unsigned char*>(data), SizeofResource(self, found)};
}

}  // namespace

ByteBlock SkinEngineImage() { return Resource(ZARTIV_RC_SKIN_ENGINE); }

ByteBlock SkinTable(int number) {
  if (number < 1 || number > kSkinCount) return ByteBlock();
  return Resource(ZARTIV_RC_FIRST_SKIN + number - 1);
}
