// Builds 16-bit NE icon libraries byte by byte, from icons the caller makes, for the tests and the benchmark.
// Independent of the code under test: it only writes the layout, it never reads one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "icon_builders.h"

struct NeIcon {
  uint16_t id = 0;  // below 0x8000
  Bytes image;
};

struct NeGroup {
  std::string name;  // named by this text when not empty, otherwise by id
  uint16_t id = 0;
  std::vector<uint16_t> iconIds;   // the RT_ICON images its directory lists; an id may name no icon
  std::optional<Bytes> directory;  // the directory's bytes, when not the one made from iconIds
};

struct NeLibrary {
  std::vector<NeGroup> groups;  // written into the resource table in this order
  std::vector<NeIcon> icons;
  uint16_t alignShift = 4;  // resource offsets and lengths count units of 2^alignShift bytes
};

// A group directory as a resource compiler writes it: each entry takes width, height, colours, planes,
// bit count and byte count from the image it names (zeros for an id that names none).
inline Bytes MakeNeGroupDirectory(const NeLibrary& library, const NeGroup& group) {
  Bytes out;
  PutU16(out, 0);
  PutU16(out, 1);
  PutU16(out, static_cast<uint32_t>(group.iconIds.size()));
  for (uint16_t id : group.iconIds) {
    const Bytes* image = nullptr;
    for (const NeIcon& icon : library.icons)
      if (icon.id == id) image = &icon.image;
    if (image && image->size() >= 16) {
      const uint16_t bitCount = GetU16(*image, 14);
      out.push_back(static_cast<uint8_t>(GetU32(*image, 4)));
      out.push_back(static_cast<uint8_t>(GetU32(*image, 8) / 2));
      out.push_back(static_cast<uint8_t>(bitCount < 8 ? 1u << bitCount : 0));
      out.push_back(0);
      PutU16(out, GetU16(*image, 12));
      PutU16(out, bitCount);
      PutU32(out, static_cast<uint32_t>(image->size()));
    } else {
      out.insert(out.end(), 12, 0);
    }
    PutU16(out, id);
  }
  return out;
}

