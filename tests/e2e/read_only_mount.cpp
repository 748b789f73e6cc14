#include "read_only_mount.h"

#include <windows.h>

#include <fstream>

#include "polling.h"

namespace {

using UnixFileNameFunction = char*(__cdecl*)(const WCHAR*);

std::string Quoted(const std::string& unixPath) { return "'" + unixPath + "'"; }

std::string TemporaryName(const char* prefix) {
  char folder[MAX_PATH] = {};
  char name[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, folder);
  GetTempFileNameA(folder, prefix, 0, name);
  return name;
}

}  // namespace

std::string UnixPathOf(const std::string& windowsPath) {
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  const auto convert = kernel ? reinterpret_cast<UnixFileNameFunction>(reinterpret_cast<void*>(
                                    GetProcAddress(kernel, "wine_get_unix_file_name")))
                              : nullptr;
  if (!convert) return std::string();
  std::wstring wide(windowsPath.size() + 1, L'\0');
  wide.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, &wide[0],
                                                      static_cast<int>(wide.size()))));
  char* unixPath = convert(wide.c_str());
  if (!unixPath) return std::string();
  std::string result = unixPath;
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

int RunUnixShell(const std::string& command, unsigned timeoutMs) {
  const std::string script = TemporaryName("zsh");
  const std::string status = TemporaryName("zst");
  DeleteFileA(status.c_str());
  const std::string unixStatus = UnixPathOf(status);
  const std::string unixScript = UnixPathOf(script);
  if (unixStatus.empty() || unixScript.empty()) return -1;
  {
    std::ofstream out(script, std::ios::binary | std::ios::trunc);
    // The status appears whole, by a rename, once the command has ended.
    out << "(" << command << ") </dev/null >/dev/null 2>&1\n"
        << "echo $? > " << Quoted(unixStatus + ".part") << " && mv " << Quoted(unixStatus + ".part") << " "
        << Quoted(unixStatus) << "\n";
  }
  std::string commandLine = "/bin/sh \"" + unixScript + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  int result = -1;
  if (CreateProcessA("/bin/sh", &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    if (info.hProcess) CloseHandle(info.hProcess);
    if (info.hThread) CloseHandle(info.hThread);
    if (WaitUntil([&] { return GetFileAttributesA(status.c_str()) != INVALID_FILE_ATTRIBUTES; }, timeoutMs)) {
      std::ifstream in(status);
      in >> result;
    }
  }
  DeleteFileA(status.c_str());
  DeleteFileA(script.c_str());
  return result;
}

ReadOnlyMount::ReadOnlyMount(const std::string& folder) : unixFolder_(UnixPathOf(folder)) {
  if (unixFolder_.empty()) return;
  const std::string at = Quoted(unixFolder_);
  // A bind mount that cannot be made read-only is taken away again at once.
  const int status = RunUnixShell("mount --bind " + at + " " + at + " && { mount -o remount,bind,ro " + at + " " + at +
                                  " || { umount " + at + "; false; }; }");
  mounted_ = status == 0;
}

ReadOnlyMount::~ReadOnlyMount() {
  if (!mounted_) return;
  // Wine may let go of the folder a moment after the last program in it ended; a lazy unmount is the last resort.
  const std::string at = Quoted(unixFolder_);
  RunUnixShell("umount " + at + " || { sleep 1; umount " + at + "; } || umount -l " + at);
}
