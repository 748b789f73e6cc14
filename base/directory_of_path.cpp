/*
 * Cuts a path at its last backslash, dropping the backslash itself.
 */
#include "directory_of_path.h"

std::wstring DirectoryOfPath(std::wstring_view path) {
  const size_t separator = path.rfind(L'\\');
  return separator == std::wstring_view::npos ? std::wstring() : std::wstring(path.substr(0, separator));
}
