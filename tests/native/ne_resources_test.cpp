#include "ne_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "icon_builders.h"
#include "ne_builder.h"

namespace {

// Six groups written out of order: three named by text in mixed case, three by number, the last of
// which lists an image the library does not hold. Images of 1, 4, 8 and 32 bits.
NeLibrary MixedLibrary(uint16_t alignShift) {
  NeLibrary library;
  library.alignShift = alignShift;
  library.icons = {{1, MakeDib(16, 16, 1, 0x11, 1)},
                   {2, MakeDib(32, 32, 4, 0x22, 2)},
                   {3, MakeDib(16, 16, 8, 0x33, 3)},
                   {4, MakeDib(32, 32, 32, 0x44, 4)}};
  library.groups = {{"", 7, {4}, {}},       {"beta", 0, {2, 3}, {}}, {"", 2, {1, 2, 3, 4}, {}},
                    {"_under", 0, {1}, {}}, {"Alpha", 0, {3}, {}},   {"", 300, {9}, {}}};
  return library;
}

struct ExpectedGroup {
  const char* name;  // nullptr: named by id
  uint16_t id;
  std::vector<uint16_t> icons;
};

// Upper-cased, "_UNDER" sorts after "BETA"; as stored, "_under" would sort before "beta".
const std::vector<ExpectedGroup> kMixedOrder = {{"Alpha", 0, {3}},          {"beta", 0, {2, 3}}, {"_under", 0, {1}},
                                                {nullptr, 2, {1, 2, 3, 4}}, {nullptr, 7, {4}},   {nullptr, 300, {}}};

std::optional<NeIconResources> Resources(const Bytes& file) { return ReadNeIconResources(file.data(), file.size()); }

std::optional<IconSet> Group(const Bytes& file, const NeIconResources& resources, size_t index) {
  return ReadNeIconGroup(file.data(), file.size(), resources, resources.groups.at(index));
}

const Bytes& IconOf(const NeLibrary& library, uint16_t id) {
  for (const NeIcon& icon : library.icons)
    if (icon.id == id) return icon.image;
  throw std::out_of_range("no such icon");
}

TEST(NeResources, ListsGroupsInEnumerationOrderAndReadsTheirImagesAtEveryAlignment) {
  for (uint16_t shift : {0, 4, 9}) {
    SCOPED_TRACE("alignment shift " + std::to_string(shift));
    const NeLibrary library = MixedLibrary(shift);
    const Bytes file = MakeNeLibrary(library);
    ASSERT_TRUE(IsNeImage(file.data(), file.size()));
    const auto resources = Resources(file);
    ASSERT_TRUE(resources);
    ASSERT_EQ(resources->groups.size(), kMixedOrder.size());

    for (size_t g = 0; g < kMixedOrder.size(); ++g) {
      const ExpectedGroup& expected = kMixedOrder[g];
      const NeResource& group = resources->groups[g];
      SCOPED_TRACE("group " + std::to_string(g + 1));
      EXPECT_EQ(group.named, expected.name != nullptr);
      if (expected.name)
        EXPECT_EQ(group.name, expected.name);
      else
        EXPECT_EQ(group.id, expected.id);

      const auto set = Group(file, *resources, g);
      if (expected.icons.empty()) {
        EXPECT_FALSE(set) << "its image names no RT_ICON: the whole group is unreadable";
        continue;
      }
      ASSERT_TRUE(set);
      ASSERT_EQ(set->images.size(), expected.icons.size());
      for (size_t i = 0; i < expected.icons.size(); ++i) {
        const Bytes& image = IconOf(library, expected.icons[i]);
        // Exactly the image: the padding up to the next alignment unit is not part of it.
        EXPECT_EQ(set->images[i].bytes, image) << "image " << i;
        EXPECT_EQ(set->images[i].width, static_cast<int32_t>(GetU32(image, 4)));
        EXPECT_EQ(set->images[i].height, static_cast<int32_t>(GetU32(image, 8) / 2));
      }
    }
  }
}

TEST(NeResources, TakesTheGroupsByteCountOnlyWhereItEndsInsideTheLastAlignmentUnit) {
  // A 296-byte image stored in 19 units of 16 bytes: 304 bytes, the last 8 of them padding.
  const Bytes image = MakeDib(16, 16, 4, 0, 5);
  ASSERT_EQ(image.size(), 296u);
  struct Case {
    uint32_t claimed;
    size_t expected;
  };
  for (const Case& c : {Case{296, 296}, Case{300, 300}, Case{304, 304}, Case{305, 304}, Case{289, 289}, Case{288, 304},
                        Case{0, 304}, Case{0xFFFFFFFF, 304}}) {
    SCOPED_TRACE("claimed " + std::to_string(c.claimed));
    Bytes directory;
    PutU16(directory, 0);
    PutU16(directory, 1);
    PutU16(directory, 1);
    directory.insert(directory.end(), 8, 0);
    PutU32(directory, c.claimed);
    PutU16(directory, 1);
    NeLibrary library;
    library.icons = {{1, image}};
    library.groups = {{"", 1, {}, directory}};
    const Bytes file = MakeNeLibrary(library);
    const auto resources = Resources(file);
    ASSERT_TRUE(resources);
    const auto set = Group(file, *resources, 0);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->images[0].bytes.size(), c.expected);
    // A claim shorter than the image cuts it; a longer one takes the file's bytes after it.
    const size_t common = std::min(image.size(), c.expected);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + common, set->images[0].bytes.begin()));
  }
}

