// The extraction operation through the real Win32 calls: windres-built modules, icon files on disk,
// Wine's own modules compared with what wrestool takes out of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "icon_builders.h"
#include "icons_win.h"
#include "win_test_support.h"
#include "wrestool_view.h"

namespace {

// Each name is the same module under another extension or letter case. All five must report three
// groups and write the same images, so the extraction accepts .dll, .exe and .icl whatever their
// case.
TEST(ExtractFromModule, NumbersGroupsInResourceDirectoryOrder) {
  // ALPHA (named by text) comes first, then the groups numbered 2 and 7.
  ScratchDir out;
  for (const char* module : {"groups.dll", "groups.exe", "groups.icl", "GROUPS.DLL", "groups.Icl"}) {
    SCOPED_TRACE(module);
    for (int n = 1; n <= 3; ++n) {
      const std::string output = out / (std::to_string(n) + ".ico");
      // ExtractOneIcon reports two things: how many groups the source holds, and what became of
      // the file for number n. The comparison with expected_groups_n.ico ties the 1-based number
      // to a group's place.
      ExtractOutcome outcome = ExtractOneIcon(TestData(module).c_str(), 0, output.c_str(), n);
      EXPECT_EQ(outcome.groupCount, 3);
      EXPECT_EQ(outcome.write, ExtractWrite::Written);
      EXPECT_EQ(ReadWholeFile(output), ReadWholeFile(TestData("expected_groups_" + std::to_string(n) + ".ico")))
          << "number " << n;
    }
  }
}

TEST(ExtractFromModule, NumbersBelowOneCountAsOneAndNumbersBeyondTheGroupsWriteNothing) {
  ScratchDir out;
  const std::string source = TestData("groups.dll");
  // Every number below one picks the first group. ExtractIconToFile returns the group count, here
  // 3, just as ExtractOneIcon reports it. The same output is written again on each pass.
  for (int n : {0, -1, -100000}) {
    const std::string output = out / "low.ico";
    EXPECT_EQ(ExtractIconToFile(source.c_str(), 0, output.c_str(), n), 3);
    EXPECT_EQ(ReadWholeFile(output), ReadWholeFile(TestData("expected_groups_1.ico")));
  }
  // A file left from an earlier run under a number beyond the groups stays as it was.
  const std::string earlier = out / "4.ico";
  // These three bytes are not an icon file, so any write to 4.ico would change them.
  ASSERT_TRUE(WriteWholeFile(earlier, {1, 2, 3}));
  // 4 is one past the last group, and 65536 needs more than 16 bits. Out of range, the outcome
  // reports zero groups, not 3, and nothing is written.
  for (int n : {4, 5, 100, 65536}) {
    ExtractOutcome outcome = ExtractOneIcon(source.c_str(), 0, earlier.c_str(), n);
    EXPECT_EQ(outcome.groupCount, 0) << n;
    EXPECT_EQ(outcome.write, ExtractWrite::Nothing);
  }
  EXPECT_EQ(ReadWholeFile(earlier), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ExtractFromModule, GroupsThatCannotBeReadOrHoldNothing) {
  ScratchDir out;
  // A group without images, or an icon file without images, is no icon: it counts, but nothing is written,
  // and a file of that name stays as it was.
  const std::string empty = out / "empty.ico";
  const std::string noImages = out / "no_images.ico";
  // This is a six-byte icon header (reserved 0, type 1) whose count is zero, so it promises no
  // images.
  ASSERT_TRUE(WriteWholeFile(noImages, {0, 0, 1, 0, 0, 0}));
  // A module group with no images and an icon file with no images act alike: one group is counted,
  // the write is Nothing, and no file is made.
  for (const std::string& source : {TestData("empty_group.dll"), noImages}) {
    SCOPED_TRACE(source);
    ExtractOutcome outcome = ExtractOneIcon(source.c_str(), 0, empty.c_str(), 1);
    EXPECT_EQ(outcome.groupCount, 1);
    EXPECT_EQ(outcome.write, ExtractWrite::Nothing);
    EXPECT_FALSE(FileExists(empty));
  }
  // The output now exists beforehand, to show that Nothing also leaves an existing file alone.
  ASSERT_TRUE(WriteWholeFile(empty, {'o', 'l', 'd'}));
  EXPECT_EQ(ExtractOneIcon(noImages.c_str(), 0, empty.c_str(), 1).write, ExtractWrite::Nothing);
  EXPECT_EQ(ReadWholeFile(empty), (std::vector<uint8_t>{'o', 'l', 'd'}));

  // Group 2 names an RT_ICON that does not exist: the whole group is unreadable, group 1 is fine.
  const std::string good = out / "1.ico", bad = out / "2.ico";
  // The returned 2 is the module's group count. Group 1 still comes out whole even though group 2
  // is broken.
  EXPECT_EQ(ExtractIconToFile(TestData("missing_icon.dll").c_str(), 0, good.c_str(), 1), 2);
  EXPECT_EQ(ReadWholeFile(good), ReadWholeFile(TestData("expected_missing_1.ico")));
  ExtractOutcome outcome = ExtractOneIcon(TestData("missing_icon.dll").c_str(), 0, bad.c_str(), 2);
  EXPECT_EQ(outcome.groupCount, 2);
  // Unreadable, not Nothing: the group is there, but its data cannot be assembled, and no partial
  // file is left behind.
  EXPECT_EQ(outcome.write, ExtractWrite::Unreadable);
  EXPECT_FALSE(FileExists(bad));
}

TEST(ExtractFromModule, AnImageTooShortForItsHeaderMakesItsGroupUnreadable) {
  // Group 1's only image is empty, group 2's a bitmap header cut at 39 bytes; group 3 is whole.
  ScratchDir out;
  const std::string source = TestData("short_image.dll"), output = out / "1.ico";
  // expected[n - 1] gives the outcome for group n. An image too short for a header makes its group
  // Unreadable, just as a missing image does.
  const ExtractWrite expected[] = {ExtractWrite::Unreadable, ExtractWrite::Unreadable, ExtractWrite::Written};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    // Deleting first means FileExists reflects only this number's run. Only n == 3 may leave a
    // file.
    DeleteFileA(output.c_str());
    const ExtractOutcome outcome = ExtractOneIcon(source.c_str(), 0, output.c_str(), n);
    EXPECT_EQ(outcome.groupCount, 3);
    EXPECT_EQ(outcome.write, expected[n - 1]);
    EXPECT_EQ(FileExists(output), n == 3);
  }
  // The file left over is group 3's.
  EXPECT_EQ(ReadWholeFile(output), ReadWholeFile(TestData("expected_missing_1.ico")));
}

// None of these sources yields a group. There is a module without icons, a missing file, text
// named .dll, a folder named .exe, a path with CR LF added, other suffixes, a two-letter name and
// an empty one.
TEST(ExtractFromModule, SourcesWithoutIconsGiveZeroAndTouchNothing) {
  ScratchDir out;
  const std::string notAModule = out / "text.dll";
  ASSERT_TRUE(WriteWholeFile(notAModule, {'h', 'e', 'l', 'l', 'o'}));
  const std::string folder = out / "folder.exe";
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const std::string& source : {TestData("no_icons.dll"), TestData("absent.dll"), notAModule, folder,
                                    TestData("groups.dll") + "\r\n", TestData("groups.dll") + ".txt",
                                    TestData("groups.ocx"), TestData("groups.cur"), std::string("ab"), std::string()}) {
    SCOPED_TRACE(source);
    const std::string output = out / "1.ico";
    ExtractOutcome outcome = ExtractOneIcon(source.c_str(), 0, output.c_str(), 1);
    EXPECT_EQ(outcome.groupCount, 0);
    EXPECT_EQ(outcome.write, ExtractWrite::Nothing);
    EXPECT_FALSE(FileExists(output));
  }
  // A null source, an empty output and a null output all return 0. The last two return 0 even
  // though groups.dll holds three groups, so the count is not reported when there is nowhere to
  // write.
  EXPECT_EQ(ExtractIconToFile(nullptr, 0, (out / "1.ico").c_str(), 1), 0);
  EXPECT_EQ(ExtractIconToFile(TestData("groups.dll").c_str(), 0, "", 1), 0) << "an empty output does nothing";
  EXPECT_EQ(ExtractIconToFile(TestData("groups.dll").c_str(), 0, nullptr, 1), 0);
}

