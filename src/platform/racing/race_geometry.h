#pragma once
// Where two cars meet, on the road's plane (x across, z along). A footprint is a car's rectangle:
// its centre and its half extents. Edges that touch count as meeting (a crash), so a gap of exactly
// 0 is never a near miss.
#include <algorithm>
#include <cmath>

namespace racing {

struct Footprint {
  float x = 0, z = 0;
  float halfWidth = 0, halfLength = 0;
};

inline bool Overlaps(const Footprint& a, const Footprint& b) {
  return std::abs(a.x - b.x) <= a.halfWidth + b.halfWidth && std::abs(a.z - b.z) <= a.halfLength + b.halfLength;
}

// The air between the two cars' sides (negative when they overlap across the road).
inline float SideGap(const Footprint& a, const Footprint& b) {
  return std::abs(a.x - b.x) - (a.halfWidth + b.halfWidth);
}

// A near miss: the traffic car was ahead of the player's centre last frame and is level or behind
// now, the cars never met, the side gap is above 0 and at most maxGap, and the player is at least
// minimumSpeed (any unit, the caller's).
inline bool IsNearMiss(const Footprint& player, const Footprint& car, bool wasAhead, float maxGap, float speed,
                       float minimumSpeed) {
  if (!wasAhead || car.z > player.z || speed < minimumSpeed) return false;
  const float gap = SideGap(player, car);
  return gap > 0 && gap <= maxGap;
}

}  // namespace racing