TEST(NeResources, LibrariesWithoutGroupsAndGroupsWithoutImages) {
  NeLibrary iconsOnly;
  iconsOnly.icons = {{1, MakeDib(16, 16, 4)}};
  const Bytes noGroups = MakeNeLibrary(iconsOnly);
  auto resources = Resources(noGroups);
  ASSERT_TRUE(resources);
  EXPECT_TRUE(resources->groups.empty());

  const Bytes noResources = MakeNeLibrary(NeLibrary{});
  resources = Resources(noResources);
  ASSERT_TRUE(resources);
  EXPECT_TRUE(resources->groups.empty());
  // The same module with no resource table at all: its offset is that of the resident names.
  Bytes tableless = noResources;
  tableless[0x40 + 0x24] = tableless[0x40 + 0x26];
  tableless[0x40 + 0x25] = tableless[0x40 + 0x27];
  resources = Resources(tableless);
  ASSERT_TRUE(resources);
  EXPECT_TRUE(resources->groups.empty());

  NeLibrary emptyGroup;
  emptyGroup.groups = {{"", 1, {}, {}}};
  const Bytes file = MakeNeLibrary(emptyGroup);
  resources = Resources(file);
  ASSERT_TRUE(resources);
  ASSERT_EQ(resources->groups.size(), 1u);
  const auto set = Group(file, *resources, 0);
  ASSERT_TRUE(set);
  EXPECT_TRUE(set->images.empty());
  // Its 6-byte directory lies last, padded to 16 bytes; a file that ends without the padding still holds it.
  const Bytes unpadded(file.begin(), file.end() - 10);
  EXPECT_TRUE(Group(unpadded, *resources, 0));
  EXPECT_FALSE(Group(Bytes(file.begin(), file.end() - 11), *resources, 0));
}

