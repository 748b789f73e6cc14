/*
 * Points Wine's browser launcher at a recording script that appends each opened address to a log
 * file of this instance's own, and puts the launcher's list back on destruction. Addresses
 * re-reads that log whole on every call; LastAddress and WaitForAddresses build on it. The
 * constructor must run before the program opens an address.
 */
#include "browser_log.h"

#include <fstream>

#include "polling.h"
#include "test_paths.h"

namespace {

constexpr char kLauncherKey[] = "Software\\Wine\\WineBrowser";
constexpr char kBrowserList[] = "Browsers";

}  // namespace

BrowserLog::BrowserLog() {
  // Process id plus a per-process count keeps each instance's log apart, e.g. "1234-2.log" for the
  // second in process 1234.
  static unsigned counter = 0;
  unixPath_ = std::string(ZARTIV_BROWSER_LOG_DIR) + "/" + std::to_string(GetCurrentProcessId()) + "-" +
              std::to_string(++counter) + ".log";
  // Removes a leftover log of the same name, so the list starts empty.
  DeleteFileA(WindowsPath(unixPath_).c_str());
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kLauncherKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  // The prefix may be the user's own: the browser list is put back as it was when the test ends.
  char previous[2048] = {};
  // One byte is held back so the zeroed buffer stays terminated even if the stored value lacks its
  // zero.
  DWORD size = sizeof(previous) - 1;
  DWORD type = 0;
  // A value of any other type counts as absent, and the destructor then deletes it.
  hadPrevious_ = RegQueryValueExA(key, kBrowserList, nullptr, &type, reinterpret_cast<BYTE*>(previous), &size) ==
                     ERROR_SUCCESS && type == REG_SZ;
  if (hadPrevious_) previous_ = previous;
  // The launcher splits each entry of the list like a command line and adds the address as the last argument.
  const std::string command = "\"" ZARTIV_BROWSER_SCRIPT "\" \"" + unixPath_ + "\"";
  RegSetValueExA(key, kBrowserList, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                 static_cast<DWORD>(command.size() + 1));
  RegCloseKey(key);
}

BrowserLog::~BrowserLog() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kLauncherKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    if (hadPrevious_)
      RegSetValueExA(key, kBrowserList, 0, REG_SZ, reinterpret_cast<const BYTE*>(previous_.c_str()),
                     static_cast<DWORD>(previous_.size() + 1));
    else
      RegDeleteValueA(key, kBrowserList);
    RegCloseKey(key);
  }
  DeleteFileA(WindowsPath(unixPath_).c_str());
}

std::vector<std::string> BrowserLog::Addresses() const {
  std::vector<std::string> lines;
  // A log not yet written opens as a failed stream and yields no lines.
  std::ifstream in(WindowsPath(unixPath_));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string BrowserLog::LastAddress() const {
  const std::vector<std::string> lines = Addresses();
  return lines.empty() ? std::string() : lines.back();
}

bool BrowserLog::WaitForAddresses(size_t count, DWORD timeoutMs) const {
  // Polls by re-reading the whole log each time.
  return WaitUntil([&] { return Addresses().size() >= count; }, timeoutMs);
}
