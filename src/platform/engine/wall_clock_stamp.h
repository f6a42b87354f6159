#pragma once
// The wall-clock time now as text, for names that say when a file was made (screenshots, damaged
// files kept aside).
#include <string>

namespace engine {

enum class ClockZone { Utc, Local };

// Now, written by strftime's format in the given zone; the result is cut at 63 characters.
std::string WallClockStamp(const char* format, ClockZone zone);

}  // namespace engine
