#pragma once
// Folders that hold a player's data are the player's alone: every folder this creates is made with
// mode 0700 (owner only), whatever the umask. Folders that already exist keep their mode.
#include <filesystem>
#include <system_error>

namespace engine {

// Like std::filesystem::create_directories, but each folder it makes is 0700. Returns the error of
// the first step that failed (empty when the folder exists or was made).
std::error_code CreatePrivateDirectories(const std::filesystem::path& folder);

}  // namespace engine
