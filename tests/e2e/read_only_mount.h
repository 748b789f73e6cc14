// Read-only folders for the tests, as a user meets them (a program folder a standard user may not write to):
// a read-only bind mount of the folder onto itself. Needs root, as CI runs; root writes through file
// permissions, but not through a read-only mount.
#pragma once

#include <string>

// Runs a command line of /bin/sh on the Unix side and waits for it: its exit status, or -1 when it could not
// be started or did not end within the timeout. (Wine starts Unix programs but hands out no handle to wait on.)
int RunUnixShell(const std::string& command, unsigned timeoutMs = 20000);

// The folder's path on the Unix side; empty when Wine cannot tell.
std::string UnixPathOf(const std::string& windowsPath);

// The folder is read-only from construction until destruction, which unmounts it again, also after a failed
// check. The folder must exist and may not be in use when the object ends.
class ReadOnlyMount {
 public:
  explicit ReadOnlyMount(const std::string& folder);
  ~ReadOnlyMount();
  ReadOnlyMount(const ReadOnlyMount&) = delete;
  ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

  // Whether the mount is in place: a file can then no longer be created in the folder.
  bool mounted() const { return mounted_; }

 private:
  std::string unixFolder_;
  bool mounted_ = false;
};
