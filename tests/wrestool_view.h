// What wrestool took out of one of Wine's modules (tests/win/fixtures/real_modules.sh), for the tests that
// compare our icon files with it: the groups in the order it lists them, each group's raw directory, and every
// raw RT_ICON image by identifier.
#pragma once

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "icon_builders.h"

// The names in a folder, without "." and "..".
inline std::vector<std::string> FilesIn(const std::string& dir) {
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

struct WrestoolView {
  std::vector<std::string> groupNames;
  std::map<std::string, Bytes> groups;
  std::map<int, Bytes> icons;
};

// dir is the fixture folder wrestool wrote for module: groups.txt, groups\ and icons\.
inline WrestoolView LoadWrestoolView(const std::string& dir, const std::string& module) {
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  WrestoolView view;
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
    view.groups[rest.substr(0, rest.rfind('_'))] = read(dir + "\\groups\\" + file);
  }
  for (const std::string& file : FilesIn(dir + "\\icons")) {
    const std::string rest = file.substr(module.size() + 3);  // <module>_3_<id>_<language>.ico
    view.icons[std::stoi(rest.substr(0, rest.find('_')))] = read(dir + "\\icons\\" + file);
  }
  return view;
}
