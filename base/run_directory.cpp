#include "run_directory.h"

std::string DirectoryOfPath(std::string_view path, LeadByteTest isLeadByte) {
  size_t separator = std::string_view::npos;
  for (size_t i = 0; i < path.size();) {
    const auto byte = static_cast<unsigned char>(path[i]);
    // A lead byte in the last place has lost its second byte; it is then a character of its own.
    if (isLeadByte(byte) && path.size() - i > 1) {
      i += 2;
      continue;
    }
    if (byte == '\\') separator = i;
    ++i;
  }
  if (separator == std::string_view::npos) return std::string();
  return std::string(path.substr(0, separator));
}