TEST(ExtractFromModule, AnOutputNotEndingInIcoIsNotWritten) {
  ScratchDir out;
  const std::string output = out / "1.bmp";
  // The groups are still counted (3), but the file is not made when the name lacks the .ico
  // ending.
  ExtractOutcome outcome = ExtractOneIcon(TestData("groups.dll").c_str(), 0, output.c_str(), 1);
  EXPECT_EQ(outcome.groupCount, 3);
  EXPECT_FALSE(FileExists(output));
}

TEST(ExtractFromModule, DamagedModulesNeverCrashNorGiveAWrongFile) {
  // Cut the module short at many places: its resource data then lies past the end of the file.
  // Whatever loads must either yield nothing or exactly the right icon.
  const std::vector<uint8_t> module = ReadWholeFile(TestData("groups.dll"));
  // The size bound keeps the step module.size() / 61 at 67 or more, so the loop below always moves
  // forward.
  ASSERT_GT(module.size(), 4096u);
  ScratchDir out;
  const std::string damaged = out / "damaged.dll", output = out / "1.ico";
  std::vector<size_t> cuts;
  // Take a 6100-byte module: the step is 100, giving cuts at 64, 164, … 6064 (61 cuts), and then
  // 6099 is added. That makes 62 files, each shorter than the whole.
  for (size_t cut = 64; cut < module.size(); cut += module.size() / 61) cuts.push_back(cut);
  cuts.push_back(module.size() - 1);
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    ASSERT_TRUE(WriteWholeFile(damaged, std::vector<uint8_t>(module.begin(), module.begin() + cut)));
    for (int n = 1; n <= 3; ++n) {
      // The output is cleared before each number, so an earlier number's file cannot pass for this
      // one.
      DeleteFileA(output.c_str());
      ExtractOutcome outcome = ExtractOneIcon(damaged.c_str(), 0, output.c_str(), n);
      // Either outcome is allowed, but a written file must match the intact group byte for byte.
      if (outcome.write == ExtractWrite::Written)
        EXPECT_EQ(ReadWholeFile(output), ReadWholeFile(TestData("expected_groups_" + std::to_string(n) + ".ico")));
      else
        EXPECT_FALSE(FileExists(output));
    }
  }
}

