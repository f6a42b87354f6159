#pragma once
// What the vehicle controller's highway helpers read of the scene's road: how far the road reaches
// either side of x = 0. The game's road implements it; the controller looks it up when it starts.
namespace racing {

class RoadBounds {
 public:
  virtual ~RoadBounds() = default;
  virtual float RoadWidth() const = 0;
};

}  // namespace racing
