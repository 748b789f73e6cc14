// Deployment of the skin-engine library and the binding of ZartivSkin_Attach, in-process. This test program
// carries the stand-in library in the engine's place (see CMakeLists.txt): what the binding loads, and what the
// program hands to the library, are seen through it.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <fstream>
#include <functional>

#include "embedded_assets.h"
#include "replace_file_win.h"
#include "skin_deploy.h"
#include "win_test_support.h"

namespace {

std::vector<uint8_t> EngineImage() {
  const ByteBlock image = SkinEngineImage();
  return {image.data, image.data + image.size};
}

// The file that the process has loaded under the library's name; empty when none.
std::string LoadedLibrary() {
  HMODULE library = GetModuleHandleA("ZartivSkin.dll");
  if (!library) return std::string();
  char path[MAX_PATH] = {};
  GetModuleFileNameA(library, path, MAX_PATH);
  return path;
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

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
  EXPECT_TRUE(IsDirectory(library));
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

TEST(PerUserSkinFolder, LiesInTheUsersLocalApplicationDataUnderTheProgramsName) {
  char base[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, base)));
  const std::string folder = AnsiOf(PerUserSkinFolder());
  const std::string stem = std::string(base) + "\\ZartivICO\\ZartivSkin-";
  ASSERT_EQ(folder.compare(0, stem.size(), stem), 0) << folder;
  EXPECT_EQ(folder.size(), stem.size() + 16) << "named by a 64-bit digest of the library";
}

// Where the binding may find the library: beside the program (folder `program`) and in this user's folder
// (`user`, not yet made), both in a scratch folder of their own.
struct Places {
  Places() { CreateDirectoryA(program.c_str(), nullptr); }
  std::string Beside() const { return program + "\\ZartivSkin.dll"; }
  std::string Copy() const { return user + "\\ZartivSkin.dll"; }

  ScratchDir dir;
  std::string program = dir / "program";
  std::string user = dir / "user\\ZartivICO\\ZartivSkin-test";
};

class SkinBinding : public testing::Test {
 protected:
  void TearDown() override {
    ReleaseSkinEngine();
    EXPECT_EQ(LoadedLibrary(), "") << "released";
  }
};

