/*
 * Parses the placement list in one forward pass: each spot is cut at the next comma, read as two
 * numbers around a colon, and range-checked. Spots gather in a local list, and the caller's vector
 * grows only once the whole text has passed.
 */
#include "platform/racing/traffic_placement.h"

#include <charconv>
#include <cmath>
#include <string>

namespace racing {
namespace {

// from_chars reads "nan" and "inf" (and values beyond a float as errors); both are refused here.
bool ReadNumber(const char*& p, const char* end, float& value) {
  const auto [after, error] = std::from_chars(p, end, value);
  // from_chars skips no leading space and takes no plus sign, so "0: 300" is refused.
  if (error != std::errc() || after == p || !std::isfinite(value)) return false;
  p = after;
  return true;
}

}  // namespace

engine::MaybeProblem ParseTrafficPlacement(std::string_view text, std::vector<PlacedSpot>& out) {
  constexpr const char* kForm = " (a list of x:z spots in metres, e.g. 0:300,3.4:450)";
  if (text.empty()) return engine::Problem{std::string("is empty") + kForm};
  std::vector<PlacedSpot> spots;
  const char* p = text.data();
  const char* const end = p + text.size();
  for (;;) {
    const char* const spotStart = p;
    const char* spotEnd = p;
    while (spotEnd < end && *spotEnd != ',') ++spotEnd;
    const std::string spot(spotStart, spotEnd);
    if (spot.empty()) return engine::Problem{std::string("has an empty spot between two commas") + kForm};
    PlacedSpot s{};
    // The end test comes before the dereference, so a spot without a colon is not read past its
    // end. The last test refuses leftovers: "3.4:450m" stops at the m.
    if (!ReadNumber(p, spotEnd, s.x) || p == spotEnd || *p++ != ':' || !ReadNumber(p, spotEnd, s.z) || p != spotEnd)
      return engine::Problem{"has \"" + spot + "\", which is not x:z with two finite numbers" + kForm};
    if (std::fabs(s.x) > kPlacementMaxAcross || s.z < kPlacementMinAlong || s.z > kPlacementMaxAlong)
      return engine::Problem{"has \"" + spot + "\", outside the road: x must be within ±100 m and z between -1000 and 100000 m"};
    spots.push_back(s);
    if (spotEnd == end) break;
    p = spotEnd + 1;
    // Without this, "0:300," would go round again and be reported as an empty spot between two
    // commas.
    if (p == end) return engine::Problem{std::string("ends with a comma") + kForm};
  }
  out.insert(out.end(), spots.begin(), spots.end());
  return std::nullopt;
}

}  // namespace racing
