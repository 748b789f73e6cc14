// Times the extraction batch in-process as the button runs it: the source opened once, then groups 1 to 100
// saved as icon files. Also times the two costs that dominate under Wine on their own.
//   bench_extract SOURCE OUTDIR [ROUNDS]
//   bench_extract --ne GROUPS OUTDIR [ROUNDS]   (a generated 16-bit icon library of that many groups)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "icons_win.h"
#include "ne_builder.h"
#include "wide_text_win.h"

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The rest before each timed batch (see below).
constexpr DWORD kRestMs = 200;

std::string Output(const std::string& dir, int n) { return dir + "\\" + std::to_string(n) + ".ico"; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SOURCE OUTDIR [ROUNDS]\n", argv[0]);
    return 2;
  }
  const bool ne = std::string(argv[1]) == "--ne";
  if (ne && argc < 4) return 2;
  const std::string dir = argv[ne ? 3 : 2];
  const int rounds = argc > (ne ? 4 : 3) ? std::max(1, std::atoi(argv[ne ? 4 : 3])) : 5;
  CreateDirectoryA(dir.c_str(), nullptr);
  std::string source = argv[1];
  if (ne) {
    source = dir + "\\large.icl";
    const Bytes library = MakeLargeNeLibrary(std::atoi(argv[2]));
    HANDLE file = CreateFileA(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD done = 0;
    WriteFile(file, library.data(), static_cast<DWORD>(library.size()), &done, nullptr);
    CloseHandle(file);
  }

  std::vector<double> batch, overExisting, overExistingAtOnce, readsOnly, loads, creates;
  // The steps of writing over an existing file, each 100 times on its own.
  std::vector<double> probes, failedCreates, attributes, temporaries, moves, movesWrittenThrough, renamesByHandle;
  int groups = 0, written = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int n = 1; n <= 100; ++n) DeleteFileA(Output(dir, n).c_str());
    // A click comes a good while after the file work before it. Begun within milliseconds of a hundred file
    // writes or removals, Wine's file calls run two to three times slower for a moment (on a memory file system
    // too; 50 ms of rest is enough): both batches get the same short rest, far shorter than any user's.
    Sleep(kRestMs);
    double start = Now();
    written = 0;
    {
      const IconSource opened(WideFromAnsi(source.c_str()));
      groups = opened.GroupCount();
      for (int n = 1; n <= 100; ++n)
        written += SaveIconGroup(opened, n, WideFromAnsi(Output(dir, n).c_str())) == ExtractWrite::Written;
    }
    batch.push_back(Now() - start);

    // The common second click: the same batch once more, every output name already taken; after the same rest,
    // and once more at once, as the figures were taken before.
    for (std::vector<double>* times : {&overExisting, &overExistingAtOnce}) {
      if (times == &overExisting) Sleep(kRestMs);
      start = Now();
      {
        const IconSource opened(WideFromAnsi(source.c_str()));
        for (int n = 1; n <= 100; ++n) SaveIconGroup(opened, n, WideFromAnsi(Output(dir, n).c_str()));
      }
      times->push_back(Now() - start);
    }

    // The same batch without writing: opening, counting and reading.
    start = Now();
    {
      const IconSource opened(WideFromAnsi(source.c_str()));
      for (int n = 1; n <= 100; ++n) opened.ReadGroup(n);
    }
    readsOnly.push_back(Now() - start);

    // The parts on their own: 200 module loads, 100 small files.
    start = Now();
    for (int i = 0; i < 200; ++i) FreeLibrary(LoadLibraryExA(source.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    loads.push_back(Now() - start);
    start = Now();
    for (int n = 1; n <= 100; ++n) {
      const std::string name = dir + "\\probe" + std::to_string(n) + ".tmp";
      HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
      DWORD done = 0;
      WriteFile(file, "0123456789abcdef", 16, &done, nullptr);
      CloseHandle(file);
      DeleteFileA(name.c_str());
    }
    creates.push_back(Now() - start);

    const auto name = [&](int n) { return WideFromAnsi(Output(dir, n).c_str()); };
    const auto temporary = [&](int n) { return name(n) + L".~bench.tmp"; };
    start = Now();
    for (int n = 1; n <= 100; ++n) {
      HANDLE file = CreateFileW(name(n).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    probes.push_back(Now() - start);
    start = Now();
    for (int n = 1; n <= 100; ++n) {
      HANDLE file = CreateFileW(name(n).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
    failedCreates.push_back(Now() - start);
    start = Now();
    for (int n = 1; n <= 100; ++n) GetFileAttributesW(name(n).c_str());
    attributes.push_back(Now() - start);
    for (DWORD flags : {DWORD{MOVEFILE_REPLACE_EXISTING}, DWORD{MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH}}) {
      start = Now();
      for (int n = 1; n <= 100; ++n) {
        HANDLE file = CreateFileW(temporary(n).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD done = 0;
        WriteFile(file, "0123456789abcdef", 16, &done, nullptr);
        CloseHandle(file);
      }
      if (flags == MOVEFILE_REPLACE_EXISTING) temporaries.push_back(Now() - start);
      start = Now();
      for (int n = 1; n <= 100; ++n) MoveFileExW(temporary(n).c_str(), name(n).c_str(), flags);
      (flags == MOVEFILE_REPLACE_EXISTING ? moves : movesWrittenThrough).push_back(Now() - start);
    }
    // What the write does instead of the move: the temporary, still open, renamed over the name through its handle.
    std::vector<HANDLE> open(101, INVALID_HANDLE_VALUE);
    for (int n = 1; n <= 100; ++n)
      open[n] = CreateFileW(temporary(n).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
    start = Now();
    for (int n = 1; n <= 100; ++n) {
      std::wstring native = L"\\??\\" + name(n);
      std::replace(native.begin(), native.end(), L'/', L'\\');  // the native form knows no other separator
      std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + native.size() * sizeof(wchar_t));
      auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
      rename->ReplaceIfExists = TRUE;
      rename->RootDirectory = nullptr;
      rename->FileNameLength = static_cast<DWORD>(native.size() * sizeof(wchar_t));
      std::memcpy(rename->FileName, native.data(), rename->FileNameLength);
      SetFileInformationByHandle(open[n], FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
    }
    renamesByHandle.push_back(Now() - start);
    for (HANDLE file : open)
      if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    for (int n = 1; n <= 100; ++n) DeleteFileW(temporary(n).c_str());  // any a failed rename left
  }

  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  auto best = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()) * 1000.0; };
  std::printf("groups %d, files written %d\n", groups, written);
  std::printf("rounds_ms");
  for (double ms : batch) std::printf(" %.1f", ms * 1000.0);
  std::printf("\n");
  std::printf("batch_ms %.1f (best of %d)\n", best(batch), rounds);
  std::printf("batch_over_existing_ms %.1f (best of %d)\n", best(overExisting), rounds);
  std::printf("batch_over_existing_at_once_ms %.1f (best of %d; begun as the batch before ended)\n",
              best(overExistingAtOnce), rounds);
  std::printf("batch_without_writing_ms %.1f\n", best(readsOnly));
  std::printf("module_loads_200_ms %.1f\n", best(loads));
  std::printf("file_creates_100_ms %.1f\n", best(creates));
  std::printf("over_existing_steps_100_ms: probe_open %.1f, create_new_refused %.1f, attributes %.1f, temporary_write %.1f, move %.1f, "
              "move_write_through %.1f, rename_by_handle %.1f\n",
              best(probes), best(failedCreates), best(attributes), best(temporaries), best(moves), best(movesWrittenThrough),
              best(renamesByHandle));
  std::printf("peak_working_set_mib %.1f\n", memory.PeakWorkingSetSize / 1048576.0);
  std::printf("peak_private_mib %.1f\n", memory.PeakPagefileUsage / 1048576.0);
  return 0;
}
