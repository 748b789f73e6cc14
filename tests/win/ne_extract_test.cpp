// Extraction from 16-bit NE icon libraries that our own generator writes: the loader refuses them,
// so these go through the module's resource table as read by our code.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "icon_builders.h"
#include "icons_win.h"
#include "ne_builder.h"
#include "win_test_support.h"

namespace {

// Written out of order; enumerated as "Apple", "zebra", "_tail" (upper-cased, '_' sorts after the letters),
// then 3, 40, and 41, whose only image does not exist.
NeLibrary Library(uint16_t alignShift) {
  NeLibrary library;
  library.alignShift = alignShift;
  library.icons = {{10, MakeDib(16, 16, 1, 0x1111, 1)},
                   {11, MakeDib(32, 32, 4, 0x2222, 2)},
                   {12, MakeDib(48, 48, 8, 0x3333, 3)},
                   {13, MakeDib(32, 32, 32, 0x4444, 4)}};
  library.groups = {{"", 40, {13, 10}, {}}, {"zebra", 0, {11}, {}},
                    {"", 41, {99}, {}},     {"Apple", 0, {10, 11, 12, 13}, {}},
                    {"", 3, {12}, {}},      {"_tail", 0, {13}, {}}};
  return library;
}

// The images of each group in enumeration order (ids of Library's icons); empty for the unreadable one.
const std::vector<std::vector<uint16_t>> kGroupImages = {{10, 11, 12, 13}, {11}, {13}, {12}, {13, 10}, {}};

const Bytes& Image(const NeLibrary& library, uint16_t id) {
  for (const NeIcon& icon : library.icons)
    if (icon.id == id) return icon.image;
  throw std::out_of_range("no such icon");
}

Bytes ExpectedIcoOfGroup(const NeLibrary& library, const std::vector<uint16_t>& ids) {
  std::vector<Bytes> images;
  for (uint16_t id : ids) images.push_back(Image(library, id));
  return ExpectedIconFileOfBitmaps(images);
}

TEST(NeExtract, ThePlatformLoaderRefusesNeModules) {
  ScratchDir dir;
  const std::string path = dir / "library.icl";
  ASSERT_TRUE(WriteWholeFile(path, MakeNeLibrary(Library(4))));
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  EXPECT_EQ(module, nullptr) << "the NE path would not be the one taken";
  if (module) FreeLibrary(module);
}

TEST(NeExtract, WritesEveryGroupInEnumerationOrderAtEveryAlignment) {
  for (uint16_t shift : {0, 4, 9}) {
    for (const char* name : {"library.icl", "PROGRAM.EXE", "old.dll"}) {
      SCOPED_TRACE("alignment shift " + std::to_string(shift) + ", " + name);
      ScratchDir dir;
      const NeLibrary library = Library(shift);
      const std::string source = dir / name;
      ASSERT_TRUE(WriteWholeFile(source, MakeNeLibrary(library)));

      for (int n = 1; n <= 6; ++n) {
        const std::string output = dir / (std::to_string(n) + ".ico");
        const ExtractOutcome outcome = ExtractOneIcon(source.c_str(), 0, output.c_str(), n);
        EXPECT_EQ(outcome.groupCount, 6) << "number " << n;
        const auto& ids = kGroupImages[n - 1];
        if (ids.empty()) {
          EXPECT_EQ(outcome.write, ExtractWrite::Unreadable);
          EXPECT_FALSE(FileExists(output));
        } else {
          EXPECT_EQ(outcome.write, ExtractWrite::Written) << "number " << n;
          EXPECT_EQ(ReadWholeFile(output), ExpectedIcoOfGroup(library, ids)) << "number " << n;
        }
      }
      EXPECT_EQ(ExtractIconToFile(source.c_str(), 0, (dir / "0.ico").c_str(), 0), 6);
      EXPECT_EQ(ReadWholeFile(dir / "0.ico"), ExpectedIcoOfGroup(library, kGroupImages[0]));

      // Beyond the last group nothing is written and an earlier file stays as it was.
      const std::string earlier = dir / "7.ico";
      ASSERT_TRUE(WriteWholeFile(earlier, {7, 7}));
      for (int n : {7, 100}) {
        const ExtractOutcome outcome = ExtractOneIcon(source.c_str(), 0, earlier.c_str(), n);
        EXPECT_EQ(outcome.groupCount, 0);
        EXPECT_EQ(outcome.write, ExtractWrite::Nothing);
      }
      EXPECT_EQ(ReadWholeFile(earlier), (Bytes{7, 7}));
    }
  }
}

TEST(NeExtract, TheSourceIsClosedWhenTheCallReturns) {
  ScratchDir dir;
  const std::string source = dir / "library.icl";
  ASSERT_TRUE(WriteWholeFile(source, MakeNeLibrary(Library(4))));
  EXPECT_EQ(ExtractIconToFile(source.c_str(), 0, (dir / "1.ico").c_str(), 1), 6);
  HANDLE sole = CreateFileA(source.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(sole, INVALID_HANDLE_VALUE) << "someone still holds the source open";
  if (sole != INVALID_HANDLE_VALUE) CloseHandle(sole);

  // Held open by another reader that shares reading, it can still be read.
  HANDLE reader = CreateFileA(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_EQ(ExtractIconToFile(source.c_str(), 0, (dir / "2.ico").c_str(), 2), 6);
  EXPECT_TRUE(FileExists(dir / "2.ico"));
  CloseHandle(reader);
}

TEST(NeExtract, TruncatedAndForeignFiles) {
  ScratchDir dir;
  const NeLibrary library = Library(4);
  const Bytes full = MakeNeLibrary(library);

  // Cut inside the last image (icon 13): groups are still counted; those that hold it cannot be read.
  const Bytes cut(full.begin(), full.end() - 20);
  const std::string truncated = dir / "cut.icl";
  ASSERT_TRUE(WriteWholeFile(truncated, cut));
  for (int n = 1; n <= 6; ++n) {
    const std::string output = dir / ("cut" + std::to_string(n) + ".ico");
    const ExtractOutcome outcome = ExtractOneIcon(truncated.c_str(), 0, output.c_str(), n);
    EXPECT_EQ(outcome.groupCount, 6);
    const auto& ids = kGroupImages[n - 1];
    const bool readable = !ids.empty() && std::find(ids.begin(), ids.end(), 13) == ids.end();
    EXPECT_EQ(outcome.write, readable ? ExtractWrite::Written : ExtractWrite::Unreadable) << "number " << n;
    EXPECT_EQ(FileExists(output), readable);
  }

  // Cut inside the resource table, an MZ program without an NE header, an NE signature behind a header
  // cut short, and text: no groups, nothing written.
  Bytes dosProgram(0x40, 0);
  dosProgram[0] = 'M';
  dosProgram[1] = 'Z';
  struct Case {
    const char* name;
    Bytes bytes;
  };
  for (const Case& c : {Case{"table.icl", Bytes(full.begin(), full.begin() + 0x90)}, Case{"dos.exe", dosProgram},
                        Case{"header.dll", Bytes(full.begin(), full.begin() + 0x48)},
                        Case{"text.dll", Bytes{'h', 'e', 'l', 'l', 'o'}}, Case{"empty.icl", Bytes{}}}) {
    SCOPED_TRACE(c.name);
    const std::string source = dir / c.name;
    const std::string output = dir / "out.ico";
    ASSERT_TRUE(WriteWholeFile(source, c.bytes));
    const ExtractOutcome outcome = ExtractOneIcon(source.c_str(), 0, output.c_str(), 1);
    EXPECT_EQ(outcome.groupCount, 0);
    EXPECT_EQ(outcome.write, ExtractWrite::Nothing);
    EXPECT_FALSE(FileExists(output));
  }
  EXPECT_EQ(ExtractIconToFile((dir / "missing.icl").c_str(), 0, (dir / "out.ico").c_str(), 1), 0);
}

TEST(NeExtract, ALargeLibraryOfThreeHundredGroups) {
  ScratchDir dir;
  const NeLibrary library = LargeNeLibrary(300);
  const std::string source = dir / "large.icl";
  ASSERT_TRUE(WriteWholeFile(source, MakeNeLibrary(library)));
  // Number 1 is the first named group, written first; number 101 is group 1, written last.
  const struct {
    int number;
    size_t group;
  } picks[] = {{1, 0}, {100, 99}, {101, 299}, {300, 100}};
  for (const auto& pick : picks) {
    const std::string output = dir / (std::to_string(pick.number) + ".ico");
    EXPECT_EQ(ExtractIconToFile(source.c_str(), 0, output.c_str(), pick.number), 300);
    EXPECT_EQ(ReadWholeFile(output), ExpectedIcoOfGroup(library, library.groups[pick.group].iconIds))
        << "number " << pick.number;
  }
}

}  // namespace
