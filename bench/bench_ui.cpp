// Times the real program under Wine, as a user meets it: from the start of its process to its window shown
// (beside the same for the smallest window program, which is Wine's own start), and from a click on 提取 to
// the box that ends the batch, for a source dropped by real drag and drop, into an empty folder and once more over
// the files the click before wrote.
//   bench_ui SOURCE [ROUNDS [START_ROUNDS]]   (START_ROUNDS pairs of starts; ROUNDS when not given)
#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "file_drag.h"
#include "box_texts.h"
#include "message_box.h"
#include "polling.h"
#include "running_program.h"
#include "test_paths.h"
#include "user_input.h"
#include "win_test_support.h"
#include "window_names.h"

namespace {

double Now() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Polls every millisecond: the figure is only as fine as the poll.
template <typename Found>
double MillisecondsUntil(double start, Found found, DWORD timeoutMs = 60000) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!found()) {
    if (GetTickCount64() > deadline) return -1;
    PumpMessages();
    Sleep(1);
  }
  return Now() - start;
}

// The process's visible top-level window of that class. Asked every millisecond while a program starts, so asked
// by class, which the system matches in one request: going through every top-level window and asking each for
// its owner, visibility and class kept the system busy enough to slow the very start or batch being timed.
HWND VisibleWindowOfClass(DWORD processId, const char* windowClass, const char* caption = nullptr) {
  for (HWND window = FindWindowExA(nullptr, nullptr, windowClass, caption); window;
       window = FindWindowExA(nullptr, window, windowClass, caption)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId && IsWindowVisible(window)) return window;
  }
  return nullptr;
}

struct StartTimes {
  double window = -1;       // the window shown
  double drops = -1;        // the window registered as a drop target (the platform marks it with a property)
  double focus = -1;        // the focus in the window: ready for the user's keys
};

// Marks, in milliseconds from the process's start, as the poll first sees each.
StartTimes StartToWindow(const std::string& exe, const char* windowClass, bool waitForDrops) {
  PROCESS_INFORMATION process = {};
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  std::string commandLine = exe;
  StartTimes times;
  const double start = Now();
  if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return times;
  HWND window = nullptr;
  times.window = MillisecondsUntil(start, [&] {
    window = VisibleWindowOfClass(process.dwProcessId, windowClass);
    return window != nullptr;
  });
  if (window && waitForDrops) {
    times.drops = GetPropA(window, "OleDropTargetInterface") ? times.window : MillisecondsUntil(start, [&] {
      return GetPropA(window, "OleDropTargetInterface") != nullptr;
    }, 10000);
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    times.focus = MillisecondsUntil(start, [&] {
      return GetGUIThreadInfo(process.dwThreadId, &info) && info.hwndFocus && IsChild(window, info.hwndFocus);
    }, 10000);
  }
  // Ended, not closed: closing opens the portal page, whose browser start would still be running in the next
  // measurement.
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return times;
}

// The middle of the figures taken (those of starts that showed no window left out); -1 when there are none.
double Median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const size_t middle = v.size() / 2;
  return v.size() % 2 ? v[middle] : (v[middle - 1] + v[middle]) / 2;
}

