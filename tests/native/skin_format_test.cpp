/*
 * Tests the skin layout both ways: WriteSkin turns a Skin into bytes and ParseSkin reads them
 * back, refusing anything malformed. A skin starts with the magic ".ZSK", then a two-byte
 * little-endian version at offset 4, a name length byte and the name, then four bytes per colour,
 * then the corner radius and a flags byte. A version-1 skin stores fewer colours, and the parser
 * fills in the caption colours from others it already has. The tests check each built skin, fixed
 * offsets in a sample, the limits of each field, and refusal of truncated or spoilt data.
 */
#include "skin_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

namespace {

using Bytes = std::vector<uint8_t>;

// The file names are zero-padded to two digits, so number 7 reads skin-07.zsk. A file that cannot
// be opened yields an empty vector.
Bytes ReadBuiltSkin(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "/skin-%02d.zsk", number);
  std::ifstream in(std::string(ZARTIV_SKIN_DIR) + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Colour i is 0x081018 × (i + 1), so role 0 is 0x081018 and role 14 is 0x78F168. The largest
// product, 0x081018 × 21 = 0xA951F8, still leaves the high byte zero, which the parser requires.
Skin SampleSkin() {
  Skin skin;
  skin.name = "Sample";
  for (size_t i = 0; i < kColourRoleCount; ++i) skin.palette.colours[i] = 0x081018u * static_cast<Rgb>(i + 1);
  skin.cornerRadius = 3;
  skin.gradient = true;
  return skin;
}

// The colours a version-1 file does not store are zeroed. A later non-zero value for them can then
// only come from the parser's derivation.
Skin SampleVersion1Skin() {
  Skin skin = SampleSkin();
  skin.version = 1;
  for (size_t i = kVersion1ColourCount; i < kColourRoleCount; ++i) skin.palette.colours[i] = 0;
  return skin;
}

std::optional<Skin> Parse(const Bytes& bytes) { return ParseSkin(bytes.data(), bytes.size()); }

// Offsets in the sample skin (name "Sample", 6 bytes).
constexpr size_t kVersionAt = 4, kNameLengthAt = 6, kNameAt = 7, kColoursAt = 13;
// The radius comes right after the last colour, and the flags byte after the radius. The flags
// byte is the last byte of the sample.
constexpr size_t kRadiusAt = kColoursAt + 4 * kColourRoleCount, kFlagsAt = kRadiusAt + 1;

TEST(SkinFormat, EveryBuiltSkinParsesAndHasItsOwnName) {
  std::set<std::string> names;
  // The built skins are numbered from 1 to 33. Each must start with the magic, parse, have a name
  // no other skin has, and be at the current version.
  for (int number = 1; number <= 33; ++number) {
    SCOPED_TRACE("skin " + std::to_string(number));
    const Bytes bytes = ReadBuiltSkin(number);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4), Bytes({'.', 'Z', 'S', 'K'}));
    const auto skin = Parse(bytes);
    ASSERT_TRUE(skin);
    // set::insert reports false in .second when the name was already taken.
    EXPECT_TRUE(names.insert(skin->name).second) << skin->name << " twice";
    EXPECT_EQ(skin->version, kSkinVersion) << "every skin we carry has its own caption colours";
    // Writing the parsed skin must give back the file byte for byte, so the layout the skin files
    // were made with and the one WriteSkin uses agree.
    EXPECT_EQ(WriteSkin(*skin), bytes) << "the generator and the engine disagree on the layout";
  }
}

