// Holds Wine's desktop for a whole test run. Wine starts its desktop process with the first program that
// needs it, and that process inherits the program's standard handles: started inside a test, it would keep
// the test's output pipe open and CTest would wait for it. Started once by the test script with no output,
// this program brings the desktop up first and keeps it up until the run ends it.
//   wine_desktop_keeper READY_FILE
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  GetDesktopWindow();  // makes Wine start the desktop process now, and waits for it
  if (argc > 1) {
    if (FILE* ready = std::fopen(argv[1], "w")) std::fclose(ready);
  }
  for (;;) Sleep(60 * 60 * 1000);
}
