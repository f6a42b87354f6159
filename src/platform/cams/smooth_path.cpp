/*
 * Turns a path position into a point or a tangent on the curve. Both evaluators go through
 * Segment, which has StandardizePos wrap or clamp the position, then picks four neighbouring
 * waypoints and the fraction t between the middle two. The setters drop the kept answer because
 * EvaluatePosition compares position and transform, not the shape.
 */
#include "platform/cams/smooth_path.h"

#include <cmath>
#include <utility>

#include "platform/engine/game_object.h"

namespace cams {

void SmoothPath::SetWaypoints(std::vector<engine::Vector3> points) {
  waypoints_ = std::move(points);
  last_.valid = false;
}

void SmoothPath::SetLooped(bool value) {
  looped_ = value;
  last_.valid = false;
}

float SmoothPath::MaxPos() const {
  const int n = static_cast<int>(waypoints_.size());
  if (n <= 1) return 0;
  return static_cast<float>(looped_ ? n : n - 1);
}

float SmoothPath::StandardizePos(float pos) const {
  const float max = MaxPos();
  if (max <= 0 || !std::isfinite(pos)) return 0;
  if (looped_) {
    float wrapped = std::fmod(pos, max);
    if (wrapped < 0) wrapped += max;
    // For a tiny negative remainder, adding max can round to max itself: -1e-9 on a loop of 4
    // gives 4, outside [0, 4), so it becomes 0.
    return wrapped >= max ? 0 : wrapped;
  }
  return pos < 0 ? 0 : pos > max ? max : pos;
}

// Needs at least two waypoints; the callers handle fewer themselves. On an open path of four,
// position 3 gives i = 2 and t = 1, with waypoints 1, 2, 3, 3 as control points: a missing
// neighbour is replaced by the end point.
void SmoothPath::Segment(float pos, engine::Vector3 (&p)[4], float& t) const {
  const int n = static_cast<int>(waypoints_.size());
  const float s = StandardizePos(pos);
  int i = static_cast<int>(std::floor(s));
  if (!looped_ && i >= n - 1) i = n - 2;  // the end of an open path is the last segment at t = 1
  t = s - static_cast<float>(i);
  if (looped_) {
    // s is wrapped into [0, n): i - 1 is at least -1, and each next point steps one on, wrapping.
    int k = i == 0 ? n - 1 : i - 1;
    for (int j = 0; j < 4; ++j) {
      p[j] = waypoints_[static_cast<std::size_t>(k)];
      k = k + 1 == n ? 0 : k + 1;
    }
    return;
  }
  for (int j = 0; j < 4; ++j) {
    const int k = i - 1 + j;
    p[j] = waypoints_[static_cast<std::size_t>(k < 0 ? 0 : k >= n ? n - 1 : k)];
  }
}

engine::Vector3 SmoothPath::EvaluateLocalPosition(float pos) const {
  if (waypoints_.empty()) return {};
  if (waypoints_.size() == 1) return waypoints_.front();
  engine::Vector3 p[4];
  float t = 0;
  Segment(pos, p, t);
  const float t2 = t * t, t3 = t2 * t;
  return 0.5f * (2.0f * p[1] + (p[2] - p[0]) * t + (2.0f * p[0] - 5.0f * p[1] + 4.0f * p[2] - p[3]) * t2 +
                 (3.0f * p[1] - p[0] - 3.0f * p[2] + p[3]) * t3);
}

engine::Vector3 SmoothPath::EvaluateAndKeep(float pos) const {
  const engine::Transform& t = gameObject().transform();
  // Not kept under a parent: only local values are compared, so a moved parent would go unnoticed.
  if (t.parent()) return t.TransformPoint(EvaluateLocalPosition(pos));
  const engine::Vector3 world = t.TransformPoint(EvaluateLocalPosition(pos));
  last_ = {true, pos, t.localPosition, t.localScale, t.localRotation, world};
  return world;
}

engine::Vector3 SmoothPath::EvaluateTangent(float pos) const {
  if (waypoints_.size() < 2) return transform().rotation() * engine::Vector3::Forward();
  engine::Vector3 p[4];
  float t = 0;
  Segment(pos, p, t);
  const engine::Vector3 local =
      0.5f * ((p[2] - p[0]) + 2.0f * (2.0f * p[0] - 5.0f * p[1] + 4.0f * p[2] - p[3]) * t +
              3.0f * (3.0f * p[1] - p[0] - 3.0f * p[2] + p[3]) * (t * t));
  // Subtracting the transformed origin cancels the translation, leaving a direction with rotation
  // and scale applied.
  return transform().TransformPoint(local) - transform().TransformPoint({});
}

}  // namespace cams
