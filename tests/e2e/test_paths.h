// Files of this build that the tests use, handed over by CMake as Unix paths and reached under Wine as Z: paths.
#pragma once

#include <string>

inline std::string WindowsPath(std::string unixPath) {
  for (char& c : unixPath)
    if (c == '/') c = '\\';
  return "Z:" + unixPath;
}

// A fixture module or file of tests/win/fixtures.
inline std::string Fixture(const std::string& name) { return WindowsPath(ZARTIV_FIXTURE_DIR) + "\\" + name; }
