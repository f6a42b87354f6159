#pragma once
// The test placement of highway traffic: the setting "trafficPlacement", "x:z,x:z…" in metres, one
// standing car at each spot (empty: random traffic). Read in one place, so the settings check at
// start and the traffic spawner agree on what a valid list is.
#include <string_view>
#include <vector>

#include "platform/engine/problem.h"

namespace racing {

struct PlacedSpot {
  float x, z;
};

// How far a spot may lie from the road's centre line (across) and from the start (along): far more
// than any highway needs, and small enough that every position stays exact in a float.
constexpr float kPlacementMaxAcross = 100.0f;
constexpr float kPlacementMinAlong = -1000.0f;
constexpr float kPlacementMaxAlong = 100000.0f;

// Appends the spots of text to out. A problem (out unchanged) for anything but a non-empty list of
// finite x:z pairs inside the limits above, joined by single commas; it names the first bad spot.
engine::MaybeProblem ParseTrafficPlacement(std::string_view text, std::vector<PlacedSpot>& out);

}  // namespace racing
