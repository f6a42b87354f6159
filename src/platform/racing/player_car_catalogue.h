#pragma once
// The player car catalogue: the cars the player can own and drive, in a fixed order. A car's
// position here is its car index everywhere ("SelectedPlayerCarIndex" included), so entries are
// only ever appended. One catalogue per engine, filled once by the build before the first scene.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace racing {

// The stored key of the selected car index; the game's key catalogue names the same text (a
// menu test checks they match).
inline constexpr char kSelectedPlayerCarIndexKey[] = "SelectedPlayerCarIndex";

struct PlayerCar {
  // The car's template (an engine prefab): a VehicleController, a ModApplier and a renderer. The
  // garage and the highway copy it; its name is the base of every per-car key of the copies.
  engine::Ref<engine::GameObject> playerCar;
  float maxSpeed = 0;  // km/h
  float handling = 0;  // steering response, 0..1
  float braking = 0;   // brake strength, 0..1
  bool unlocked = false;  // owned from the start whatever its price
  int price = 0;          // coins; 0 or less is free
};

class PlayerCarCatalogue {
 public:
  explicit PlayerCarCatalogue(engine::Engine&) {}
  PlayerCarCatalogue(const PlayerCarCatalogue&) = delete;
  PlayerCarCatalogue& operator=(const PlayerCarCatalogue&) = delete;

  // The catalogue of the current engine.
  static PlayerCarCatalogue& Instance();

  std::vector<PlayerCar> playerCars;
};

}  // namespace racing
