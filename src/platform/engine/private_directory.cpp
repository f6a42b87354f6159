/*
 * Creates missing folders from the outermost inwards by recursing on the parent first.
 */
#include "platform/engine/private_directory.h"

#include <sys/stat.h>

#include <cerrno>

namespace engine {

std::error_code CreatePrivateDirectories(const std::filesystem::path& folder) {
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return {};
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    if (std::error_code parent = CreatePrivateDirectories(folder.parent_path())) return parent;
  }
  // EEXIST can mean that another process made the folder meanwhile or that a file has its name;
  // the next check tells them apart.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
  if (!std::filesystem::is_directory(folder, ec)) return std::make_error_code(std::errc::not_a_directory);
  return {};
}

}  // namespace engine
