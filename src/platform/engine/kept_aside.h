#pragma once
// Names for damaged files kept for inspection: "<file>.damaged-<UTC time>", with "-2", "-3", … when
// that is taken (by the file itself or by its "-wal"/"-shm" companions), so a kept copy is never
// overwritten by a later one, within a second or across runs.
#include <filesystem>

namespace engine {

std::filesystem::path UnusedKeptAsideName(const std::filesystem::path& file);

}  // namespace engine
