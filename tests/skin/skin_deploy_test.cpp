// Deployment of the skin-engine library and the binding of ZartivSkin_Attach, in-process. This test program
// carries the stand-in library in the engine's place (see CMakeLists.txt): what the binding loads, and what the
// program hands to the library, are seen through it.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "embedded_assets.h"
#include "read_only_mount.h"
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

// The names in a folder, sorted.
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

// Another build of the library: the same code, so it loads and binds like ours, but other bytes.
std::vector<uint8_t> AnotherBuild() {
  std::vector<uint8_t> bytes = EngineImage();
  bytes.push_back(0);
  return bytes;
}

// Acts at the moments when another program could change the library's file (see SetSkinFileHookForTests)
// for as long as it lives.
class FileHook {
 public:
  explicit FileHook(std::function<void(SkinFileMoment, const std::wstring&)> hook) {
    SetSkinFileHookForTests(std::move(hook));
  }
  ~FileHook() { SetSkinFileHookForTests(nullptr); }
  FileHook(const FileHook&) = delete;
  FileHook& operator=(const FileHook&) = delete;
};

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

TEST(DeploySkinEngine, AnEntryThatAppearsBeforeTheWriteIsNeverReplaced) {
  // Another program puts its own entry under the name after the check that none is there.
  struct Case {
    const char* what;
    std::function<void(const std::string& name)> appear;
    std::function<void(const std::string& name)> check;
  };
  const std::vector<uint8_t> theirs = {'t', 'h', 'e', 'i', 'r', 's'};
  const Case cases[] = {
      {"a file",
       [&](const std::string& name) { ASSERT_TRUE(WriteWholeFile(name, theirs)); },
       [&](const std::string& name) {
         EXPECT_EQ(ReadWholeFile(name), theirs);
         EXPECT_EQ(DosAttributes(name), 0u) << "their file is not hidden either";
       }},
      {"a directory",
       [](const std::string& name) { ASSERT_TRUE(CreateDirectoryA(name.c_str(), nullptr)); },
       [](const std::string& name) { EXPECT_TRUE(IsDirectory(name)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string library = dir / "ZartivSkin.dll";
    FileHook hook([&](SkinFileMoment moment, const std::wstring&) {
      if (moment == SkinFileMoment::BeforeWrite) c.appear(library);
    });
    DeploySkinEngineTo(Wide(dir.path()));
    c.check(library);
    EXPECT_EQ(Listing(dir.path()), std::vector<std::string>{"ZartivSkin.dll"}) << "no temporary file stays";
  }
}

TEST(DeploySkinEngine, TemporariesLeftByEndedWritesNeitherBlockItNorStay) {
  // A write that ends with its process (killed, a power loss) between creating its temporary file and moving it
  // into place leaves that file behind. Wine gives the first program of each of its sessions the same process
  // id, so the names such files had come back at later starts: 16 of this process's own and one of another.
  ScratchDir dir;
  std::vector<std::string> leftovers;
  for (unsigned attempt = 0; attempt < 16; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, "ZartivSkin.dll.~zi%lx-%u.tmp", static_cast<unsigned long>(GetCurrentProcessId()),
                  attempt);
    leftovers.push_back(name);
  }
  leftovers.push_back("ZartivSkin.dll.~zi20-0.tmp");
  for (const std::string& name : leftovers) ASSERT_TRUE(WriteWholeFile(dir / name, {'c', 'u', 't'}));
  // Files that only look alike are not ours.
  for (const char* name : {"ZartivSkin.dll.tmp", "ZartivSkin.dll.~zi20-0.tmp.keep", "notes.~zi1-0.tmp"}) {
    ASSERT_TRUE(WriteWholeFile(dir / name, {'k'}));
  }

  DeploySkinEngineTo(Wide(dir.path()));
  EXPECT_EQ(ReadWholeFile(dir / "ZartivSkin.dll"), EngineImage());
  EXPECT_EQ(DosAttributes(dir / "ZartivSkin.dll"), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"ZartivSkin.dll", "ZartivSkin.dll.tmp",
                                                            "ZartivSkin.dll.~zi20-0.tmp.keep", "notes.~zi1-0.tmp"}));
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

TEST_F(SkinBinding, NoFolderOnThePathCanBeRenamedBetweenTheComparisonAndTheLoad) {
  // Renamed away, the name would lead to whatever was put in its place, and that would be loaded.
  const std::vector<uint8_t> engine = EngineImage();
  struct Case {
    const char* what;
    const char* moved;  // within the scratch folder
  };
  const Case cases[] = {
      {"the library's own folder", "outer\\program"},
      {"the folder above it", "outer"},
      {"the library itself", "outer\\program\\ZartivSkin.dll"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string program = dir / "outer\\program";
    const std::string library = program + "\\ZartivSkin.dll";
    ASSERT_TRUE(CreateDirectoryA((dir / "outer").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA(program.c_str(), nullptr));
    ASSERT_TRUE(WriteWholeFile(library, engine));
    bool acted = false;
    bool renamed = false;
    FileHook hook([&](SkinFileMoment moment, const std::wstring&) {
      if (moment != SkinFileMoment::BeforeLoad || acted) return;
      acted = true;
      const std::string from = dir / c.moved;
      renamed = MoveFileExA(from.c_str(), (from + "-moved").c_str(), 0);
      if (!renamed) return;
      CreateDirectoryA((dir / "outer").c_str(), nullptr);
      CreateDirectoryA(program.c_str(), nullptr);
      WriteWholeFile(library, AnotherBuild());
    });
    EXPECT_TRUE(BindSkinEngine(Wide(program), Wide(dir / "user")));
    EXPECT_TRUE(acted);
    EXPECT_FALSE(renamed) << "renamed between the comparison and the load";
    EXPECT_EQ(LoadedLibrary(), library);
    EXPECT_EQ(ReadWholeFile(LoadedLibrary()), engine);
    ReleaseSkinEngine();
  }
}

TEST_F(SkinBinding, ALibrarySwappedInBeforeTheLoadIsLetGoForTheUsersCopy) {
  // A program on the Unix side is bound by none of the platform's sharing rules: holding the folders cannot stop
  // it from moving the program's folder away and putting another library of that name in its place. Only the
  // check after the load can find that the module mapped is not the file compared.
  Places places;
  ASSERT_TRUE(WriteWholeFile(places.Beside(), EngineImage()));
  ASSERT_TRUE(WriteWholeFile(places.dir / "another.dll", AnotherBuild()));
  const std::string folder = UnixPathOf(places.program);
  const std::string another = UnixPathOf(places.dir / "another.dll");
  ASSERT_FALSE(folder.empty() || another.empty());
  bool acted = false;
  int status = -1;
  FileHook hook([&](SkinFileMoment moment, const std::wstring&) {
    if (moment != SkinFileMoment::BeforeLoad || acted) return;
    acted = true;
    status = RunUnixShell("mv '" + folder + "' '" + folder + "-moved' && mkdir '" + folder + "' && cp '" + another +
                          "' '" + folder + "/ZartivSkin.dll'");
  });
  EXPECT_TRUE(BindSkinEngine(Wide(places.program), Wide(places.user)));
  ASSERT_EQ(status, 0) << "the swap on the Unix side";
  EXPECT_EQ(ReadWholeFile(places.Beside()), AnotherBuild()) << "swapped in";
  EXPECT_EQ(LoadedLibrary(), places.Copy());
  EXPECT_EQ(ReadWholeFile(places.Copy()), EngineImage());
}

// A share of a network server as Wine serves it: \\server\share is the folder dosdevices\unc\server\share of
// the prefix. The server's name is this process's own; the folders are removed again at the end.
class NetworkShare {
 public:
  NetworkShare() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (!prefix || prefix[0] != '/') return;
    unc_ = std::string("Z:") + prefix + "/dosdevices/unc";
    std::replace(unc_.begin(), unc_.end(), '/', '\\');
    server_ = "zartiv-test-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(unc_.c_str(), nullptr);
    RemoveTree(unc_ + "\\" + server_);  // left by an earlier process of the same id
    CreateDirectoryA((unc_ + "\\" + server_).c_str(), nullptr);
    ready_ = CreateDirectoryA(Local().c_str(), nullptr);
  }
  ~NetworkShare() {
    if (server_.empty()) return;
    RemoveTree(unc_ + "\\" + server_);
    RemoveDirectoryA(unc_.c_str());  // only when no other share is left in it
  }
  NetworkShare(const NetworkShare&) = delete;
  NetworkShare& operator=(const NetworkShare&) = delete;

  bool ready() const { return ready_; }
  const std::string& server() const { return server_; }
  // The share's folder as the prefix keeps it on the local disk.
  std::string Local() const { return unc_ + "\\" + server_ + "\\share"; }

 private:
  std::string unc_;
  std::string server_;
  bool ready_ = false;
};

TEST_F(SkinBinding, AProgramFolderOnANetworkShareTakesTheUsersCopy) {
  // A share is the server's to change at any moment, beyond any handle this process holds.
  NetworkShare share;
  ASSERT_TRUE(share.ready()) << "WINEPREFIX names the prefix";
  ASSERT_TRUE(CreateDirectoryA((share.Local() + "\\program").c_str(), nullptr));
  ASSERT_TRUE(WriteWholeFile(share.Local() + "\\program\\ZartivICO.exe", {'M', 'Z'}));
  for (const std::string& folder : {"\\\\" + share.server() + "\\share\\program",
                                    "\\\\?\\UNC\\" + share.server() + "\\share\\program"}) {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(FileExists(folder + "\\ZartivICO.exe")) << "the share serves its files";
    Places places;
    EXPECT_TRUE(BindSkinEngine(Wide(folder), Wide(places.user)));
    EXPECT_EQ(LoadedLibrary(), places.Copy());
    EXPECT_EQ(Listing(share.Local() + "\\program"), std::vector<std::string>{"ZartivICO.exe"})
        << "nothing written on the share";
    ReleaseSkinEngine();
  }
}

TEST_F(SkinBinding, TheUsersCopyThatAnotherStartWritesAndLoadsMeanwhileIsTaken) {
  // Two first starts at once: the other one writes the copy and loads it between this one's look at the copy
  // and its own write.
  Places places;
  ASSERT_TRUE(WriteWholeFile(places.Beside(), {'n', 'o', 't', ' ', 'o', 'u', 'r', 's'}));
  HMODULE other = nullptr;
  FileHook hook([&](SkinFileMoment moment, const std::wstring& path) {
    if (moment != SkinFileMoment::BeforeWrite || path != Wide(places.Copy()) || other) return;
    ASSERT_TRUE(WriteWholeFile(places.Copy(), EngineImage()));
    other = LoadLibraryA(places.Copy().c_str());
  });
  EXPECT_TRUE(BindSkinEngine(Wide(places.program), Wide(places.user)));
  ASSERT_NE(other, nullptr) << "the other start loaded the copy";
  EXPECT_EQ(LoadedLibrary(), places.Copy());
  ReleaseSkinEngine();
  FreeLibrary(other);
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
