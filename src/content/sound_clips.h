#pragma once
// The build's sound: every clip is synthesised from code when a host that plays sound starts, so
// nothing binary is checked in or downloaded. Mono float samples at kClipSampleRate, each clip
// normalised to its own peak so that what can sound at once sums below the window mixer's soft
// knee (0.8): while driving the engine, tyres, nitrous, a whoosh and a click; at a crash, which
// silences the car, the crash with a whoosh and a click.
//
// Looping clips hold a whole number of periods of every partial they contain, so the seam is
// inaudible; one-shots end in silence.
#include <string>
#include <vector>

namespace content {

inline constexpr int kClipSampleRate = 44100;

namespace clips {
inline constexpr const char* kMenuNightDrive = "menu_theme_night_drive";
inline constexpr const char* kMenuCityLights = "menu_theme_city_lights";
inline constexpr const char* kSplashIntro = "splash_intro";  // the splash video's sound track
inline constexpr const char* kEngine = "engine_note";         // 100 Hz at pitch 1
inline constexpr const char* kTyres = "tyre_screech";
inline constexpr const char* kNitrous = "nitrous_rush";
inline constexpr const char* kCrash = "crash";
inline constexpr const char* kNearMiss = "near_miss_whoosh";
inline constexpr const char* kClick = "button_click";
}  // namespace clips

// The engine note's fundamental at pitch 1, in Hz (the listening tests measure against it).
inline constexpr float kEngineNoteHz = 100;

struct SoundClip {
  std::string name;
  bool loops = false;  // made to loop seamlessly
  std::vector<float> samples;
  float Seconds() const { return static_cast<float>(samples.size()) / kClipSampleRate; }
};

// All of the build's clips, freshly synthesised (deterministic: the same samples every run).
std::vector<SoundClip> SynthesizeClips();

}  // namespace content
