// The car's sounds follow its controller: the engine note's pitch with speed, tyres under hard
// steering and braking, the nitrous while boosting, all silent once the engine dies.
#include "platform/racing/vehicle_audio.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"
#include "platform/racing/vehicle_controller.h"

namespace {

using media::AudioSource;
using racing::VehicleController;

struct Car {
  Car() {
    engine::GameObject& car = e.CreateObject("Car");
    controller = &car.AddComponent<VehicleController>();
    controller->maximumSpeed = 180;  // 50 m/s
    auto& sounds = car.AddComponent<racing::VehicleAudio>();
    sounds.engineClip = "engine";
    sounds.tyreClip = "tyres";
    sounds.nitrousClip = "nitrous";
    e.Tick(1 / 60.0f);
  }
  // Holds the car at speed (m/s) with the given inputs for one frame.
  void Frame(float speed, float throttle = 0, float steer = 0, float brake = 0, float boost = 0) {
    controller->speed = speed;
    controller->throttleInput = throttle;
    controller->steerInput = steer;
    controller->brakeInput = brake;
    controller->boostInput = boost;
    e.Tick(1 / 60.0f);
  }
  AudioSource& Source(const char* name) { return *e.Find(name)->GetComponent<AudioSource>(); }

  engine::Engine e;
  VehicleController* controller = nullptr;
};

TEST(VehicleAudio, TheEngineNoteRisesWithSpeedAndSwellsWithThrottle) {
  Car car;
  AudioSource& note = car.Source("Engine Sound");
  EXPECT_EQ(note.clip, "engine");
  EXPECT_TRUE(note.loop);
  EXPECT_EQ(note.spatialBlend, 1) << "heard from the car";
  float lastPitch = 0;
  for (float speed : {0.0f, 10.0f, 25.0f, 50.0f}) {
    car.Frame(speed, 1);
    EXPECT_TRUE(note.isPlaying());
    EXPECT_GT(note.pitch, lastPitch) << speed;
    lastPitch = note.pitch;
  }
  EXPECT_FLOAT_EQ(note.pitch, 2.08f);
  car.Frame(25, 0);
  const float coasting = note.volume;
  car.Frame(25, 1);
  EXPECT_GT(note.volume, coasting);
  car.controller->KillEngine();
  car.Frame(0);
  EXPECT_FALSE(note.isPlaying()) << "a dead engine is silent";
}

TEST(VehicleAudio, TyresSqueakOnlyUnderAHardTurnOrBrakeAtSpeed) {
  struct Case {
    const char* what;
    float speed, steer, brake;
    bool squeals;
  };
  const Case cases[] = {
      {"cruising", 30, 0, 0, false},         {"gentle turn", 30, 0.4f, 0, false}, {"hard turn", 30, -1, 0, true},
      {"hard brake", 30, 0, 1, true},        {"hard brake, crawling", 4, 0, 1, false},
  };
  Car car;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    car.Frame(c.speed, 0, c.steer, c.brake);
    EXPECT_EQ(car.Source("Skid Sound").isPlaying(), c.squeals);
  }
}

TEST(VehicleAudio, NitrousRushesWhileBoostingWithTheEngineRunning) {
  Car car;
  car.Frame(30, 1, 0, 0, 1);
  EXPECT_TRUE(car.Source("NOS Sound").isPlaying());
  car.Frame(30, 1, 0, 0, 0);
  EXPECT_FALSE(car.Source("NOS Sound").isPlaying());
  car.controller->canControl = false;  // the intro: no boost reaches the car
  car.Frame(30, 1, 0, 0, 1);
  EXPECT_FALSE(car.Source("NOS Sound").isPlaying());
}

// A car holding still keeps its levels from frame to frame; whatever happens to a source from
// outside in between is set right by the next frame all the same.
TEST(VehicleAudio, ACarStandingStillPutsItsLevelsBackOnASourceChangedFromOutside) {
  Car car;
  car.Frame(25, 1);
  AudioSource& note = car.Source("Engine Sound");
  const float volume = note.volume, pitch = note.pitch;
  note.Stop();
  note.volume = 0.01f;
  note.pitch = 3;
  car.Frame(25, 1);
  EXPECT_TRUE(note.isPlaying());
  EXPECT_FLOAT_EQ(note.volume, volume);
  EXPECT_FLOAT_EQ(note.pitch, pitch);
  car.controller->maximumSpeed = 90;  // the same speed is now the top speed
  car.Frame(25, 1);
  EXPECT_FLOAT_EQ(note.pitch, 2.08f) << "a change of top speed alone changes the note";
}

}  // namespace