TEST(ExtractFromModule, AGroupDirectoryClaimingMoreEntriesThanItHoldsIsUnreadable) {
  std::vector<uint8_t> module = ReadWholeFile(TestData("groups.dll"));
  const std::vector<uint8_t> group = ReadWholeFile(TestData("group_alpha.bin"));
  // std::search finds the first place where the ALPHA group's directory bytes appear in the
  // module.
  auto at = std::search(module.begin(), module.end(), group.begin(), group.end());
  ASSERT_NE(at, module.end());
  // Bytes 4 and 5 hold the little-endian entry count, so 0xFF, 0xFF claims 65535 entries, far more
  // than the data holds.
  at[4] = 0xFF;  // count
  at[5] = 0xFF;
  ScratchDir out;
  const std::string source = out / "claims.dll", output = out / "1.ico";
  ASSERT_TRUE(WriteWholeFile(source, module));
  ExtractOutcome outcome = ExtractOneIcon(source.c_str(), 0, output.c_str(), 1);
  // The module still counts three groups; only the damaged first group becomes Unreadable.
  EXPECT_EQ(outcome.groupCount, 3);
  EXPECT_EQ(outcome.write, ExtractWrite::Unreadable);
  EXPECT_FALSE(FileExists(output));
}

TEST(ExtractFromIconFile, RewritesTheIconAsNumberOneOnly) {
  ScratchDir out;
  const Bytes a = MakeDib(32, 32, 4, /*sizeImage=*/512), b = MakePng(256, 256, 8, 6);
  const std::string source = out / "source.ICO";
  // The source's ending is .ICO in capitals, and it is still read as an icon file.
  ASSERT_TRUE(WriteWholeFile(source, MakeIco({a, b}, 99)));

  const std::string output = out / "1.ico";
  // An icon file counts as exactly one group.
  EXPECT_EQ(ExtractIconToFile(source.c_str(), 0, output.c_str(), 1), 1);
  const Bytes written = ReadWholeFile(output);
  // The size is 6 header bytes plus two 16-byte entries (32), then both images unchanged in
  // length.
  ASSERT_EQ(written.size(), 6 + 32 + a.size() + b.size());
  EXPECT_EQ(written[6], 32) << "the entry is rebuilt from the image header";
  // Offset 8 is the first entry's colour count. A 4-bit image gets 2^4 = 16, worked out from the
  // image header.
  EXPECT_EQ(written[6 + 2], 16);
  // Offset 22 = 6 + 16 is the second entry's width. The 256-wide PNG cannot fit in one byte, so it
  // is written as 0.
  EXPECT_EQ(written[22], 0) << "256 is written as 0";
  // The first image starts at 38 = 6 + 32. Offset 20 inside its bitmap header is biSizeImage,
  // which goes from 512 to 0.
  EXPECT_EQ(GetU32(written, 38 + 20), 0u) << "biSizeImage cleared";
  EXPECT_EQ(Bytes(written.end() - b.size(), written.end()), b) << "the PNG image is untouched";

  // An icon file has no second group, so these numbers return 0 and make nothing.
  for (int n : {2, 3, 100}) {
    const std::string more = out / (std::to_string(n) + ".ico");
    EXPECT_EQ(ExtractIconToFile(source.c_str(), 0, more.c_str(), n), 0);
    EXPECT_FALSE(FileExists(more));
  }
}