TEST(SkinFormat, ReadsFieldsInTheirDocumentedPlaces) {
  const Bytes bytes = WriteSkin(SampleSkin());
  // A 6-byte name puts the colours at 7 + 6 = 13.
  ASSERT_EQ(bytes.size(), kFlagsAt + 1);
  EXPECT_EQ(bytes[kVersionAt], 2);
  EXPECT_EQ(bytes[kNameLengthAt], 6);
  // Colours are little-endian 0x00RRGGBB: the window background of the sample is 0x081018.
  EXPECT_EQ(Bytes(bytes.begin() + kColoursAt, bytes.begin() + kColoursAt + 4), Bytes({0x18, 0x10, 0x08, 0x00}));

  const auto skin = Parse(bytes);
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->name, "Sample");
  EXPECT_EQ(skin->palette[ColourRole::WindowBack], 0x081018u);
  // Focus is role 13, so its colour is 0x081018 × 14.
  EXPECT_EQ(skin->palette[ColourRole::Focus], 0x081018u * 14);
  // The caption colours follow the fourteen of version 1, the close button's pressed face last.
  EXPECT_EQ(Bytes(bytes.begin() + kColoursAt + 4 * 14, bytes.begin() + kColoursAt + 4 * 15),
            Bytes({0x68, 0xF1, 0x78, 0x00}));  // caption: 0x081018 * 15
  EXPECT_EQ(skin->palette[ColourRole::CaptionBack], 0x081018u * 15);
  EXPECT_EQ(skin->palette[ColourRole::ClosePressed], 0x081018u * 21);
  EXPECT_EQ(skin->version, 2);
  EXPECT_EQ(skin->cornerRadius, 3);
  EXPECT_TRUE(skin->gradient);
}

TEST(SkinFormat, ReadsVersion1WithCaptionColoursFromItsOwnAndWritesItBackAsItWas) {
  const Bytes bytes = WriteSkin(SampleVersion1Skin());
  // 7 header and length bytes, 6 name bytes, four bytes for each version-1 colour, then radius and
  // flags. With fourteen colours that is 7 + 6 + 56 + 2 = 71 bytes.
  ASSERT_EQ(bytes.size(), 7 + 6 + 4 * kVersion1ColourCount + 2);
  EXPECT_EQ(bytes[kVersionAt], 1);
  const auto skin = Parse(bytes);
  ASSERT_TRUE(skin);
  EXPECT_EQ(skin->version, 1);
  const Palette& p = skin->palette;
  // Each caption text on the background it was already checked against.
  struct Case {
    // `derived` is the caption role that a version-1 file lacks; `from` is the stored role it must
    // copy.
    ColourRole derived, from;
  };
  const Case cases[] = {
      {ColourRole::CaptionBack, ColourRole::ButtonFace},     {ColourRole::CaptionText, ColourRole::ButtonText},
      {ColourRole::CaptionInactiveBack, ColourRole::WindowBack},
      {ColourRole::CaptionInactiveText, ColourRole::LabelText},
      {ColourRole::Frame, ColourRole::ButtonBorder},         {ColourRole::CloseHot, ColourRole::ButtonHot},
      {ColourRole::ClosePressed, ColourRole::ButtonPressed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.derived));
    EXPECT_EQ(p[c.derived], p[c.from]);
    // SampleVersion1Skin wrote zero into every derived role, so a non-zero equal value proves it
    // was copied from `from`.
    EXPECT_NE(p[c.derived], 0u);
  }
  // Writing the parsed version-1 skin must not upgrade it: the version byte and the shorter length
  // stay.
  EXPECT_EQ(WriteSkin(*skin), bytes) << "a version-1 skin keeps its version and its length";
}

// Takes each field to its edge: a name of exactly the maximum length, every colour at 0xFFFFFF
// with one at 0, the largest corner radius, and the gradient flag off.
TEST(SkinFormat, AcceptsTheLimitsOfEveryField) {
  Skin skin = SampleSkin();
  skin.name = std::string(kMaxSkinNameLength, '~');
  skin.palette.colours.fill(0xFFFFFF);
  skin.palette[ColourRole::EditBack] = 0;
  skin.cornerRadius = kMaxCornerRadius;
  skin.gradient = false;
  const auto parsed = Parse(WriteSkin(skin));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->name, skin.name);
  EXPECT_EQ(parsed->palette.colours, skin.palette.colours);
  EXPECT_EQ(parsed->cornerRadius, kMaxCornerRadius);
  EXPECT_FALSE(parsed->gradient);
}

TEST(SkinFormat, RefusesEveryTruncation) {
  for (const Skin& skin : {SampleSkin(), SampleVersion1Skin()}) {
    const Bytes whole = WriteSkin(skin);
    // Every prefix is tried, from zero bytes up to one byte short of the whole skin, for both
    // versions.
    for (size_t length = 0; length < whole.size(); ++length) {
      SCOPED_TRACE("version " + std::to_string(skin.version) + ", first " + std::to_string(length) + " bytes");
      EXPECT_FALSE(ParseSkin(whole.data(), length));
    }
  }
}