TEST(NeResources, AGroupWithAnImageTooShortForItsHeaderIsUnreadable) {
  // An empty image and a bitmap header cut at 39 bytes hold no picture; nor does a PNG without its IHDR chunk.
  NeLibrary library;
  library.alignShift = 0;
  const Bytes dib = MakeDib(16, 16, 4), png = MakePng(16, 16, 8, 6);
  library.icons = {{1, {}}, {2, Bytes(dib.begin(), dib.begin() + 39)}, {3, dib}, {4, Bytes(png.begin(), png.begin() + 8)},
                   {5, Bytes(png.begin(), png.begin() + 33)}};
  library.groups = {{"", 1, {1}, {}}, {"", 2, {3, 2}, {}}, {"", 3, {3}, {}}, {"", 4, {4}, {}}, {"", 5, {5}, {}}};
  const Bytes file = MakeNeLibrary(library);
  const auto resources = Resources(file);
  ASSERT_TRUE(resources);
  ASSERT_EQ(resources->groups.size(), 5u);
  EXPECT_FALSE(Group(file, *resources, 0)) << "an empty image";
  EXPECT_FALSE(Group(file, *resources, 1)) << "a good image, then a short one";
  EXPECT_TRUE(Group(file, *resources, 2));
  EXPECT_FALSE(Group(file, *resources, 3)) << "a PNG signature alone";
  EXPECT_TRUE(Group(file, *resources, 4)) << "a PNG's signature and IHDR chunk";
}

TEST(NeResources, RefusesFilesThatAreNotNeImagesOrWhoseTableLeavesTheFile) {
  const Bytes good = MakeNeLibrary(MixedLibrary(4));
  const size_t ne = 0x40, table = 0x80;
  const size_t residentNames = ne + GetU16(good, ne + 0x26);
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    Bytes f = good;
    for (size_t i = 0; i < bytes.size(); ++i) f[at + i] = bytes[i];
    return f;
  };
  struct Case {
    std::string what;
    Bytes file;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"not MZ", with(0, {'Z', 'M'})},
      {"a PE header", with(ne, {'P', 'E', 0, 0})},
      {"new header offset past the end", with(0x3C, {0x00, 0x00, 0x10, 0x00})},
      {"new header offset near 4 GiB", with(0x3C, {0xFF, 0xFF, 0xFF, 0xFF})},
      {"resource table past the end", with(ne + 0x24, {0xFF, 0xFF})},
      {"alignment shift 32", with(table, {32, 0})},
      {"type record counts more entries than the file holds", with(table + 4, {0xFF, 0xFF})},
      {"group name offset past the end", with(table + 2 + 8 + 12 * 1 + 6, {0xFF, 0x7F})},
      {"group name running past the end",
       [&] {
         Bytes f = good;
         f.resize(residentNames);  // the names end one byte before, with the end marker
         const size_t firstName = table + GetU16(f, table + 2 + 8 + 12 * 1 + 6);
         f[firstName] = 0xFF;
         return f;
       }()},
  };
  // Cut anywhere before the last group name is complete.
  for (size_t cut = 1; cut < residentNames - 1; ++cut)
    cases.push_back({"truncated at " + std::to_string(cut), Bytes(good.begin(), good.begin() + cut)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Resources(c.file));
  }
  for (size_t cut : {size_t{0x40 + 2}, size_t{0x40 + 63}})
    EXPECT_TRUE(IsNeImage(good.data(), cut)) << "an NE signature with its header cut short is still an NE image";
  EXPECT_FALSE(IsNeImage(good.data(), 0x40 + 1));
  EXPECT_TRUE(Resources(Bytes(good.begin(), good.begin() + residentNames - 1)));
}

TEST(NeResources, ATruncatedFileKeepsItsGroupsButThoseWhoseDataIsCutOffAreUnreadable) {
  const Bytes full = MakeNeLibrary(MixedLibrary(4));
  const auto whole = Resources(full);
  ASSERT_TRUE(whole);
  // Image 4, 4,264 bytes of 32-bit pixels, lies last, followed by 8 bytes of padding to its 16-byte unit.
  const size_t image4 = static_cast<size_t>(whole->icons.back().offset);
  ASSERT_EQ(full.size(), image4 + 4272);
  struct Case {
    const char* what;
    size_t length;
    bool image4Readable;
  };
  for (const Case& c : {Case{"without the last padding", image4 + 4264, true},
                        Case{"one byte of image 4 missing", image4 + 4263, false},
                        Case{"inside image 4", image4 + 10, false}}) {
    SCOPED_TRACE(c.what);
    const Bytes cut(full.begin(), full.begin() + static_cast<ptrdiff_t>(c.length));
    const auto resources = Resources(cut);
    ASSERT_TRUE(resources);
    ASSERT_EQ(resources->groups.size(), kMixedOrder.size());
    for (size_t g = 0; g < kMixedOrder.size(); ++g) {
      const auto& icons = kMixedOrder[g].icons;
      const bool usesImage4 = std::find(icons.begin(), icons.end(), 4) != icons.end();
      EXPECT_EQ(Group(cut, *resources, g).has_value(), !icons.empty() && (c.image4Readable || !usesImage4))
          << "group " << g + 1;
    }
  }
}

