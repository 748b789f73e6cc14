// Stands in for the user's web browser: Wine's launcher runs a script of ours that records each address.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class BrowserLog {
 public:
  // Points Wine's browser list at the recording script, with a fresh log file of this test's own.
  BrowserLog();
  // Puts the user's browser list back.
  ~BrowserLog();
  BrowserLog(const BrowserLog&) = delete;
  BrowserLog& operator=(const BrowserLog&) = delete;

  std::vector<std::string> Addresses() const;
  std::string LastAddress() const;
  // The shell returns before the browser has started, so the addresses arrive later.
  bool WaitForAddresses(size_t count, DWORD timeoutMs = 15000) const;

 private:
  std::string unixPath_;
  bool hadPrevious_ = false;
  std::string previous_;
};
