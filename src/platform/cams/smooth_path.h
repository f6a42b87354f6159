#pragma once
// A dolly track: a smooth curve through waypoints (Catmull-Rom, so it passes through every one),
// in the path object's local space. A path position is in waypoint-index units: 0 is the first
// waypoint, 1 the second, and so on.
//   looped  the curve closes from the last waypoint back to the first; positions wrap into
//           [0, waypoint count)
//   open    positions clamp into [0, waypoint count − 1]
// With no waypoints every position is the path object's own position; with one, that waypoint.
//
// The shape is set through SetWaypoints and SetLooped so that EvaluatePosition can keep its last
// answer: a dolly camera standing still asks for the same position every frame. The answer is
// reused while the position, the shape and the path's transform (a root's local values) are the
// ones it was computed from; a path under a parent is evaluated afresh each time.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"

namespace cams {

class SmoothPath : public engine::Behaviour<SmoothPath> {
 public:
  // Local to the path's transform.
  const std::vector<engine::Vector3>& Waypoints() const { return waypoints_; }
  void SetWaypoints(std::vector<engine::Vector3> points);
  bool Looped() const { return looped_; }
  void SetLooped(bool value);

  float MinPos() const { return 0; }
  float MaxPos() const;
  // The position the curve is evaluated at: wrapped (looped) or clamped (open).
  float StandardizePos(float pos) const;
  engine::Vector3 EvaluateLocalPosition(float pos) const;
  // World position and world tangent (direction of travel for growing positions; not normalised).
  // Inline, as the dolly of a standing camera asks for the last answer every frame.
  engine::Vector3 EvaluatePosition(float pos) const {
    const engine::Transform& t = gameObject().transform();
    if (last_.valid && last_.pos == pos && !t.parent() && last_.localPosition == t.localPosition &&
        last_.localRotation == t.localRotation && last_.localScale == t.localScale)
      return last_.world;
    return EvaluateAndKeep(pos);
  }
  engine::Vector3 EvaluateTangent(float pos) const;

 private:
  engine::Vector3 EvaluateAndKeep(float pos) const;
  // The segment's four control points and the parameter within it.
  void Segment(float pos, engine::Vector3 (&p)[4], float& t) const;

  std::vector<engine::Vector3> waypoints_;
  bool looped_ = false;
  // EvaluatePosition's last answer and what it was computed from; valid only when set.
  struct LastEvaluation {
    bool valid = false;
    float pos = 0;
    engine::Vector3 localPosition, localScale;
    engine::Quaternion localRotation;
    engine::Vector3 world;
  };
  mutable LastEvaluation last_;
};

}  // namespace cams
