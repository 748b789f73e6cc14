// Skin files (.zsk): the colour scheme the skin engine dresses windows with. No platform calls here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What each colour of a skin is for, in the order a skin file stores them.
enum class ColourRole : uint8_t {
  WindowBack,
  WindowText,
  LabelText,
  ButtonFace,
  ButtonHot,
  ButtonPressed,
  ButtonDisabled,
  ButtonBorder,
  ButtonText,
  DisabledText,
  EditBack,
  EditText,
  EditBorder,
  Focus,
  // Version 2: the caption bar, the frame and the close button.
  CaptionBack,
  CaptionText,
  CaptionInactiveBack,
  CaptionInactiveText,
  Frame,
  CloseHot,
  ClosePressed,
};
constexpr size_t kColourRoleCount = 21;
// How many colours a version-1 skin stores; the engine derives the others from them.
constexpr size_t kVersion1ColourCount = 14;

// A colour as 0x00RRGGBB.
using Rgb = uint32_t;

struct Palette {
  std::array<Rgb, kColourRoleCount> colours{};

  Rgb operator[](ColourRole role) const { return colours[static_cast<size_t>(role)]; }
  Rgb& operator[](ColourRole role) { return colours[static_cast<size_t>(role)]; }
};

constexpr uint8_t kSkinMagic[4] = {'.', 'Z', 'S', 'K'};
constexpr uint16_t kSkinVersion = 2;  // the newest; version 1 is read too
constexpr size_t kMaxSkinNameLength = 48;
constexpr uint8_t kMaxCornerRadius = 8;
constexpr uint8_t kSkinFlagGradient = 0x01;

struct Skin {
  uint16_t version = kSkinVersion;  // as stored: a version-1 skin is written back as version 1
  std::string name;                 // printable ASCII
  Palette palette;
  uint8_t cornerRadius = 0;  // of push buttons, in pixels
  bool gradient = false;     // push button faces lighten towards the top
};

// The skin the bytes hold, or nothing when they are not exactly one well-formed skin of version 1 or 2.
// A version-1 skin gets its caption colours from its other colours (DeriveCaptionColours).
std::optional<Skin> ParseSkin(const uint8_t* data, size_t size);

// Fills the version-2 colours from the version-1 ones.
void DeriveCaptionColours(Palette& palette);

// The bytes of a skin in its version (1 leaves out the caption colours); ParseSkin gives it back unchanged
// when its fields are in range.
std::vector<uint8_t> WriteSkin(const Skin& skin);