TEST_F(SkinBinding, OnlyAFileHoldingTheCarriedLibraryIsLoaded) {
  const std::vector<uint8_t> engine = EngineImage();
  const std::vector<uint8_t> foreign = ReadWholeFile(TestData("no_icons.dll"));
  ASSERT_FALSE(foreign.empty());
  const std::vector<uint8_t> cutOff(engine.begin(), engine.begin() + engine.size() / 2);
  enum class From { Beside, Copy, Nothing };
  struct Case {
    const char* what;
    std::function<void(const Places&)> lay;  // what is there before the program starts
    From from;
  };
  const Case cases[] = {
      {"nothing beside the program: deployed there", [](const Places&) {}, From::Beside},
      {"the carried library beside the program", [&](const Places& p) { WriteWholeFile(p.Beside(), engine); },
       From::Beside},
      {"another library beside the program", [&](const Places& p) { WriteWholeFile(p.Beside(), foreign); },
       From::Copy},
      {"a cut-off copy beside the program", [&](const Places& p) { WriteWholeFile(p.Beside(), cutOff); }, From::Copy},
      {"a directory of the library's name beside the program",
       [](const Places& p) { CreateDirectoryA(p.Beside().c_str(), nullptr); }, From::Copy},
      {"a program folder that cannot take the library", [](const Places& p) { RemoveDirectoryA(p.program.c_str()); },
       From::Copy},
      {"another library, read-only, in the user's folder: replaced",
       [&](const Places& p) {
         WriteWholeFile(p.Beside(), foreign);
         CreateDirectoryA((p.dir / "user").c_str(), nullptr);
         CreateDirectoryA((p.dir / "user\\ZartivICO").c_str(), nullptr);
         CreateDirectoryA(p.user.c_str(), nullptr);
         WriteWholeFile(p.Copy(), foreign);
         SetFileAttributesA(p.Copy().c_str(), FILE_ATTRIBUTE_READONLY);
       },
       From::Copy},
      {"neither folder can take the library",
       [](const Places& p) {
         RemoveDirectoryA(p.program.c_str());
         WriteWholeFile(p.dir / "user", {'f', 'i', 'l', 'e'});  // a file where the user's folder would begin
       },
       From::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Places places;
    c.lay(places);
    const bool besideExisted = GetFileAttributesA(places.Beside().c_str()) != INVALID_FILE_ATTRIBUTES;
    const bool besideWasDirectory = IsDirectory(places.Beside());
    const std::vector<uint8_t> besideBefore = ReadWholeFile(places.Beside());

    EXPECT_EQ(BindSkinEngine(Wide(places.program), Wide(places.user)), c.from != From::Nothing);
    switch (c.from) {
      case From::Beside:
        EXPECT_EQ(LoadedLibrary(), places.Beside());
        EXPECT_FALSE(FileExists(places.dir / "user")) << "the user's folder is not needed";
        break;
      case From::Copy:
        EXPECT_EQ(LoadedLibrary(), places.Copy());
        EXPECT_EQ(ReadWholeFile(places.Copy()), engine);
        break;
      case From::Nothing:
        EXPECT_EQ(LoadedLibrary(), "");
        break;
    }
    if (besideExisted) {
      EXPECT_EQ(ReadWholeFile(places.Beside()), besideBefore) << "what was beside the program stays as it was";
      EXPECT_EQ(IsDirectory(places.Beside()), besideWasDirectory);
    }
    ReleaseSkinEngine();
    ASSERT_EQ(LoadedLibrary(), "");
  }
}

TEST_F(SkinBinding, NoProgramFolderGivesNoFileAtTheRootOfTheDrive) {
  // Without a folder the library's name alone would be a path relative to the current drive.
  Places places;
  char current[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, current);
  ASSERT_TRUE(SetCurrentDirectoryA(places.dir.path().c_str()));
  const bool rootHadOne = FileExists("\\ZartivSkin.dll");
  EXPECT_TRUE(BindSkinEngine(L"", Wide(places.user)));
  EXPECT_EQ(LoadedLibrary(), places.Copy());
  if (!rootHadOne) {
    EXPECT_FALSE(FileExists("\\ZartivSkin.dll"));
  }
  SetCurrentDirectoryA(current);
}

struct Handed {
  std::string line;
  std::vector<uint8_t> skin;
};

class SkinHandedOver : public testing::Test {
 protected:
  void SetUp() override {
    record_ = dir_ / "record.txt";
    SetEnvironmentVariableA("ZARTIV_SKIN_RECORD", record_.c_str());
  }
  void TearDown() override {
    ReleaseSkinEngine();
    SetEnvironmentVariableA("ZARTIV_SKIN_RECORD", nullptr);
  }

  Handed Apply(int number) {
    EXPECT_TRUE(ApplyEmbeddedSkin(Wide(dir_.path()), number));
    std::ifstream in(record_);
    Handed handed;
    for (std::string line; std::getline(in, line);) handed.line = line;
    handed.skin = ReadWholeFile(record_ + ".skin");
    return handed;
  }

  ScratchDir dir_;
  std::string record_;
};

TEST_F(SkinHandedOver, ACopyOfTheChosenSkinWithItsLengthAnEmptyPasswordAndZeros) {
  for (int number : {13, 1, 33}) {
    SCOPED_TRACE(number);
    const ByteBlock skin = SkinTable(number);
    const Handed handed = Apply(number);
    EXPECT_EQ(handed.line, "data=set length=" + std::to_string(skin.size) + " password=empty 0 0 0");
    EXPECT_EQ(handed.skin, std::vector<uint8_t>(skin.data, skin.data + skin.size));
    ASSERT_GE(handed.skin.size(), 4u);
    EXPECT_EQ(std::string(handed.skin.begin(), handed.skin.begin() + 4), ".ZSK");
  }
  EXPECT_EQ(LoadedLibrary(), dir_ / "ZartivSkin.dll") << "bound once, beside the program";
}

TEST_F(SkinHandedOver, NoSkinForANumberOutsideTheTable) {
  for (int number : {0, 34, -1}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(Apply(number).line, "data=null length=0 password=empty 0 0 0");
  }
}

}  // namespace