// The whole module: MZ header, NE header, resource table with the group names after it, the other tables
// a library has (all but empty), then every resource at the next alignment unit, padded to whole units.
// Throws std::length_error when the data cannot be addressed with the given alignment shift.
inline Bytes MakeNeLibrary(const NeLibrary& library) {
  const uint32_t unit = 1u << library.alignShift;
  const size_t kNeAt = 0x40, kTableAt = 0x80;

  // The resources in table order: the groups' directories (type 14), then the images (type 3).
  std::vector<Bytes> groupData;
  for (const NeGroup& group : library.groups)
    groupData.push_back(group.directory ? *group.directory : MakeNeGroupDirectory(library, group));

  Bytes table;
  PutU16(table, library.alignShift);
  const size_t typesSize = 2 + (library.groups.empty() ? 0 : 8 + 12 * library.groups.size()) +
                           (library.icons.empty() ? 0 : 8 + 12 * library.icons.size()) + 2;
  Bytes names;
  std::vector<uint16_t> nameIds;
  for (const NeGroup& group : library.groups) {
    if (group.name.empty()) {
      nameIds.push_back(static_cast<uint16_t>(0x8000 | group.id));
      continue;
    }
    if (group.name.size() > 255) throw std::length_error("NE resource name longer than 255 bytes");
    const size_t at = typesSize + names.size();
    if (at >= 0x8000) throw std::length_error("NE resource names past 32 KiB of the table");
    nameIds.push_back(static_cast<uint16_t>(at));
    names.push_back(static_cast<uint8_t>(group.name.size()));
    names.insert(names.end(), group.name.begin(), group.name.end());
  }
  names.push_back(0);

  const size_t tableEnd = kTableAt + typesSize + names.size();
  Bytes residentNames = {6, 'N', 'E', 'I', 'C', 'O', 'N', 0, 0, 0};  // module name, ordinal 0, end
  const size_t residentAt = tableEnd;
  const size_t importsAt = residentAt + residentNames.size();  // the module reference table is empty
  const size_t entriesAt = importsAt + 1;                      // imported names: one empty name
  const size_t nonResidentAt = entriesAt + 2;                  // entry table: end marker
  Bytes nonResident = {4, 'T', 'e', 's', 't', 0, 0, 0};
  size_t dataAt = nonResidentAt + nonResident.size();

  // Places each resource and writes its table entry; `data` holds the bytes from dataAt on.
  Bytes data;
  auto place = [&](Bytes& entries, const Bytes& bytes, uint16_t id) {
    size_t at = dataAt + data.size();
    at = (at + unit - 1) / unit * unit;
    data.resize(at - dataAt, 0);
    const size_t units = (bytes.size() + unit - 1) / unit;
    if (at / unit > 0xFFFF || units > 0xFFFF) throw std::length_error("NE resource beyond the alignment's reach");
    data.insert(data.end(), bytes.begin(), bytes.end());
    data.resize(data.size() + units * unit - bytes.size(), 0);
    PutU16(entries, static_cast<uint32_t>(at / unit));
    PutU16(entries, static_cast<uint32_t>(units));
    PutU16(entries, 0x1030);  // moveable, shareable, discardable
    PutU16(entries, id);
    PutU32(entries, 0);
  };
  if (!library.groups.empty()) {
    PutU16(table, 0x800E);
    PutU16(table, static_cast<uint32_t>(library.groups.size()));
    PutU32(table, 0);
    for (size_t i = 0; i < library.groups.size(); ++i) place(table, groupData[i], nameIds[i]);
  }
  if (!library.icons.empty()) {
    PutU16(table, 0x8003);
    PutU16(table, static_cast<uint32_t>(library.icons.size()));
    PutU32(table, 0);
    for (const NeIcon& icon : library.icons) place(table, icon.image, static_cast<uint16_t>(0x8000 | icon.id));
  }
  PutU16(table, 0);
  table.insert(table.end(), names.begin(), names.end());

  Bytes out(kNeAt, 0);
  out[0] = 'M';
  out[1] = 'Z';
  out[0x08] = 4;     // header size in paragraphs
  out[0x18] = 0x40;  // relocation table offset: a new-style executable
  out[0x3C] = static_cast<uint8_t>(kNeAt);

  auto relative = [&](size_t at) { return static_cast<uint32_t>(at - kNeAt); };
  Bytes ne = {'N', 'E', 5, 10};
  PutU16(ne, relative(entriesAt));
  PutU16(ne, 2);                              // entry table length
  PutU32(ne, 0);                              // CRC
  PutU16(ne, 0x8000);                         // a library without automatic data
  for (int i = 0; i < 7; ++i) PutU16(ne, 0);  // data segment, heap, stack, CS:IP, SS:SP
  PutU16(ne, 0);                              // segments
  PutU16(ne, 0);                              // module references
  PutU16(ne, static_cast<uint32_t>(nonResident.size()));
  PutU16(ne, relative(kTableAt));  // segment table: empty, where the resource table starts
  PutU16(ne, relative(kTableAt));
  PutU16(ne, relative(residentAt));
  PutU16(ne, relative(importsAt));  // module reference table
  PutU16(ne, relative(importsAt));
  PutU32(ne, static_cast<uint32_t>(nonResidentAt));
  PutU16(ne, 0);                   // movable entry points
  PutU16(ne, library.alignShift);  // segment alignment
  PutU16(ne, 0);                   // resource segments
  ne.push_back(2);                 // for Windows
  ne.push_back(0);
  for (int i = 0; i < 3; ++i) PutU16(ne, 0);
  PutU16(ne, 0x030A);  // expected Windows version 3.10
  if (ne.size() != 64) throw std::logic_error("NE header is 64 bytes");
  out.insert(out.end(), ne.begin(), ne.end());

  out.insert(out.end(), table.begin(), table.end());
  out.insert(out.end(), residentNames.begin(), residentNames.end());
  out.push_back(0);             // imported names
  out.insert(out.end(), 2, 0);  // entry table
  out.insert(out.end(), nonResident.begin(), nonResident.end());
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A large library for the benchmark: groupCount groups of a 16×16 4-bit, a 32×32 8-bit and a 32×32 32-bit
// image. The first third are named by text ("ICON0001" …), the rest by number, written in descending order
// so that the reader must sort them. The alignment shift is the smallest from 4 on that reaches every byte.
// Up to about 640 groups: past that the names would lie beyond the 32 KiB of the table that can point to them.
inline NeLibrary LargeNeLibrary(int groupCount) {
  NeLibrary library;
  uint64_t dataSize = 0;
  uint16_t nextIcon = 1;
  for (int g = 0; g < groupCount; ++g) {
    NeGroup group;
    if (g < groupCount / 3) {
      char name[16];
      std::snprintf(name, sizeof name, "ICON%04d", g + 1);
      group.name = name;
    } else {
      group.id = static_cast<uint16_t>(groupCount - g);
    }
    const int shapes[3][2] = {{16, 4}, {32, 8}, {32, 32}};
    for (const auto& shape : shapes) {
      NeIcon icon;
      icon.id = nextIcon++;
      icon.image = MakeDib(shape[0], shape[0], shape[1], 0, static_cast<uint8_t>(g + shape[1]));
      dataSize += icon.image.size();
      group.iconIds.push_back(icon.id);
      library.icons.push_back(std::move(icon));
    }
    dataSize += 6 + 14 * 3;
    library.groups.push_back(std::move(group));
  }
  const uint64_t resources = library.groups.size() + library.icons.size();
  library.alignShift = 4;
  while ((dataSize + resources * (1u << library.alignShift) + 0x10000) >> library.alignShift > 0xFFFF)
    ++library.alignShift;
  return library;
}

inline Bytes MakeLargeNeLibrary(int groupCount) { return MakeNeLibrary(LargeNeLibrary(groupCount)); }
