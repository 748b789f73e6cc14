// Icon resources of 16-bit NE modules (old icon libraries and programs), read from their bytes. No platform calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "icon_format.h"

// Largest file taken into memory to read its resource table. No 16-bit module comes near it.
constexpr uint64_t kMaxNeFileBytes = 256u * 1024 * 1024;

// One entry of the resource table. Offset and length are in bytes (the table's alignment units shifted),
// not yet checked against the file.
struct NeResource {
  bool named = false;
  uint16_t id = 0;        // when not named: the integer identifier, without the table's 0x8000 flag
  std::string_view name;  // when named: the name as stored, a view into the module's bytes
  uint64_t offset = 0;
  uint64_t length = 0;
};

struct NeIconResources {
  std::vector<NeResource> groups;  // RT_GROUP_ICON, in the order the platform enumerates a module's groups
  std::vector<NeResource> icons;   // RT_ICON named by number, ordered by identifier
  uint64_t alignment = 1;          // bytes per alignment unit
};

// The bytes of an MZ header that tell where its new header starts.
constexpr size_t kMzHeaderSize = 64;

// Where the new header of an image starts, read from the first bytes of its file (at least kMzHeaderSize of
// them): none unless they start with "MZ".
std::optional<uint32_t> NewHeaderOffset(const uint8_t* data, size_t size);

// True when two bytes are the signature of an NE header.
bool IsNeSignature(const uint8_t* data, size_t size);

// True when the bytes start with an "MZ" header whose new-header offset points to an "NE" signature.
bool IsNeImage(const uint8_t* data, size_t size);

// The icon groups and images of an NE image. None when the bytes are not an NE image, or when its resource
// table (type records, entries and group names) does not lie wholly within them.
std::optional<NeIconResources> ReadNeIconResources(const uint8_t* data, size_t size);

// Reads one group: its directory, then every image it lists, found by identifier. None when the directory
// or any image is missing or lies outside the bytes.
std::optional<IconSet> ReadNeIconGroup(const uint8_t* data, size_t size, const NeIconResources& resources,
                                       const NeResource& group);
