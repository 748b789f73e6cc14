#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <utility>

#include "file_path_win.h"
#include "fs_redirection_win.h"
#include "icons_win.h"
#include "read_at_win.h"

namespace {

// The resource types as the W functions take them: the RT_ constants follow the UNICODE switch, which this
// program leaves off so that every call names its encoding.
LPCWSTR WideType(LPCSTR type) { return MAKEINTRESOURCEW(LOWORD(reinterpret_cast<ULONG_PTR>(type))); }

// Read from its start, whatever the file pointer was left at.
class FileSource : public ByteSource {
 public:
  explicit FileSource(HANDLE file) : file_(file) {}

  uint64_t Size() override { return SizeOfOpenFile(file_); }
  bool Seek(uint32_t offset) override {
    position_ = offset;
    return true;
  }
  bool Read(uint8_t* into, uint32_t count) override {
    if (!ReadAt(file_, position_, into, count)) return false;
    position_ += count;
    return true;
  }

 private:
  HANDLE file_;
  uint64_t position_ = 0;
};

uintptr_t PageSize() {
  static const uintptr_t size = [] {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    return static_cast<uintptr_t>(system.dwPageSize);
  }();
  return size;
}

// A module loaded as data is a view of its file, and LockResource points into that view. A damaged module
// can name resource data beyond the end of its file: past the view that would crash, and inside the last
// page it would read zeros and make a broken icon. So every range is checked against the view and the file.
bool ViewContains(HMODULE module, uint64_t fileSize, const void* data, DWORD size) {
  const uintptr_t base = reinterpret_cast<uintptr_t>(module) & ~uintptr_t(3);
  if (!data) return false;
  uintptr_t at = reinterpret_cast<uintptr_t>(data);
  if (at < base || size > UINTPTR_MAX - at) return false;
  const uintptr_t end = at + size;
  const DWORD readable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                         PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  do {
    MEMORY_BASIC_INFORMATION info;
    if (!VirtualQuery(reinterpret_cast<const void*>(at), &info, sizeof info)) return false;
    if (reinterpret_cast<uintptr_t>(info.AllocationBase) != base || info.State != MEM_COMMIT ||
        !(info.Protect & readable) || (info.Protect & PAGE_GUARD))
      return false;
    // In a flat view of the file the distance from the base is the file offset, and only the view's last
    // page reaches past the end of the file: there the file's own size decides.
    const uintptr_t regionEnd = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
    if (info.Type == MEM_MAPPED && end > regionEnd - std::min<uintptr_t>(PageSize(), regionEnd) &&
        end - base > fileSize)
      return false;
    at = regionEnd;
  } while (at < end);
  return true;
}

struct ResourceBytes {
  const uint8_t* data = nullptr;
  DWORD size = 0;
};

std::optional<ResourceBytes> FindResourceBytes(HMODULE module, uint64_t fileSize, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(module, name, type);
  if (!found) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return std::nullopt;
  ResourceBytes bytes;
  bytes.data = static_cast<const uint8_t*>(LockResource(loaded));
  bytes.size = SizeofResource(module, found);
  if (!ViewContains(module, fileSize, bytes.data, bytes.size)) return std::nullopt;
  return bytes;
}

BOOL CALLBACK OnIconGroup(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  auto& groups = *reinterpret_cast<std::vector<std::variant<WORD, std::wstring>>*>(param);
  try {
    // The platform's text is valid only during the enumeration.
    if (IS_INTRESOURCE(name)) {
      groups.emplace_back(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
    } else {
      groups.emplace_back(std::wstring(name));
    }
  } catch (const std::bad_alloc&) {
    return FALSE;  // no exception may cross back into the platform; the count is then not trusted
  }
  return TRUE;
}

// The whole file when it is an NE image: its headers are read first, so that a large file of another kind
// is never read whole. None for a file larger than kMaxNeFileBytes, or one that cannot be read to the end.
std::optional<std::vector<uint8_t>> ReadNeFile(HANDLE file) {
  const uint64_t size = SizeOfOpenFile(file);
  uint8_t header[kMzHeaderSize];
  uint8_t signature[2];
  if (size < sizeof header || size > kMaxNeFileBytes || !ReadAt(file, 0, header, sizeof header)) return std::nullopt;
  const auto newHeader = NewHeaderOffset(header, sizeof header);
  if (!newHeader || *newHeader > size - sizeof signature || !ReadAt(file, *newHeader, signature, sizeof signature) ||
      !IsNeSignature(signature, sizeof signature))
    return std::nullopt;
  try {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!ReadAt(file, 0, bytes.data(), static_cast<DWORD>(bytes.size()))) return std::nullopt;
    return bytes;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// The source opened for reading, when it is a file on a disk. A pipe, a console or a serial port could keep a
// read waiting for ever and the window with it, so nothing else is opened, let alone read.
UniqueFile OpenDiskFile(const std::wstring& path) {
  if (path.empty() || NamesDevice(path)) return UniqueFile();
  // Others may go on reading it meanwhile; a writer would change it under us.
  UniqueFile file(CreateFileW(FileSystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file && GetFileType(file.get()) != FILE_TYPE_DISK) file.Reset();
  return file;
}

// A file on a disk that is there but could not be opened: held by another program that shares no reading, or
// one this user may not read. A missing name, a folder or a device is no such file.
bool IsUnopenableFile(const std::wstring& path) {
  if (path.empty() || NamesDevice(path)) return false;
  const DWORD attributes = GetFileAttributesW(FileSystemPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<IconSet> ReadIconFileFrom(HANDLE file) {
  FileSource source(file);
  return ReadIconFileFrom(source);
}

// The folder a full path lies in, and its file name: C:\Windows\System32 and x.dll.
std::pair<std::wstring, std::wstring> SplitFolder(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {std::wstring(), path};
  return {path.substr(0, slash), path.substr(slash + 1)};
}

// Compared as the file system compares names: ordinal, without regard to case. A comparison for people would
// pass over characters it deems ignorable, and take C:\Windows\Sys<soft hyphen>tem32 for System32.
bool SameFolder(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

std::wstring LongFullPath(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, &full[0], nullptr);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  full.resize(length);
  if (full.compare(0, 4, L"\\\\?\\") == 0) full.erase(0, 4);  // the folders are named without it
  // An 8.3 name (C:\WINDOWS\SYSTEM32\IMAGER~1.DLL) is made long: the moved file is named after the long one.
  std::wstring longForm(MAX_PATH, L'\0');
  length = GetLongPathNameW(full.c_str(), &longForm[0], MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return full;
  longForm.resize(length);
  return longForm;
}

// Since Windows 10 1903 many system modules keep their icons in %windir%\SystemResources\<file name>.mun and
// hold no icon group themselves. For a module that lies in the Windows folder or one of its system folders,
// the path of that file, when it exists; otherwise the empty text. Paths of the Windows folder are short.
std::wstring MovedIconsOf(const std::wstring& path) {
  const std::wstring full = LongFullPath(path);
  if (full.empty()) return std::wstring();
  const auto [folder, name] = SplitFolder(full);
  if (name.empty()) return std::wstring();
  wchar_t windows[2][MAX_PATH] = {};
  const UINT lengths[2] = {GetWindowsDirectoryW(windows[0], MAX_PATH),
                           GetSystemWindowsDirectoryW(windows[1], MAX_PATH)};
  bool inWindows = false;
  for (int i = 0; i < 2 && !inWindows; ++i) {
    if (lengths[i] == 0 || lengths[i] >= MAX_PATH) continue;
    std::wstring windowsFolder(windows[i], lengths[i]);
    if (windowsFolder.back() == L'\\') windowsFolder.pop_back();
    for (const wchar_t* system : {L"", L"\\System32", L"\\SysWOW64", L"\\Sysnative"}) {
      if (SameFolder(folder, windowsFolder + system)) inWindows = true;
    }
  }
  if (!inWindows || lengths[1] == 0 || lengths[1] >= MAX_PATH) return std::wstring();
  std::wstring moved(windows[1], lengths[1]);
  if (moved.back() != L'\\') moved += L'\\';
  moved += L"SystemResources\\" + name + L".mun";
  const DWORD attributes = GetFileAttributesW(moved.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) ? moved : std::wstring();
}

// An icon file read whole. A file that does not start with an icon file's header (a PNG image or a cursor under
// an icon file's name) holds no icon, which an empty set tells; one whose header holds but whose directory or
// images cannot be read is unreadable.
std::optional<IconSet> ReadIconFileContent(HANDLE file) {
  uint8_t header[kIconFileHeaderSize] = {};
  if (SizeOfOpenFile(file) < sizeof header) return IconSet{};
  if (!ReadAt(file, 0, header, sizeof header)) return std::nullopt;
  if (!IsIconFileHeader(header, sizeof header)) return IconSet{};
  return ReadIconFileFrom(file);
}

}  // namespace

std::optional<IconSet> ReadIconFile(const std::wstring& path) {
  // The file the user named, not the one a 32-bit program is shown under that name.
  const FileSystemRedirectionOff redirectionOff;
  UniqueFile file = OpenDiskFile(redirectionOff.NativePath(path));
  if (!file) return std::nullopt;
  return ReadIconFileFrom(file.get());
}

IconSource::IconSource(const std::wstring& given) {
  kind_ = given.empty() ? SourceKind::None : SourceKindOf(given.c_str());
  // An icon file counts as one icon, whether or not it can be read.
  iconFileCounted_ = kind_ == SourceKind::IconFile;
  // The file the user named, not the one a 32-bit program is shown under that name: opened and loaded as data
  // with redirection off. Nothing here loads a library for its code.
  const FileSystemRedirectionOff redirectionOff;
  // Made whole first: the loader takes a bare or relative name for a module to look for (one already loaded of
  // that name, or one in the system folder), not for the file opened here.
  const std::wstring whole = AbsolutePath(given);
  const std::wstring path = redirectionOff.NativePath(whole.empty() ? given : whole);
  UniqueFile file = OpenDiskFile(path);
  if (!file) {
    unopenable_ = IsUnopenableFile(path);
    return;
  }
  opened_ = true;
  if (kind_ == SourceKind::None) {
    // An ending that names no kind: the first bytes decide.
    uint8_t first[kKindSniffSize] = {};
    const DWORD have = static_cast<DWORD>(std::min<uint64_t>(SizeOfOpenFile(file.get()), sizeof first));
    if (have > 0 && ReadAt(file.get(), 0, first, have)) kind_ = SourceKindOfContent(first, have);
    iconFileCounted_ = kind_ == SourceKind::IconFile;
  }
  switch (kind_) {
    case SourceKind::IconFile:
      // Read whole now: the file may also be the output, and is then closed before it is written.
      iconFile_ = ReadIconFileContent(file.get());
      break;
    case SourceKind::Module:
      OpenModule(FileSystemPath(path), file.get());
      if (module_ && groups_.empty()) OpenMovedIcons(path);
      break;
    case SourceKind::None:
      break;
  }
}

void IconSource::OpenModule(const std::wstring& path, HANDLE file) {
  // The loader takes a name's last dot for "no ending" and drops it, even in the \\?\ form, and trailing spaces
  // go the same way: it would load the file without them. Such a name is loaded only through its short form,
  // which names that one file.
  const bool endsInDotOrSpace = !path.empty() && (path.back() == L'.' || path.back() == L' ');
  if (!endsInDotOrSpace) module_.Reset(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!module_ && (endsInDotOrSpace || path.size() >= MAX_PATH)) {
    // The loader may refuse a long path even in its \\?\ form; the short form names the same file.
    const std::wstring shortForm = ShortFormOf(path);
    if (!shortForm.empty() && shortForm.back() != L'.' && shortForm.back() != L' ') module_.Reset(LoadLibraryExW(shortForm.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  }
  if (module_) {
    moduleFileSize_ = SizeOfOpenFile(file);
    if (!EnumResourceNamesW(module_.get(), WideType(RT_GROUP_ICON), OnIconGroup,
                            reinterpret_cast<LONG_PTR>(&groups_)))
      groups_.clear();  // also the answer for a module without icon groups
    return;
  }
  // The loader refuses 16-bit NE modules; those are read through their own resource table instead.
  auto bytes = ReadNeFile(file);
  if (!bytes) return;
  try {
    ne_.emplace();
    ne_->bytes = std::move(*bytes);
    auto resources = ReadNeIconResources(ne_->bytes.data(), ne_->bytes.size());
    if (resources) {
      ne_->resources = std::move(*resources);
    } else {
      ne_.reset();
    }
  } catch (const std::bad_alloc&) {
    ne_.reset();
  }
}

// A system module without icon groups of its own: its icons are read from the file they were moved to.
void IconSource::OpenMovedIcons(const std::wstring& path) {
  const std::wstring moved = MovedIconsOf(path);
  if (moved.empty()) return;
  UniqueFile file = OpenDiskFile(moved);
  if (!file) return;
  module_.Reset();
  OpenModule(FileSystemPath(moved), file.get());
}

int IconSource::GroupCount() const {
  if (iconFileCounted_) return 1;
  if (ne_) return ne_->resources.groups.size() > INT_MAX ? INT_MAX : static_cast<int>(ne_->resources.groups.size());
  return groups_.size() > INT_MAX ? INT_MAX : static_cast<int>(groups_.size());
}

std::optional<IconSet> IconSource::ReadGroup(int number) const {
  if (number < 1 || number > GroupCount()) return std::nullopt;
  const size_t index = static_cast<size_t>(number) - 1;
  if (iconFileCounted_) return iconFile_;
  if (ne_) {
    return ReadNeIconGroup(ne_->bytes.data(), ne_->bytes.size(), ne_->resources, ne_->resources.groups[index]);
  }
  return ReadModuleGroup(groups_[index]);
}

std::optional<IconSet> IconSource::ReadModuleGroup(const GroupName& name) const {
  const auto* id = std::get_if<WORD>(&name);
  const LPCWSTR resourceName = id ? MAKEINTRESOURCEW(*id) : std::get<std::wstring>(name).c_str();
  const auto group = FindResourceBytes(module_.get(), moduleFileSize_, resourceName, WideType(RT_GROUP_ICON));
  if (!group) return std::nullopt;
  const auto ids = ParseGroupDirectory(group->data, group->size);
  if (!ids) return std::nullopt;
  try {
    IconSet set;
    set.images.reserve(ids->size());
    uint64_t total = 0;
    for (uint16_t imageId : *ids) {
      // The image's size comes from the resource itself, not from the group entry, which may disagree.
      const auto image = FindResourceBytes(module_.get(), moduleFileSize_, MAKEINTRESOURCEW(imageId), WideType(RT_ICON));
      if (!image || !AppendImageCopy(set, total, image->data, image->size)) return std::nullopt;
    }
    return set;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}
