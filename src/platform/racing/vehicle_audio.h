#pragma once
// The vehicle-physics package's car sounds. When the car starts, three looping sources are made
// under it through the audio-source factory (positional: full within 10 m, silent beyond 150 m),
// and every frame after the drive they follow the car's controller (s = speed / top speed):
//
//   | source        | clip field  | plays while                            | volume                          | pitch
//   |---------------|-------------|----------------------------------------|---------------------------------|-------------------
//   | "Engine Sound"| engineClip  | the engine runs                        | 0.35 + 0.35 throttle + 0.3 s    | 0.6 + 1.4 s + 0.08 throttle
//   | "Skid Sound"  | tyreClip    | above 20 km/h with a hard brake or turn | the harder of brake and         | 1
//   |               |             |                                        | (|steer| − 0.5) × 2             |
//   | "NOS Sound"   | nitrousClip | boost pressed and the engine runs       | boost                           | 1
//
// The engine's pitch rises with speed alone, so the note climbs steadily as the car gains speed.
// An empty clip field leaves that source out. The levels are worked out again only when what they
// depend on changed (a car standing in the garage keeps them); every frame still puts them on the
// sources, so a source stopped or retuned from outside is set right at once.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/sibling_cache.h"
#include "platform/media/audio_source.h"

namespace racing {

class VehicleController;

class VehicleAudio : public engine::Behaviour<VehicleAudio> {
 public:
  std::string engineClip, tyreClip, nitrousClip;

  void Start() override;
  void LateUpdate() override;
  void VisitRefs(engine::RefVisitor& v) override;

 private:
  // What the levels depend on, and the levels.
  struct CarReading {
    float maximumSpeed = 0, speed = 0, throttleInput = 0, brakeInput = 0, steerInput = 0, boostInput = 0;
    bool engineRunning = false, canControl = false;
    bool operator==(const CarReading&) const = default;
  };
  struct Levels {
    float engineVolume = 0, enginePitch = 0, skid = 0, boost = 0;
  };
  static Levels LevelsFor(const CarReading& car);

  engine::Ref<media::AudioSource> engine_, tyres_, nitrous_;
  bool levelsKnown_ = false;
  CarReading reading_;
  Levels levels_;
  engine::SiblingCache<VehicleController> car_;  // read every frame
};

}  // namespace racing
