/*
 * Formats the current time into a fixed stack buffer, using the reentrant conversions so that
 * threads share no static calendar struct.
 */
#include "platform/engine/wall_clock_stamp.h"

#include <ctime>

namespace engine {

std::string WallClockStamp(const char* format, ClockZone zone) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  if (zone == ClockZone::Utc)
    gmtime_r(&now, &parts);
  else
    localtime_r(&now, &parts);
  char buffer[64];
  const std::size_t length = std::strftime(buffer, sizeof buffer, format, &parts);
  return std::string(buffer, length);
}

}  // namespace engine
