#include "skin_format.h"

#include <cstring>
#include <new>

#include "byte_reader.h"
#include "byte_writer.h"

namespace {

bool IsPrintableAscii(uint8_t c) { return c >= 0x20 && c <= 0x7E; }

// The colours a skin of this version stores, in the order of ColourRole.
size_t StoredColourCount(uint16_t version) { return version == 1 ? kVersion1ColourCount : kColourRoleCount; }

}  // namespace

std::optional<Skin> ParseSkin(const uint8_t* data, size_t size) {
  if (data == nullptr) return std::nullopt;
  try {
    ByteReader reader(data, size);
    uint8_t magic[4];
    for (uint8_t& byte : magic) byte = reader.U8();
    const uint16_t version = reader.U16();
    const uint8_t nameLength = reader.U8();
    if (!reader.ok() || std::memcmp(magic, kSkinMagic, sizeof magic) != 0 || version < 1 || version > kSkinVersion ||
        nameLength == 0 || nameLength > kMaxSkinNameLength || nameLength > reader.remaining()) {
      return std::nullopt;
    }

    Skin skin;
    skin.version = version;
    skin.name.reserve(nameLength);
    for (uint8_t i = 0; i < nameLength; ++i) {
      const uint8_t c = reader.U8();
      if (!IsPrintableAscii(c)) return std::nullopt;
      skin.name.push_back(static_cast<char>(c));
    }
    for (size_t i = 0; i < StoredColourCount(version); ++i) {
      Rgb& colour = skin.palette.colours[i];
      colour = reader.U32();
      if (colour > 0xFFFFFF) return std::nullopt;
    }
    skin.cornerRadius = reader.U8();
    const uint8_t flags = reader.U8();
    // Exactly one skin: trailing bytes mean the length or the layout is not what the writer meant.
    if (!reader.ok() || reader.remaining() != 0) return std::nullopt;
    if (skin.cornerRadius > kMaxCornerRadius || (flags & ~kSkinFlagGradient) != 0) return std::nullopt;
    skin.gradient = (flags & kSkinFlagGradient) != 0;
    if (version == 1) DeriveCaptionColours(skin.palette);
    return skin;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// A version-1 skin has no caption of its own: the caption takes the button's colours when active and the
// window's when inactive, the frame the button border, and the close button the button's hot and pressed
// faces. Each text keeps the partner it is already readable on (button text on the button faces, label text
// on the window), so the contrast the skin's build checked carries over.
void DeriveCaptionColours(Palette& palette) {
  palette[ColourRole::CaptionBack] = palette[ColourRole::ButtonFace];
  palette[ColourRole::CaptionText] = palette[ColourRole::ButtonText];
  palette[ColourRole::CaptionInactiveBack] = palette[ColourRole::WindowBack];
  palette[ColourRole::CaptionInactiveText] = palette[ColourRole::LabelText];
  palette[ColourRole::Frame] = palette[ColourRole::ButtonBorder];
  palette[ColourRole::CloseHot] = palette[ColourRole::ButtonHot];
  palette[ColourRole::ClosePressed] = palette[ColourRole::ButtonPressed];
}

std::vector<uint8_t> WriteSkin(const Skin& skin) {
  const uint16_t version = skin.version == 1 ? 1 : kSkinVersion;
  std::vector<uint8_t> out;
  ByteWriter writer(out);
  writer.Put(kSkinMagic, sizeof kSkinMagic);
  writer.U16(version);
  writer.U8(static_cast<uint8_t>(skin.name.size()));
  writer.Put(reinterpret_cast<const uint8_t*>(skin.name.data()), skin.name.size());
  for (size_t i = 0; i < StoredColourCount(version); ++i) writer.U32(skin.palette.colours[i]);
  writer.U8(skin.cornerRadius);
  writer.U8(skin.gradient ? kSkinFlagGradient : 0);
  return out;
}