double Best(const std::vector<double>& v) {
  double best = -1;
  for (double x : v)
    if (x >= 0 && (best < 0 || x < best)) best = x;
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SOURCE [ROUNDS [START_ROUNDS]]\n", argv[0]);
    return 2;
  }
  const std::string source = argv[1];
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const int startRounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : rounds;
  if (FAILED(OleInitialize(nullptr))) return 2;
  ScratchDir dir;

  RunningProgram copy(dir.path());  // puts ZartivICO.exe (and, once run, its skin library) in the folder
  const std::string empty = WindowsPath(ZARTIV_EMPTY_WINDOW_PATH);
  std::vector<double> programStarts, emptyStarts, dropsReady, focusReady, clicks, clicksOverExisting;
  // Taken in turns, so that a busy moment of the machine weighs on both alike.
  for (int round = 0; round < startRounds; ++round) {
    const StartTimes program = StartToWindow(copy.exePath(), kMainWindowClass, true);
    programStarts.push_back(program.window);
    dropsReady.push_back(program.drops);
    focusReady.push_back(program.focus);
    emptyStarts.push_back(StartToWindow(empty, "ZartivBench.EmptyWindow", false).window);
  }

  int written = 0;
  std::string boxText;
  {
    RunningProgram program(dir.path());
    program.Start();
    HWND window = program.WaitForMainWindow();
    if (!window) return 1;
    // Ready for the user once the focus is in the window (it takes drops from then on), as the tests wait for it.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!WaitUntil([&] { return GetGUIThreadInfo(program.threadId(), &info) && IsChild(window, info.hwndFocus); },
                   10000))
      return 1;
    BringToFront(window);
    HWND edit = GetDlgItem(window, kSourceBoxId);
    DragPayload payload;
    payload.files = {source};
    DragAndDrop(payload, CentreOf(edit));
    HWND extract = GetDlgItem(window, kExtractButtonId);
    WaitUntil([&] { return IsWindowEnabled(extract) != FALSE; }, 5000);
    // A click on 提取 and the milliseconds to its box; false when no box came or it said something else.
    const auto clickToBox = [&](std::vector<double>& times) {
      MoveMouseTo(CentreOf(extract));
      const double start = Now();
      PressLeftButton(CentreOf(extract));
      ReleaseLeftButton(CentreOf(extract));
      HWND box = nullptr;
      times.push_back(MillisecondsUntil(start, [&] {
        box = VisibleWindowOfClass(program.processId(), "#32770", kInfoBoxCaption);
        return box != nullptr;
      }));
      if (!box) return false;
      boxText = MessageBoxText(box);
      ClickOk(box);
      WaitUntil([&] { return FindTopLevelWindow(program.processId(), "#32770", kInfoBoxCaption) == nullptr; }, 5000);
      return boxText == kExtractSucceeded;
    };
    for (int round = 0; round < rounds; ++round) {
      for (int n = 1; n <= 100; ++n) DeleteFileA((dir / (std::to_string(n) + ".ico")).c_str());
      if (!clickToBox(clicks)) break;
      // The common second click: the same source again, as the box is closed, every output name taken.
      if (!clickToBox(clicksOverExisting)) break;
    }
    for (int n = 1; n <= 100; ++n) written += FileExists(dir / (std::to_string(n) + ".ico"));
    PostMessageA(window, WM_CLOSE, 0, 0);
    program.WaitForExit();
  }
  OleUninitialize();

  const double program = Best(programStarts), wine = Best(emptyStarts);
  std::printf("start_to_window_ms %.1f (the smallest window program: %.1f; the program's own share: %.1f)\n", program,
              wine, program - wine);
  // A start now and then is far quicker than the rest, for either program alike: the best of a few compares two
  // such strokes of luck. The middle of many starts taken in turns is what a user meets, and it holds still.
  const double programMedian = Median(programStarts), wineMedian = Median(emptyStarts);
  std::printf("start_to_window_median_ms %.1f (the smallest window program: %.1f; ratio %.2f; %d starts each, in "
              "turns)\n",
              programMedian, wineMedian, programMedian / wineMedian, startRounds);
  std::printf("start_to_drops_ms %.1f (the window takes drops; best of %d)\n", Best(dropsReady), startRounds);
  std::printf("start_to_focus_ms %.1f (the focus in the window, ready for keys; best of %d)\n", Best(focusReady),
              startRounds);
  std::printf("click_to_box_ms %.1f (best of %d; %d files written; the box said %s)\n", Best(clicks),
              static_cast<int>(clicks.size()), written, boxText == kExtractSucceeded ? "success" : "something else");
  std::printf("click_over_existing_to_box_ms %.1f (best of %d; the same click again over the 100 files)\n",
              Best(clicksOverExisting), static_cast<int>(clicksOverExisting.size()));
  return 0;
}
