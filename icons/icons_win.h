// Reading icons out of icon files and modules, and writing icon files, through the Win32 file and resource calls.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "icon_format.h"
#include "ne_resources.h"
#include "unique_handle.h"

// Reads a whole icon file, when it is a file on a disk; others may read it meanwhile.
std::optional<IconSet> ReadIconFile(const std::wstring& path);

// Writes the set as an icon file in one write. The file takes the name only when every byte was written;
// otherwise whatever had that name before is left as it was. True when the file was written.
bool WriteIconFile(const IconSet& set, const std::wstring& path);

// A source opened once, for as many numbers as a click asks for: an icon file read whole, a module loaded as
// data with its icon groups listed, or a 16-bit module (which the loader refuses) read whole.
class IconSource {
 public:
  // The kind comes from the path's last three letters or, where they name none, from the file's first bytes.
  // Only files on a disk are read; a source of no kind, or one that cannot be opened, holds no group.
  // The path names the file everyone else sees under it, also where a 32-bit program is shown another (System32
  // on a 64-bit system). A system module without icon groups is read from %windir%\SystemResources\<name>.mun.
  explicit IconSource(const std::wstring& path);
  IconSource(const IconSource&) = delete;
  IconSource& operator=(const IconSource&) = delete;

  // The icon groups the source holds: 1 for an icon file (also one that cannot be read), 0 when it holds none.
  int GroupCount() const;
  // Whether there was a file on a disk to read: a missing icon file still counts one group, but holds no icon.
  bool Opened() const { return opened_; }
  // Whether a file is there that could not be opened (another program holds it without sharing reading, or
  // this user may not read it): an icon source that cannot be read, not one without icons.
  bool Unopenable() const { return unopenable_; }
  // Group number (counted from 1), or none when it is beyond the groups or cannot be read. A file under an icon
  // file's ending that does not start as one gives an empty set: it holds no icon.
  std::optional<IconSet> ReadGroup(int number) const;

 private:
  using GroupName = std::variant<WORD, std::wstring>;
  struct NeModule {
    std::vector<uint8_t> bytes;  // the resources' names point into these
    NeIconResources resources;
  };

  void OpenModule(const std::wstring& path, HANDLE file);
  void OpenMovedIcons(const std::wstring& path);
  std::optional<IconSet> ReadModuleGroup(const GroupName& name) const;

  SourceKind kind_ = SourceKind::None;
  bool opened_ = false;
  bool unopenable_ = false;
  std::optional<IconSet> iconFile_;  // an icon file, read whole when opened; empty when it is none
  bool iconFileCounted_ = false;
  UniqueModule module_;
  uint64_t moduleFileSize_ = 0;
  std::vector<GroupName> groups_;  // a module's icon groups, in the platform's enumeration order
  std::optional<NeModule> ne_;
};

enum class ExtractWrite {
  Nothing,      // no such icon: no kind, not loadable, no groups, a number beyond the last group, or an icon
                // without images
  Unreadable,   // the icon exists but its bytes could not be read
  Written,
  WriteFailed,  // the output could not be created or written
};

// Saves group number of an opened source as the icon file output.
ExtractWrite SaveIconGroup(const IconSource& source, int number, const std::wstring& output);

struct ExtractOutcome {
  int groupCount = 0;  // what ExtractIconToFile returns
  ExtractWrite write = ExtractWrite::Nothing;
};

// Saves icon number (counted from 1; below 1 counts as 1) of source to output, opening the source for this one
// call; written only when the output's path ends in "ico". Paths are in the ANSI code page.
ExtractOutcome ExtractOneIcon(const char* source, int mode, const char* output, int number);

// The same, told only by the number of icon groups of the source (1 for an icon file),
// or 0 when the number is beyond them or the source holds none.
int ExtractIconToFile(const char* source, int mode, const char* output, int number);
