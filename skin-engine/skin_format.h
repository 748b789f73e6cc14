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
};
constexpr size_t kColourRoleCount = 14;

// A colour as 0x00RRGGBB.
using Rgb = uint32_t;

struct Palette {
  std::array<Rgb, kColourRoleCount> colours{};

  Rgb operator[](ColourRole role) const { return colours[static_cast<size_t>(role)]; }
  Rgb& operator[](ColourRole role) { return colours[static_cast<size_t>(role)]; }
};

struct Skin {
  std::string name;  // printable ASCII
  Palette palette;
  uint8_t cornerRadius = 0;  // of push buttons, in pixels
  bool gradient = false;     // push button faces lighten towards the top
};

constexpr uint8_t kSkinMagic[4] = {'.', 'Z', 'S', 'K'};
constexpr uint16_t kSkinVersion = 1;
constexpr size_t kMaxSkinNameLength = 48;
constexpr uint8_t kMaxCornerRadius = 8;
constexpr uint8_t kSkinFlagGradient = 0x01;

// The skin the bytes hold, or nothing when they are not exactly one well-formed skin of this version.
std::optional<Skin> ParseSkin(const uint8_t* data, size_t size);

// The bytes of a skin; ParseSkin gives it back unchanged when its fields are in range.
std::vector<uint8_t> WriteSkin(const Skin& skin);
