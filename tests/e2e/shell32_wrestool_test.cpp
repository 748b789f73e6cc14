// A drop of Wine's shell32.dll and a click on 提取, compared image for image with what wrestool takes out of the
// same file. It runs in both prefixes: the file is the fixture's copy, read by the same path in each.
#include <cstring>
#include <fstream>
#include <map>

#include "icon_builders.h"
#include "program_fixture.h"
#include "test_paths.h"

namespace {

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, "..")) names.push_back(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return names;
}

// wrestool's view of the module (tests/win/fixtures/real_modules.sh): the groups in the order it lists them,
// each group's raw directory, and every raw RT_ICON image by identifier.
struct WrestoolView {
  std::vector<std::string> groupNames;
  std::map<std::string, Bytes> groups;
  std::map<int, Bytes> icons;
};

WrestoolView LoadWrestoolView(const std::string& module) {
  WrestoolView view;
  const std::string dir = Fixture("real\\" + module + ".d");
  std::ifstream listing(dir + "\\groups.txt");
  for (std::string line; std::getline(listing, line);) {
    // --type=14 --name='IDI_X' --language=0 [...]   or   --type=14 --name=12 --language=0 [...]
    const size_t start = line.find("--name=") + 7, end = line.find(" --language");
    std::string name = line.substr(start, end - start);
    if (name.front() == '\'') name = name.substr(1, name.size() - 2);
    view.groupNames.push_back(name);
  }
  for (const std::string& file : FilesIn(dir + "\\groups")) {
    const std::string rest = file.substr(module.size() + 4);  // <module>_14_<name>_<language>.ico
    view.groups[rest.substr(0, rest.rfind('_'))] = ReadWholeFile(dir + "\\groups\\" + file);
  }
  for (const std::string& file : FilesIn(dir + "\\icons")) {
    const std::string rest = file.substr(module.size() + 3);  // <module>_3_<id>_<language>.ico
    view.icons[std::stoi(rest.substr(0, rest.find('_')))] = ReadWholeFile(dir + "\\icons\\" + file);
  }
  return view;
}

using Shell32Test = ProgramTest;

TEST_F(Shell32Test, ExtractWritesWrestoolsImagesOfTheFirstHundredGroups) {
  const WrestoolView view = LoadWrestoolView("shell32.dll");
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
