// Deployment of the skin-engine library and the binding of ZartivSkin_Attach, in-process. Beside this test
// program lies a recording library of the engine's name: the binding must find and keep it, and it tells
// what the program handed over.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "embedded_assets.h"
#include "program_path_win.h"
#include "run_directory.h"
#include "replace_file_win.h"
#include "skin_deploy.h"
#include "win_test_support.h"

namespace {

std::vector<uint8_t> EngineImage() {
  const ByteBlock image = SkinEngineImage();
  return {image.data, image.data + image.size};
}

// This test program's folder, where the recording library lies, as the program's run directory.
std::string OwnFolder() { return AnsiOf(DirectoryOfPath(ProgramPath())); }

TEST(DeploySkinEngine, FirstRunWritesTheEmbeddedLibraryHiddenAndLaterRunsLeaveItAlone) {
  ScratchDir dir;
  const std::string library = dir / "ZartivSkin.dll";
  DeploySkinEngineTo(Wide(dir.path()));
  EXPECT_EQ(ReadWholeFile(library), EngineImage());
  EXPECT_EQ(DosAttributes(library), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN)) << "hidden alone";

  // Made visible and changed by the user: it stays as the user left it.
  ASSERT_TRUE(SetFileAttributesA(library.c_str(), FILE_ATTRIBUTE_NORMAL));
  ASSERT_TRUE(WriteWholeFile(library, {'m', 'i', 'n', 'e'}));
  DeploySkinEngineTo(Wide(dir.path()));
  EXPECT_EQ(ReadWholeFile(library), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  EXPECT_EQ(GetFileAttributesA(library.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(DeploySkinEngine, ADirectoryOfThatNameCountsAsPresent) {
  ScratchDir dir;
  const std::string library = dir / "ZartivSkin.dll";
  ASSERT_TRUE(CreateDirectoryA(library.c_str(), nullptr));
  DeploySkinEngineTo(Wide(dir.path()));
  EXPECT_TRUE(GetFileAttributesA(library.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(ReadWholeFile(library + "\\x").size(), 0u);
}

TEST(DeploySkinEngine, AnUnwritableDirectoryLeavesNothingBehind) {
  ScratchDir dir;
  DeploySkinEngineTo(Wide(dir / "absent"));
  EXPECT_FALSE(FileExists(dir / "absent"));

  const ByteBlock image = SkinEngineImage();
  EXPECT_FALSE(WriteWholeFile(L"", image.data, image.size, WriteDurability::Flushed)) << "an empty name fails at once";
  EXPECT_FALSE(WriteWholeFile(Wide(dir / "absent\\ZartivSkin.dll"), image.data, image.size, WriteDurability::Flushed));
  EXPECT_TRUE(WriteWholeFile(Wide(dir / "empty.bin"), nullptr, 0, WriteDurability::Flushed));
  EXPECT_TRUE(FileExists(dir / "empty.bin"));
}

struct Handed {
  std::string line;
  std::vector<uint8_t> skin;
};

class SkinBinding : public testing::Test {
 protected:
  void SetUp() override {
    record_ = dir_ / "record.txt";
    SetEnvironmentVariableA("ZARTIV_SKIN_RECORD", record_.c_str());
    recordingLibrary_ = ReadWholeFile(OwnFolder() + "\\ZartivSkin.dll");
    ASSERT_FALSE(recordingLibrary_.empty());
  }
  void TearDown() override {
    ReleaseSkinEngine();
    SetEnvironmentVariableA("ZARTIV_SKIN_RECORD", nullptr);
  }

  Handed Apply(int number) {
    ApplyEmbeddedSkin(Wide(OwnFolder()), number);
    std::ifstream in(record_);
    Handed handed;
    for (std::string line; std::getline(in, line);) handed.line = line;
    handed.skin = ReadWholeFile(record_ + ".skin");
    return handed;
  }

  ScratchDir dir_;
  std::string record_;
  std::vector<uint8_t> recordingLibrary_;
};

TEST_F(SkinBinding, HandsACopyOfTheChosenSkinWithItsLengthAnEmptyPasswordAndZeros) {
  for (int number : {13, 1, 33}) {
    SCOPED_TRACE(number);
    const ByteBlock skin = SkinTable(number);
    const Handed handed = Apply(number);
    EXPECT_EQ(handed.line, "data=set length=" + std::to_string(skin.size) + " password=empty 0 0 0");
    EXPECT_EQ(handed.skin, std::vector<uint8_t>(skin.data, skin.data + skin.size));
    ASSERT_GE(handed.skin.size(), 4u);
    EXPECT_EQ(std::string(handed.skin.begin(), handed.skin.begin() + 4), ".ZSK");
  }
  EXPECT_EQ(ReadWholeFile(OwnFolder() + "\\ZartivSkin.dll"), recordingLibrary_)
      << "a library of that name is used as it is, never replaced";
}

TEST_F(SkinBinding, ANumberOutsideTheTableHandsNoSkin) {
  for (int number : {0, 34, -1}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Apply(number).line, "data=null length=0 password=empty 0 0 0");
  }
}

}  // namespace
