// How loud a source is heard (audio_gain.h), and the mixer's list of enabled sources.
#include "platform/media/audio_gain.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/audio_source.h"

namespace {

using media::AudioGroup;
using media::AudioMixer;
using media::AudioSource;

TEST(AudioGain, DistanceFadesLinearlyBetweenMinAndMaxByTheSpatialBlend) {
  struct Case {
    const char* what;
    float blend, min, max, distance, gain;
  };
  const Case cases[] = {
      {"2D ignores distance", 0, 10, 100, 1000, 1},
      {"inside min", 1, 10, 100, 5, 1},
      {"at min", 1, 10, 100, 10, 1},
      {"half way", 1, 10, 100, 55, 0.5f},
      {"at max", 1, 10, 100, 100, 0},
      {"beyond max", 1, 10, 100, 500, 0},
      {"half 3D, beyond max", 0.5f, 10, 100, 500, 0.5f},
      {"blend above 1 counts as 1", 3, 10, 100, 55, 0.5f},
      {"max not beyond min: full within", 1, 10, 10, 10, 1},
      {"max not beyond min: silent beyond", 1, 10, 10, 10.5f, 0},
      {"0 and 0 (no range), 3D", 1, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioSource s;
    s.spatialBlend = c.blend;
    s.minDistance = c.min;
    s.maxDistance = c.max;
    EXPECT_FLOAT_EQ(media::DistanceGain(s, c.distance), c.gain);
  }
}

TEST(AudioGain, VolumesMultiplyAndTheSoundtrackIgnoresTheListenerButNotTheMusicVolume) {
  engine::Engine e;
  AudioMixer& mixer = e.Extension<AudioMixer>();
  mixer.SetGroupVolume(AudioGroup::Sound, 0.5f);
  mixer.SetGroupVolume(AudioGroup::Music, 0.8f);
  AudioSource engineNote, soundtrack;
  engineNote.volume = 0.5f;
  soundtrack.group = AudioGroup::Music;
  soundtrack.ignoreListenerVolume = soundtrack.ignoreListenerPause = true;
  const media::Listener listener{0.5f, true};

  EXPECT_FLOAT_EQ(media::AudibleGain(engineNote, 0, listener, mixer), 0.5f * 0.5f * 0.5f);
  EXPECT_FLOAT_EQ(media::AudibleGain(soundtrack, 0, listener, mixer), 0.8f);
  EXPECT_TRUE(media::HeldByPause(engineNote, listener));
  EXPECT_FALSE(media::HeldByPause(soundtrack, listener));

  mixer.muted = true;
  EXPECT_EQ(media::AudibleGain(soundtrack, 0, listener, mixer), 0) << "muting silences the soundtrack too";
  mixer.muted = false;
  mixer.SetGroupVolume(AudioGroup::Music, 7);
  EXPECT_EQ(mixer.GroupVolume(AudioGroup::Music), 1) << "clamped";
  engineNote.volume = -1;
  EXPECT_EQ(media::AudibleGain(engineNote, 0, listener, mixer), 0);
}

TEST(AudioMixer, EnabledSourcesAreListedInOrderUntilDisabledOrDestroyed) {
  engine::Engine e;
  auto sources = [&] {
    auto list = e.Extension<AudioMixer>().sources();
    return std::vector<AudioSource*>(list.begin(), list.end());
  };
  engine::GameObject& a = e.CreateObject("A");
  engine::GameObject& b = e.CreateObject("B");
  AudioSource& first = a.AddComponent<AudioSource>();
  AudioSource& second = b.AddComponent<AudioSource>();
  EXPECT_EQ(sources(), (std::vector<AudioSource*>{&first, &second}));

  first.Play();
  a.SetActive(false);
  EXPECT_FALSE(first.isPlaying()) << "disabling stops it";
  EXPECT_EQ(sources(), std::vector<AudioSource*>{&second});
  a.SetActive(true);
  EXPECT_EQ(sources(), (std::vector<AudioSource*>{&second, &first}));

  e.Destroy(b);
  e.Tick(1 / 60.0f);
  EXPECT_EQ(sources(), std::vector<AudioSource*>{&first});
}

TEST(AudioSource, EveryPlayIsANewTakeAndFinishedEndsIt) {
  AudioSource s;
  s.Play();
  s.Play();
  EXPECT_EQ(s.playCount(), 2u);
  EXPECT_TRUE(s.isPlaying());
  s.Finished();
  EXPECT_FALSE(s.isPlaying());
}

}  // namespace
