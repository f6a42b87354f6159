#include "platform/engine/kept_aside.h"

#include <string>
#include <system_error>

#include "platform/engine/wall_clock_stamp.h"

namespace engine {
namespace {

bool Taken(const std::filesystem::path& p) {
  // An error other than "not found" (type none) counts as free: the rename then fails and says why.
  std::error_code ec;
  const std::filesystem::file_type type = std::filesystem::symlink_status(p, ec).type();
  return type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none;
}

bool TakenWithCompanions(const std::filesystem::path& p) {
  return Taken(p) || Taken(p.string() + "-wal") || Taken(p.string() + "-shm");
}

}  // namespace

std::filesystem::path UnusedKeptAsideName(const std::filesystem::path& file) {
  const std::string stem = file.string() + ".damaged-" + WallClockStamp("%Y%m%dT%H%M%SZ", ClockZone::Utc);
  std::filesystem::path aside = stem;
  for (int n = 2; TakenWithCompanions(aside); ++n) aside = stem + "-" + std::to_string(n);
  return aside;
}

}  // namespace engine
