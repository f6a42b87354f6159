#pragma once
// Replaces a small file so that it holds either its old or its new content after a crash or power
// loss, never a mix: write a temporary beside it (named per process and call), flush it to disk, rename it over the file, then
// flush the folder entry. Used for the per-installation files (device identifier, push token,
// the sandbox store's open transactions).
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Creates missing folders. Returns empty text on success, else "<step> failed: <reason>" (steps:
// "creating the folder", "open", "write", "fsync", "close", "rename"); the temporary is removed.
std::string WriteFileDurably(const std::filesystem::path& file, std::string_view data);

}  // namespace engine
