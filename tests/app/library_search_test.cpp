// The library search that start-up limits: a library asked for by name comes from the system folder alone.
// Each test runs in a process of its own, so the limit set here reaches no other test.
#include "library_search_win.h"

#include <gtest/gtest.h>

#include "win_test_support.h"

namespace {

TEST(LimitLibrarySearchToSystem, TakesNoLibraryFromTheCurrentDirectoryOrPathButStillFromTheSystem) {
  // A library planted in the current directory, and another in a folder on PATH.
  const std::vector<uint8_t> planted = ReadWholeFile(TestData("standin\\ZartivSkin.dll"));
  ASSERT_FALSE(planted.empty());
  ScratchDir current, onPath;
  for (const char* name : {"zartiv_planted_a.dll", "zartiv_planted_b.dll"}) ASSERT_TRUE(WriteWholeFile(current / name, planted));
  ASSERT_TRUE(WriteWholeFile(onPath / "zartiv_planted_c.dll", planted));
  char path[32767] = {};
  GetEnvironmentVariableA("PATH", path, sizeof path);
  ASSERT_TRUE(SetEnvironmentVariableA("PATH", (onPath.path() + ";" + path).c_str()));
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(current.path().c_str()));

  // Until then the platform takes a planted library by its name.
  HMODULE taken = LoadLibraryA("zartiv_planted_a.dll");
  EXPECT_NE(taken, nullptr) << "the planted library does not load at all: this test shows nothing";
  if (taken) FreeLibrary(taken);

  LimitLibrarySearchToSystem();
  for (const char* name : {"zartiv_planted_b.dll", "zartiv_planted_c.dll"}) {
    SCOPED_TRACE(name);
    HMODULE library = LoadLibraryA(name);
    EXPECT_EQ(library, nullptr);
    if (library) FreeLibrary(library);
  }
  HMODULE system = LoadLibraryA("comctl32.dll");
  EXPECT_NE(system, nullptr);
  if (system) FreeLibrary(system);
  SetCurrentDirectoryA(previous);
}

}  // namespace
