/*
 * Turns one car's controller state into the volume and pitch of up to three sources. Start makes
 * the sources; LateUpdate then copies the controller's fields into a reading, has LevelsFor work
 * out new levels when that reading differs from the last, and applies the stored levels through
 * Drive. A source without a clip stays an empty Ref, which Drive skips, so no later step checks
 * the clips.
 */
#include "platform/racing/vehicle_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/racing/audio_source_factory.h"
#include "platform/racing/vehicle_controller.h"

namespace racing {

namespace {

constexpr float kMinDistance = 10, kMaxDistance = 150;  // metres
constexpr float kSkidMinimumSpeed = 20 / 3.6f;         // m/s

engine::Ref<media::AudioSource> Make(engine::GameObject& car, const char* name, const std::string& clip) {
  if (clip.empty()) return {};
  return &AudioSourceFactory::NewAudioSource(car, name, kMinDistance, kMaxDistance, 0, clip, true, false, false);
}

// Plays the source at volume while volume is above silence, stops it otherwise.
void Drive(media::AudioSource* source, float volume, float pitch) {
  if (!source) return;
  // Volume and pitch go in before Play, so a source starts at this frame's level.
  source->volume = volume;
  source->pitch = pitch;
  if (volume > 0.01f && !source->isPlaying()) source->Play();
  else if (volume <= 0.01f && source->isPlaying()) source->Stop();
}

}  // namespace

void VehicleAudio::Start() {
  engine_ = Make(gameObject(), "Engine Sound", engineClip);
  tyres_ = Make(gameObject(), "Skid Sound", tyreClip);
  nitrous_ = Make(gameObject(), "NOS Sound", nitrousClip);
}

VehicleAudio::Levels VehicleAudio::LevelsFor(const CarReading& car) {
  Levels levels;
  // The floor of 1 m/s keeps the division below defined while maximumSpeed is still 0.
  const float top = std::max(1.0f, car.maximumSpeed / 3.6f);
  const float s = std::clamp(car.speed / top, 0.0f, 1.0f);
  const float throttle = car.engineRunning ? std::clamp(car.throttleInput, 0.0f, 1.0f) : 0.0f;
  levels.engineVolume = car.engineRunning ? 0.35f + 0.35f * throttle + 0.3f * s : 0.0f;
  levels.enginePitch = 0.6f + 1.4f * s + 0.08f * throttle;
  // Steering counts only past half lock: 0.75 gives (0.75 − 0.5) × 2 = 0.5, while 0.4 gives −0.2,
  // which ends as 0.
  if (car.canControl && car.speed > kSkidMinimumSpeed)
    levels.skid = std::clamp(std::max(car.brakeInput, (std::abs(car.steerInput) - 0.5f) * 2), 0.0f, 1.0f);
  levels.boost = car.engineRunning && car.canControl ? std::clamp(car.boostInput, 0.0f, 1.0f) : 0.0f;
  return levels;
}

void VehicleAudio::LateUpdate() {
  const VehicleController* car = car_.Get(*this);
  if (!car) return;
  const CarReading now{
    car->maximumSpeed, car->speed, car->throttleInput, car->brakeInput, car->steerInput, car->boostInput,
        car->engineRunning, car->canControl
  };
  // Without levelsKnown_, a first reading equal to the default one would leave the pitch at 0
  // instead of 0.6.
  if (!levelsKnown_ || !(now == reading_)) {
    reading_ = now;
    levels_ = LevelsFor(now);
    levelsKnown_ = true;
  }
  Drive(engine_.Get(), levels_.engineVolume, levels_.enginePitch);
  Drive(tyres_.Get(), levels_.skid, 1);
  Drive(nitrous_.Get(), levels_.boost, 1);
}

void VehicleAudio::VisitRefs(engine::RefVisitor& v) {
  v(engine_);
  v(tyres_);
  v(nitrous_);
}

}  // namespace racing
