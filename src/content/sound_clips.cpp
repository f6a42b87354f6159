#include "content/sound_clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

namespace content {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;
constexpr float kRate = kClipSampleRate;

std::vector<float> Silence(float seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f); }

float Time(std::size_t i) { return static_cast<float>(i) / kRate; }

// Deterministic white noise in −1..1 (xorshift32).
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_;
};

// One-pole low-pass at cutoff Hz.
class LowPass {
 public:
  explicit LowPass(float cutoff) { SetCutoff(cutoff); }
  void SetCutoff(float cutoff) { a_ = 1 - std::exp(-kTwoPi * cutoff / kRate); }
  float operator()(float x) { return y_ += a_ * (x - y_); }

 private:
  float a_ = 0, y_ = 0;
};

// s scaled so that its loudest sample is peak (silence stays silent).
std::vector<float> Normalised(std::vector<float> s, float peak) {
  float most = 0;
  for (float v : s) most = std::max(most, std::abs(v));
  if (most > 0)
    for (float& v : s) v *= peak / most;
  return s;
}

// seconds of sample(t), called at each sample's time t in order (so filters keep their state),
// normalised to peak.
template <class Sample>
std::vector<float> Synthesised(float seconds, float peak, Sample sample) {
  std::vector<float> s = Silence(seconds);
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = sample(Time(i));
  return Normalised(std::move(s), peak);
}

float MidiHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// A soft synth voice: a few harmonics with an attack and a release inside [start, start + length).
void AddNote(std::vector<float>& s, int note, float start, float length, float level, int harmonics) {
  const float hz = MidiHz(note);
  const auto first = static_cast<std::size_t>(start * kRate);
  const auto count = static_cast<std::size_t>(length * kRate);
  for (std::size_t k = 0; k < count && first + k < s.size(); ++k) {
    const float t = Time(k);
    const float envelope = std::min({1.0f, t / 0.02f, (length - t) / std::min(0.3f, length * 0.5f)});
    float v = 0;
    for (int h = 1; h <= harmonics; ++h) v += std::sin(kTwoPi * hz * static_cast<float>(h) * t) / static_cast<float>(h * h);
    s[first + k] += level * std::max(0.0f, envelope) * v;
  }
}

// A menu loop: four bars of two seconds, each a pad chord, a bass note on the beats and an
// arpeggio over the chord; every note ends inside its bar, so the loop's seam is clean.
std::vector<float> MenuTheme(const int (&chords)[4][3], float arpStep) {
  std::vector<float> s = Silence(8);
  for (int bar = 0; bar < 4; ++bar) {
    const float start = 2.0f * static_cast<float>(bar);
    for (int n : chords[bar]) AddNote(s, n, start, 2.0f, 0.18f, 3);
    for (int beat = 0; beat < 4; ++beat) AddNote(s, chords[bar][0] - 24, start + 0.5f * static_cast<float>(beat), 0.45f, 0.5f, 2);
    const int steps = static_cast<int>(2.0f / arpStep);
    for (int i = 0; i < steps; ++i)
      AddNote(s, chords[bar][i % 3] + 12 + (i % 6 >= 3 ? 12 : 0), start + arpStep * static_cast<float>(i), arpStep * 0.9f,
              0.12f, 1);
  }
  return Normalised(std::move(s), 0.3f);
}

std::vector<float> SplashIntro() {
  Noise noise(7);
  LowPass filter(200);
  std::vector<float> s = Silence(4);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const float t = Time(i);
    filter.SetCutoff(200 + 3000 * std::min(1.0f, t / 1.5f));
    const float swell = t < 1.5f ? t / 1.5f : std::max(0.0f, 1 - (t - 1.5f) / 0.4f);
    s[i] = 0.5f * swell * filter(noise.Next());
  }
  for (int n : {76, 83, 88}) AddNote(s, n, 1.5f, 2.4f, 0.3f, 2);  // the chime as the logo lands
  return Normalised(std::move(s), 0.4f);
}

// 0.5 s of a four-stroke note: a 100 Hz fundamental with falling harmonics, pulsed at 25 Hz
// (every partial and the pulse repeat a whole number of times in the loop).
std::vector<float> EngineNote() {
  return Synthesised(0.5f, 0.22f, [](float t) {
    float v = 0;
    constexpr float kHarmonics[] = {1.0f, 0.45f, 0.3f, 0.12f, 0.08f};
    for (int h = 0; h < 5; ++h)
      v += kHarmonics[h] * std::sin(kTwoPi * kEngineNoteHz * static_cast<float>(h + 1) * t);
    return v * (0.8f + 0.2f * std::sin(kTwoPi * 25 * t));
  });
}

std::vector<float> TyreScreech() {
  Noise noise(11);
  LowPass low(2600), lower(900);
  return Synthesised(1, 0.1f, [&](float t) {
    const float n = noise.Next();
    const float band = low(n) - lower(n);
    return 0.6f * band + 0.25f * std::sin(kTwoPi * 1800 * t + 3 * std::sin(kTwoPi * 6 * t));
  });
}

std::vector<float> NitrousRush() {
  Noise noise(13);
  LowPass low(500);
  return Synthesised(1, 0.1f, [&](float t) {
    const float n = noise.Next();
    return (n - low(n)) * (0.85f + 0.15f * std::sin(kTwoPi * 8 * t));
  });
}

std::vector<float> Crash() {
  Noise noise(17);
  LowPass low(1500);
  return Synthesised(1.2f, 0.45f, [&](float t) {
    const float thump = std::sin(kTwoPi * 55 * t) * std::exp(-t * 6);
    const float crunch = low(noise.Next()) * std::exp(-t * 5);
    float ring = 0;
    for (float hz : {523.0f, 1187.0f, 1931.0f}) ring += std::sin(kTwoPi * hz * t);
    return thump + 1.5f * crunch + 0.15f * ring * std::exp(-t * 3);
  });
}

std::vector<float> NearMissWhoosh() {
  Noise noise(19);
  LowPass filter(300);
  return Synthesised(0.6f, 0.12f, [&](float t) {
    const float x = t / 0.6f;  // 0..1 through the pass
    filter.SetCutoff(300 + 2500 * std::sin(std::numbers::pi_v<float> * x));
    return filter(noise.Next()) * std::sin(std::numbers::pi_v<float> * x);
  });
}

std::vector<float> Click() {
  return Synthesised(0.05f, 0.1f, [](float t) { return std::sin(kTwoPi * 2000 * t) * std::exp(-t * 120); });
}

}  // namespace

std::vector<SoundClip> SynthesizeClips() {
  constexpr int kNightDrive[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};  // Am F C G
  constexpr int kCityLights[4][3] = {{50, 53, 57}, {58, 62, 65}, {53, 57, 60}, {48, 52, 55}};  // Dm Bb F C
  std::vector<SoundClip> out;
  out.push_back({clips::kMenuNightDrive, true, MenuTheme(kNightDrive, 0.25f)});
  out.push_back({clips::kMenuCityLights, true, MenuTheme(kCityLights, 1.0f / 6)});
  out.push_back({clips::kSplashIntro, false, SplashIntro()});
  out.push_back({clips::kEngine, true, EngineNote()});
  out.push_back({clips::kTyres, true, TyreScreech()});
  out.push_back({clips::kNitrous, true, NitrousRush()});
  out.push_back({clips::kCrash, false, Crash()});
  out.push_back({clips::kNearMiss, false, NearMissWhoosh()});
  out.push_back({clips::kClick, false, Click()});
  return out;
}

}  // namespace content