TEST(NeResources, GroupsWhoseDirectoryOrImagesLeaveTheFileOrClaimTooMuch) {
  const Bytes image = MakeDib(32, 32, 32);
  NeLibrary library;
  library.icons = {{1, image}};
  library.alignShift = 5;

  Bytes shortDirectory;  // counts two entries, holds one
  PutU16(shortDirectory, 0);
  PutU16(shortDirectory, 1);
  PutU16(shortDirectory, 2);
  shortDirectory.insert(shortDirectory.end(), 14, 0);
  shortDirectory[6 + 12] = 1;

  // 65,535 entries that all name one 4 KiB image: a quarter of a gigabyte claimed by a 1 MiB file.
  Bytes greedy;
  PutU16(greedy, 0);
  PutU16(greedy, 1);
  PutU16(greedy, 0xFFFF);
  for (int i = 0; i < 0xFFFF; ++i) {
    greedy.insert(greedy.end(), 8, 0);
    PutU32(greedy, static_cast<uint32_t>(image.size()));
    PutU16(greedy, 1);
  }
  library.groups = {{"", 1, {1}, {}}, {"", 2, {}, shortDirectory}, {"", 3, {}, greedy}};
  const Bytes file = MakeNeLibrary(library);
  const auto resources = Resources(file);
  ASSERT_TRUE(resources);
  ASSERT_EQ(resources->groups.size(), 3u);
  EXPECT_TRUE(Group(file, *resources, 0));
  EXPECT_FALSE(Group(file, *resources, 1));
  EXPECT_FALSE(Group(file, *resources, 2));

  // Entries whose offset, or offset plus length, lies beyond the file at the largest shift.
  NeIconResources far = *resources;
  far.groups[0].offset = uint64_t{0xFFFF} << 31;
  EXPECT_FALSE(Group(file, far, 0));
  far = *resources;
  far.icons[0].length = file.size();
  EXPECT_FALSE(Group(file, far, 0));
}

TEST(NeResources, ALargeGeneratedLibraryReadsInOrder) {
  const NeLibrary library = LargeNeLibrary(300);
  const Bytes file = MakeNeLibrary(library);
  const auto resources = Resources(file);
  ASSERT_TRUE(resources);
  ASSERT_EQ(resources->groups.size(), 300u);
  EXPECT_EQ(resources->groups[0].name, "ICON0001");
  EXPECT_EQ(resources->groups[99].name, "ICON0100");
  EXPECT_EQ(resources->groups[100].id, 1);
  EXPECT_EQ(resources->groups[299].id, 200);
  for (size_t g : {size_t{0}, size_t{100}, size_t{299}}) {
    const auto set = Group(file, *resources, g);
    ASSERT_TRUE(set) << g;
    ASSERT_EQ(set->images.size(), 3u);
    EXPECT_EQ(set->images[2].width, 32);
  }
  // Group number 1 (first named) holds the first three images written; number 101 (id 1) the last three.
  EXPECT_EQ(Group(file, *resources, 0)->images[0].bytes, library.icons[0].image);
  EXPECT_EQ(Group(file, *resources, 100)->images[2].bytes, library.icons.back().image);
}

}  // namespace