TEST(SkinFormat, RefusesMissingData) {
  const uint8_t one = '.';
  // Null with length 0, null with a length, and a real byte with length 0 must all be refused.
  EXPECT_FALSE(ParseSkin(nullptr, 0));
  EXPECT_FALSE(ParseSkin(nullptr, 100)) << "a null pointer with a length is not read";
  EXPECT_FALSE(ParseSkin(&one, 0));
}

TEST(SkinFormat, RefusesBadFields) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> spoil;
  };
  // Each case spoils one field of a good sample, or adds bytes after it; every result must be
  // refused.
  const Case cases[] = {
      {"lower-case magic", [](Bytes& b) { b[3] = 'k'; }},
      {"magic of another format", [](Bytes& b) { b[0] = 'M'; b[1] = 'Z'; }},
      {"version 0", [](Bytes& b) { b[kVersionAt] = 0; }},
      {"version 3", [](Bytes& b) { b[kVersionAt] = 3; }},
      {"version 2 big-endian", [](Bytes& b) { b[kVersionAt] = 0; b[kVersionAt + 1] = 2; }},
      {"version 1 with the caption colours of version 2", [](Bytes& b) { b[kVersionAt] = 1; }},
      {"empty name", [](Bytes& b) { b[kNameLengthAt] = 0; }},
      {"name longer than the data", [](Bytes& b) { b[kNameLengthAt] = 255; }},
      {"name one byte longer than it is", [](Bytes& b) { b[kNameLengthAt] = 7; }},
      {"name longer than allowed",
       [](Bytes& b) {
         // The length byte and the actual name grow together: the 6 sample bytes plus
         // kMaxSkinNameLength + 1 − 6 inserted bytes make a name exactly one over the limit. Only
         // the length rule can then reject it, not a truncation.
         b[kNameLengthAt] = kMaxSkinNameLength + 1;
         b.insert(b.begin() + kNameAt, kMaxSkinNameLength + 1 - 6, 'x');
       }},
      {"line break in the name", [](Bytes& b) { b[kNameAt + 2] = '\n'; }},
      {"delete character in the name", [](Bytes& b) { b[kNameAt] = 0x7F; }},
      {"non-ASCII byte in the name", [](Bytes& b) { b[kNameAt] = 0xB0; }},
      {"colour with a high byte", [](Bytes& b) { b[kColoursAt + 3] = 1; }},
      {"last colour with a high byte", [](Bytes& b) { b[kRadiusAt - 1] = 0xFF; }},
      {"caption colour with a high byte", [](Bytes& b) { b[kColoursAt + 4 * 14 + 3] = 1; }},
      {"corner radius past the limit", [](Bytes& b) { b[kRadiusAt] = kMaxCornerRadius + 1; }},
      {"unknown flag", [](Bytes& b) { b[kFlagsAt] |= 0x02; }},
      {"high flag", [](Bytes& b) { b[kFlagsAt] = 0x80; }},
      {"a byte after the skin", [](Bytes& b) { b.push_back(0); }},
      {"a second skin after the first", [](Bytes& b) { b.insert(b.end(), b.begin(), b.end()); }},
  };
  // Without this check, a sample that were already bad would let every case below pass for the
  // wrong reason.
  ASSERT_TRUE(Parse(WriteSkin(SampleSkin()))) << "the unspoilt sample must be good";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so the spoils never add up.
    Bytes bytes = WriteSkin(SampleSkin());
    c.spoil(bytes);
    EXPECT_FALSE(Parse(bytes));
  }
  // A version-2 header over the shorter body of version 1.
  Bytes shorter = WriteSkin(SampleVersion1Skin());
  // The header claims version 2, but the body holds only the version-1 colours. The data runs out
  // before the caption colours, the radius and the flags.
  shorter[kVersionAt] = 2;
  EXPECT_FALSE(Parse(shorter));
}

}  // namespace