TEST(ExtractFromIconFile, IconFilesThatCannotBeReadOrAreNoneCountOneAndWriteNothing) {
  ScratchDir out;
  const Bytes good = MakeIco({MakeDib(16, 16, 4)});
  const std::string output = out / "1.ico";
  // The output holds 7, 7, 7 beforehand, so every case can show that it left the file alone.
  ASSERT_TRUE(WriteWholeFile(output, {7, 7, 7}));
  struct Case {
    const char* what;
    Bytes file;
    ExtractWrite write;
  };
  const Case cases[] = {
      // The header holds, but what it promises is not there: a damaged icon file.
      {"truncated directory", Bytes(good.begin(), good.begin() + 10), ExtractWrite::Unreadable},
      {"image past the end", Bytes(good.begin(), good.end() - 1), ExtractWrite::Unreadable},
      {"65,535 entries", {0, 0, 1, 0, 0xFF, 0xFF}, ExtractWrite::Unreadable},
      {"an empty image", MakeIco({Bytes()}), ExtractWrite::Unreadable},
      // No icon file's header at all: the file holds no icon.
      {"a cursor", [&] { Bytes f = good; f[2] = 2; return f; }(), ExtractWrite::Nothing},
      {"a PNG image", MakePng(16, 16, 8, 6), ExtractWrite::Nothing},
      {"no image", {0, 0, 1, 0, 0, 0}, ExtractWrite::Nothing},
      {"five bytes", {0, 0, 1, 0, 1}, ExtractWrite::Nothing},
      {"empty", {}, ExtractWrite::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = out / "bad.ico";
    ASSERT_TRUE(WriteWholeFile(source, c.file));
    ExtractOutcome outcome = ExtractOneIcon(source.c_str(), 0, output.c_str(), 1);
    // Even with no header, an icon source reports one group.
    EXPECT_EQ(outcome.groupCount, 1);
    EXPECT_EQ(outcome.write, c.write);
    EXPECT_EQ(ReadWholeFile(output), (Bytes{7, 7, 7}));
  }
  // A missing .ico still returns 1, while a missing module (absent.dll above) returns 0.
  EXPECT_EQ(ExtractIconToFile((out / "missing.ico").c_str(), 0, output.c_str(), 1), 1);
  EXPECT_EQ(ReadWholeFile(output), (Bytes{7, 7, 7}));
}

TEST(ExtractFromIconFile, AnIconFileOpenElsewhereIsReadWhenItsReadingIsShared) {
  ScratchDir out;
  const std::string source = out / "held.ico";
  ASSERT_TRUE(WriteWholeFile(source, MakeIco({MakeDib(16, 16, 4)})));
  struct Case {
    const char* what;
    DWORD access, sharing;
    bool readable;
  };
  const Case cases[] = {
      {"another reader that shares reading", GENERIC_READ, FILE_SHARE_READ, true},
      {"another reader that shares everything", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
      {"a reader that shares nothing", GENERIC_READ, 0, false},
      {"a writer, which could change it under us", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string output = out / "1.ico";
    DeleteFileA(output.c_str());
    // The test holds the source open itself with the case's access and sharing before the
    // extraction tries to read it.
    HANDLE held = CreateFileA(source.c_str(), c.access, c.sharing, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // Reading fails when another handle shares nothing, or when it holds write access. A second
    // open succeeds only if it shares every access already held, so the reader evidently does not
    // share writing.
    EXPECT_EQ(ReadIconFile(Wide(source)).has_value(), c.readable);
    // The group count stays 1 in every case. Only whether the file gets written follows
    // readability.
    EXPECT_EQ(ExtractIconToFile(source.c_str(), 0, output.c_str(), 1), 1);
    EXPECT_EQ(FileExists(output), c.readable);
    CloseHandle(held);
  }
  // Once the handles are closed, the file reads again.
  EXPECT_TRUE(ReadIconFile(Wide(source)));
}

TEST(ExtractFromIconFile, AnIconFileCanBeExtractedOntoItself) {
  ScratchDir out;
  const Bytes image = MakeDib(48, 48, 32, 1234);
  const std::string path = out / "self.ico";
  // The source reaches the writer through the same path as the output, so all of it must be read
  // before the file is replaced.
  ASSERT_TRUE(WriteWholeFile(path, MakeIco({image}, 16)));
  EXPECT_EQ(ExtractIconToFile(path.c_str(), 0, path.c_str(), 1), 1);
  const Bytes written = ReadWholeFile(path);
  // 22 = 6 header bytes plus one 16-byte entry, followed by the one image.
  ASSERT_EQ(written.size(), 22 + image.size());
  // The width byte is rebuilt from the 48-pixel image.
  EXPECT_EQ(written[6], 48);
  EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{"self.ico"}) << "no temporary file is left";
}

TEST(WriteIconFile, ReplacesALongerFileCompletely) {
  ScratchDir out;
  const std::string output = out / "1.ico";
  ASSERT_TRUE(WriteWholeFile(output, Bytes(100000, 0xCC)));
  IconSet set;
  // An empty set writes only the six-byte header with count 0. None of the old 100000 bytes may
  // remain after it.
  EXPECT_TRUE(WriteIconFile(set, Wide(output)));
  EXPECT_EQ(ReadWholeFile(output), (Bytes{0, 0, 1, 0, 0, 0}));
}

TEST(WriteIconFile, ReplacesTheFileTheNameGivesWhateverTheFormOfItsPath) {
  // The replacing write renames its temporary file through the handle, by the path's native form, and falls back
  // to a move by name where that form would read the path otherwise: each way must land on the named file alone.
  ScratchDir out;
  const std::string dir = out.path();
  std::string forwardSlashes = dir + "/sub/a.ico";
  std::replace(forwardSlashes.begin(), forwardSlashes.end(), '\\', '/');
  struct Case {
    const char* what;
    std::string written;  // the path given to the write
    std::string replaced;  // the file it must replace, taken literally
  } cases[] = {
      {"a plain full path", dir + "\\sub\\a.ico", dir + "\\sub\\a.ico"},
      {"forward slashes", forwardSlashes, dir + "\\sub\\a.ico"},
      {"the \\\\?\\ form", "\\\\?\\" + dir + "\\sub\\b.ico", dir + "\\sub\\b.ico"},
      {"a step up", dir + "\\sub\\..\\c.ico", dir + "\\c.ico"},
      {"a doubled separator", dir + "\\sub\\\\d.ico", dir + "\\sub\\d.ico"},
      {"a name ending in a dot", dir + "\\sub\\e.ico.", dir + "\\sub\\e.ico."},
  };
  ASSERT_TRUE(CreateDirectoryA((out / "sub").c_str(), nullptr));
  // The list at the end holds both e.ico and e.ico., so writing "e.ico." must not fold its
  // trailing dot onto this file.
  ASSERT_TRUE(WriteWholeFile(out / "sub\\e.ico", {'e'})) << "the namesake of e.ico., which must stay as it is";
  IconSet set;
  IconImage image;
  image.bytes = MakeDib(16, 16, 4);
  set.images.push_back(image);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The old file is 5000 bytes, larger than the icon, so a partial overwrite would show in the
    // size.
    ASSERT_TRUE(WriteWholeFile(Wide(c.replaced), Bytes(5000, 0xCC)));
    EXPECT_TRUE(WriteIconFile(set, Wide(c.written)));
    // The expected size is 6 header bytes plus 16 for the single entry, plus the image.
    EXPECT_EQ(ReadWholeFile(Wide(c.replaced)).size(), 6u + 16u + image.bytes.size());
  }
  EXPECT_EQ(ReadWholeFile(out / "sub\\e.ico"), Bytes{'e'});
  std::vector<std::string> left = FilesIn(out / "sub");
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.ico", "b.ico", "d.ico", "e.ico", "e.ico."})) << "and no temporary";
  // The "a step up" case lands c.ico one level up, in dir, not in sub.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"c.ico", "sub"}));
}

TEST(WriteIconFile, TemporariesLeftByEndedWritesDoNotBlockReplacingAFile) {
  // A process that ends between making its temporary file and moving it leaves the file behind, and Wine hands
  // the same process id out again in its next session: every name this process would try may be taken.
  ScratchDir out;
  const std::string output = out / "1.ico";
  ASSERT_TRUE(WriteWholeFile(output, {1, 2, 3, 4}));
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    char name[64];
    // The names follow the pattern output + ".~zi" + hex process id + "-" + attempt + ".tmp". With
    // process id 0x1a4 and attempt 0, that is "1.ico.~zi1a4-0.tmp".
    std::snprintf(name, sizeof name, "1.ico.~zi%lx-%u.tmp", static_cast<unsigned long>(GetCurrentProcessId()), attempt);
    ASSERT_TRUE(WriteWholeFile(out / name, {'c', 'u', 't'}));
  }
  IconSet set;
  IconImage image;
  image.bytes = MakeDib(16, 16, 4);
  set.images.push_back(image);
  EXPECT_TRUE(WriteIconFile(set, Wide(output)));
  EXPECT_EQ(ReadWholeFile(output).size(), 6u + 16u + image.bytes.size());
  // The write still succeeds, and afterwards the folder holds only 1.ico.
  EXPECT_EQ(FilesIn(out.path()), std::vector<std::string>{"1.ico"}) << "the leftovers are gone";
}

TEST(WriteIconFile, AnOutputThatCannotBeWrittenIsLeftAsItWas) {
  ScratchDir out;
  IconSet set;
  IconImage image;
  image.bytes = MakeDib(16, 16, 4);
  set.images.push_back(image);
  const Bytes before = {1, 2, 3, 4};

  // A read-only file.
  const std::string readOnly = out / "ro.ico";
  ASSERT_TRUE(WriteWholeFile(readOnly, before));
  // The read-only attribute must make the write fail without replacing the file. It is cleared
  // again below, so the later extraction can write there first.
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(WriteIconFile(set, Wide(readOnly)));
  EXPECT_EQ(ReadWholeFile(readOnly), before);
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);

  // A file another program holds open without sharing it for writing.
  const std::string held = out / "held.ico";
  ASSERT_TRUE(WriteWholeFile(held, before));
  // The other handle shares only reading, so any attempt to open the file for writing or replacing
  // it must fail.
  HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteIconFile(set, Wide(held)));
  CloseHandle(holder);
  EXPECT_EQ(ReadWholeFile(held), before);

  // A directory of that name, and a directory that does not exist.
  const std::string folder = out / "folder.ico";
  CreateDirectoryA(folder.c_str(), nullptr);
  EXPECT_FALSE(WriteIconFile(set, Wide(folder)));
  EXPECT_FALSE(WriteIconFile(set, Wide((out / "absent\\1.ico"))));

  // A set that cannot be laid out fails after the temporary file was made: the old file survives.
  const std::string victim = out / "victim.ico";
  ASSERT_TRUE(WriteWholeFile(victim, before));
  IconSet tooMany;
  // 0x10000 is 65536 images, one more than a 16-bit count can hold, so the directory cannot be
  // laid out.
  tooMany.images.resize(0x10000);
  EXPECT_FALSE(WriteIconFile(tooMany, Wide(victim)));
  EXPECT_EQ(ReadWholeFile(victim), before);

  // The sorted list shows that every failure above removed its temporary file.
  std::vector<std::string> left = FilesIn(out.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"folder.ico", "held.ico", "ro.ico", "victim.ico"}))
      << "no temporary file is left behind";

  ExtractOutcome outcome = ExtractOneIcon(TestData("groups.dll").c_str(), 0, readOnly.c_str(), 1);
  ASSERT_EQ(outcome.write, ExtractWrite::Written) << "the file to be made read-only is written first";
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  outcome = ExtractOneIcon(TestData("groups.dll").c_str(), 0, readOnly.c_str(), 1);
  EXPECT_EQ(outcome.groupCount, 3);
  // A failed write is its own outcome. The group still counts (3) and was readable; only the
  // output refused it.
  EXPECT_EQ(outcome.write, ExtractWrite::WriteFailed);
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// The number of groups is wrestool's, from its listing of the same file: it differs between Wine versions.
void CompareEveryGroupWithWrestool(const std::string& module) {
  // The ".d" listing and the module sit side by side, so the expected groups and images come from
  // wrestool's reading of the same file.
  const WrestoolView view = LoadWrestoolView(TestData("real\\" + module + ".d"), module);
  ASSERT_GT(view.groupNames.size(), 100u) << "wrestool's listing of " << module << " holds too few groups";
  // Every listed name needs its own group bytes, since view.groups.at below would throw on a
  // missing one.
  ASSERT_EQ(view.groups.size(), view.groupNames.size()) << "a group file for every group listed";
  const size_t expectedGroups = view.groupNames.size();
  ScratchDir out;
  const std::string source = TestData("real\\" + module);
  int pngImages = 0;
  for (size_t n = 1; n <= view.groupNames.size(); ++n) {
    SCOPED_TRACE("group " + std::to_string(n) + " " + view.groupNames[n - 1]);
    const std::string output = out / (std::to_string(n) + ".ico");
    ExtractOutcome outcome = ExtractOneIcon(source.c_str(), 0, output.c_str(), static_cast<int>(n));
    ASSERT_EQ(outcome.groupCount, static_cast<int>(expectedGroups));
    ASSERT_EQ(outcome.write, ExtractWrite::Written);

    const Bytes& group = view.groups.at(view.groupNames[n - 1]);
    // Offset 4 of a group directory is its 16-bit image count, and the written file keeps the same
    // count.
    const uint16_t count = GetU16(group, 4);
    const Bytes file = ReadWholeFile(output);
    ASSERT_EQ(GetU16(file, 4), count);
    for (uint16_t i = 0; i < count; ++i) {
      // Group entries are 14 bytes each, starting after the 6-byte header. The resource id of the
      // image sits at offset 12.
      const int id = GetU16(group, 6 + 14 * i + 12);
      const Bytes& expected = view.icons.at(id);
      // File entries are 16 bytes each. They hold the image length at +8 and the image's offset in
      // the file at +12.
      const size_t entry = 6 + 16 * i;
      ASSERT_EQ(GetU32(file, entry + 8), expected.size()) << "image " << i;
      const size_t offset = GetU32(file, entry + 12);
      Bytes image(file.begin() + offset, file.begin() + offset + expected.size());
      Bytes want = expected;
      if (IsPng(want.data(), want.size())) {
        ++pngImages;
        EXPECT_EQ(file[entry], 0) << "a 256-pixel PNG is written as width 0";
      } else {
        // Bitmap images are expected with biSizeImage (bytes 20–23) set to zero, as the extraction
        // clears it. PNG images must come through unchanged.
        std::fill(want.begin() + 20, want.begin() + 24, 0);
      }
      EXPECT_EQ(image, want) << "image " << i << " (RT_ICON " << id << ")";
    }
  }
  // There must be at least as many PNG images as groups, which is what every group holding one
  // gives.
  EXPECT_GE(pngImages, static_cast<int>(expectedGroups)) << "every group of Wine's shell32 holds a PNG image";
  // One past the last group writes nothing and returns 0.
  EXPECT_EQ(ExtractIconToFile(source.c_str(), 0, (out / "x.ico").c_str(), static_cast<int>(expectedGroups) + 1), 0);
}

TEST(RealModules, EveryImageOfWines32BitShell32MatchesWrestool) { CompareEveryGroupWithWrestool("shell32.dll"); }

// The same comparison runs on the 64-bit module, so the 32-bit test reads the resources of either
// kind of module.
TEST(RealModules, EveryImageOfWines64BitShell32MatchesWrestool) {
  CompareEveryGroupWithWrestool("shell32_x64.dll");
}

}  // namespace
