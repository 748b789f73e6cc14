// Many clicks of 提取 and 删除 on Wine's shell32.dll in one run of the program: every box must be right, and
// what the process holds must stop growing. A test of growth, not of time.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "process_resources.h"
#include "program_fixture.h"
#include "test_paths.h"

namespace {

// The first cycles fill the caches that live as long as the process (heap, fonts, the shell's objects);
// growth is measured from their end.
constexpr int kWarmUpCycles = 5;
constexpr int kMeasuredCycles = 40;
// A count at rest still moves by a few objects from one cycle to the next (what the platform frees late), so the
// least of the first ten cycles is compared with the least of the last ten, thirty cycles later: one object or
// one icon kept per cycle shows there as thirty of them.
constexpr size_t kWindow = 10;
constexpr size_t kMemoryGrowthAllowed = 512 * 1024;

template <typename Field>
Field LeastOf(const std::vector<ProcessResources>& samples, size_t from, Field ProcessResources::*field) {
  Field least = samples[from].*field;
  for (size_t i = from; i < from + kWindow; ++i) least = std::min(least, samples[i].*field);
  return least;
}

using SoakTest = ProgramTest;

TEST_F(SoakTest, ExtractAndDeleteManyTimesWithoutGrowing) {
  ASSERT_TRUE(DropFiles({Fixture("real\\shell32.dll")}).Accepted());
  std::vector<ProcessResources> samples;
  for (int cycle = 1; cycle <= kWarmUpCycles + kMeasuredCycles && !HasFailure(); ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    EXPECT_EQ(RunCommand(kExtractButtonId), kExtractSucceeded);
    EXPECT_TRUE(FileExists(InFolder("100.ico")));
    EXPECT_EQ(RunCommand(kDeleteButtonId), kDeleteSucceeded);
    EXPECT_FALSE(FileExists(InFolder("1.ico")));
    // Measured at rest, with the box closed and the window waiting for input.
    WaitForInputIdle(program_->process(), 5000);
    if (cycle >= kWarmUpCycles) samples.push_back(MeasureProcess(program_->process(), program_->processId()));
  }
  ASSERT_EQ(samples.size(), static_cast<size_t>(kMeasuredCycles + 1));

  std::printf("%s\n%6s %14s %14s %6s %6s\n", HowObjectsAreCounted().c_str(), "cycle", "private bytes",
              "working set", "GDI", "USER");
  for (size_t i = 0; i < samples.size(); ++i)
    std::printf("%6zu %14zu %14zu %6ld %6ld\n", kWarmUpCycles + i, samples[i].privateBytes, samples[i].workingSet,
                samples[i].gdiObjects, samples[i].userObjects);

  const ProcessResources& first = samples.front();
  ASSERT_GT(first.privateBytes, 0u) << "the platform tells nothing of the process's memory";
  ASSERT_GE(first.gdiObjects, 0) << "the platform tells nothing of the process's GDI objects";
  ASSERT_GE(first.userObjects, 0) << "the platform tells nothing of the process's USER objects";
  const size_t last = samples.size() - kWindow;
  EXPECT_LE(LeastOf(samples, last, &ProcessResources::privateBytes),
            LeastOf(samples, 0, &ProcessResources::privateBytes) + kMemoryGrowthAllowed);
  EXPECT_LE(LeastOf(samples, last, &ProcessResources::gdiObjects), LeastOf(samples, 0, &ProcessResources::gdiObjects));
  EXPECT_LE(LeastOf(samples, last, &ProcessResources::userObjects), LeastOf(samples, 0, &ProcessResources::userObjects));
}

}  // namespace
