// A drop of Wine's shell32.dll and a click on 提取, compared image for image with what wrestool takes out of the
// same file. It runs in both prefixes: the file is the fixture's copy, read by the same path in each.
#include <cstring>
#include <fstream>
#include <map>

#include "icon_builders.h"
#include "program_fixture.h"
#include "test_paths.h"
#include "wrestool_view.h"

namespace {

using Shell32Test = ProgramTest;

TEST_F(Shell32Test, ExtractWritesWrestoolsImagesOfTheFirstHundredGroups) {
  const WrestoolView view = LoadWrestoolView(Fixture("real\\shell32.dll.d"), "shell32.dll");
  ASSERT_GT(view.groupNames.size(), 100u) << "wrestool's listing of shell32.dll";
  ASSERT_TRUE(DropFiles({Fixture("real\\shell32.dll")}).Accepted());
  ASSERT_EQ(RunCommand(kExtractButtonId), kExtractSucceeded);
  for (int n = 1; n <= 100; ++n) {
    SCOPED_TRACE("group " + std::to_string(n) + " " + view.groupNames[n - 1]);
    const Bytes& group = view.groups.at(view.groupNames[n - 1]);
    const Bytes file = ReadWholeFile(InFolder(std::to_string(n) + ".ico"));
    ASSERT_GE(file.size(), 6u) << n << ".ico";
    const uint16_t count = GetU16(group, 4);
    ASSERT_EQ(GetU16(file, 4), count);
    for (uint16_t i = 0; i < count; ++i) {
      const Bytes& expected = view.icons.at(GetU16(group, 6 + 14 * i + 12));
      const size_t entry = 6 + 16 * i;
      ASSERT_EQ(GetU32(file, entry + 8), expected.size()) << "image " << i;
      const size_t offset = GetU32(file, entry + 12);
      ASSERT_LE(offset + expected.size(), file.size()) << "image " << i;
      Bytes want = expected;
      const bool png = want.size() >= 8 && std::memcmp(want.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
      if (!png) std::fill(want.begin() + 20, want.begin() + 24, 0);  // a bitmap's image size is written as 0
      EXPECT_EQ(Bytes(file.begin() + offset, file.begin() + offset + expected.size()), want) << "image " << i;
    }
  }
  EXPECT_FALSE(FileExists(InFolder("101.ico")));
}

}  // namespace
