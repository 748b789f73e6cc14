#include "process_resources.h"

#include <psapi.h>
#include <winternl.h>

#include <vector>

namespace {

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Wine answers GetGuiResources with 0 and ERROR_CALL_NOT_IMPLEMENTED. Its GDI handles, though, live in a table
// in each process's own memory that the PEB names as GdiSharedHandleTable, as on Windows: entries of 24 bytes
// (Wine's GDI_HANDLE_ENTRY, with 64-bit pointers also in 32-bit processes), 65,536 of them, an entry in use
// having a non-zero type at byte 14.
long WineGdiObjects(HANDLE process) {
  using QueryFunction = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic = {};
  if (!query || query(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return -1;
  constexpr size_t kTableInPeb = 0x94;  // of a 32-bit process
  constexpr size_t kEntrySize = 24, kEntries = 0x10000, kTypeAt = 14;
  void* table = nullptr;
  if (!ReadProcessMemory(process, static_cast<const char*>(static_cast<const void*>(basic.PebBaseAddress)) + kTableInPeb,
                         &table, sizeof table, nullptr) ||
      !table)
    return -1;
  std::vector<unsigned char> entries(kEntrySize * kEntries);
  SIZE_T read = 0;
  if (!ReadProcessMemory(process, table, entries.data(), entries.size(), &read) || read != entries.size()) return -1;
  long inUse = 0;
  for (size_t i = 0; i < kEntries; ++i) inUse += entries[i * kEntrySize + kTypeAt] != 0;
  return inUse;
}

struct WindowCount {
  DWORD processId;
  long count;
};

BOOL CALLBACK CountChild(HWND, LPARAM param) {
  ++reinterpret_cast<WindowCount*>(param)->count;
  return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
  auto& windows = *reinterpret_cast<WindowCount*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != windows.processId) return TRUE;
  ++windows.count;
  EnumChildWindows(window, CountChild, param);  // every descendant, not only the direct children
  return TRUE;
}

// Wine keeps its USER handle table in the wineserver, out of any process's reach: its windows, hidden and
// message-only ones included, are what can be counted of it.
long WindowsOf(DWORD processId) {
  WindowCount windows = {processId, 0};
  EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&windows));
  for (HWND window = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
       window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr))
    CountTopLevel(window, reinterpret_cast<LPARAM>(&windows));
  return windows.count;
}

}  // namespace

ProcessResources MeasureProcess(HANDLE process, DWORD processId) {
  ProcessResources resources;
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    resources.privateBytes = memory.PagefileUsage;
    resources.workingSet = memory.WorkingSetSize;
  }
  if (UnderWine()) {
    resources.gdiObjects = WineGdiObjects(process);
    resources.userObjects = WindowsOf(processId);
  } else {
    resources.gdiObjects = static_cast<long>(GetGuiResources(process, GR_GDIOBJECTS));
    resources.userObjects = static_cast<long>(GetGuiResources(process, GR_USEROBJECTS));
  }
  return resources;
}

std::string HowObjectsAreCounted() {
  return UnderWine() ? "GDI objects: entries in use in the process's GDI handle table; USER objects: its windows"
                     : "GDI and USER objects: GetGuiResources";
}
