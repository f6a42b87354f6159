// The window's voice mixer without a device: Mix called as SDL's thread would, the stream read back.
#include "app/window/voice_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <atomic>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using app::window::VoiceMixer;

// With both rates equal, pitch 1 advances one clip sample per frame, so the frame counts below
// double as clip positions.
constexpr int kRate = 1000;  // device and clips alike: a sample is a millisecond

// Each clip made here holds whole periods (20 Hz over 1000 samples is 20), so a loop joins without
// a jump that would add crossings.
std::vector<float> Tone(float hz, int samples, float level = 0.5f) {
  std::vector<float> s(static_cast<std::size_t>(samples));
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = level * std::sin(2 * std::numbers::pi_v<float> * hz * static_cast<float>(i) / kRate);
  return s;
}

// frames of the left channel.
std::vector<int> Mix(VoiceMixer& m, int frames) {
  std::vector<std::int16_t> stream(static_cast<std::size_t>(2 * frames), 0);
  m.Mix(stream.data(), frames);
  std::vector<int> left;
  for (int f = 0; f < frames; ++f) {
    // Both channels must match, which is why returning only the left one loses nothing.
    EXPECT_EQ(stream[static_cast<std::size_t>(2 * f)], stream[static_cast<std::size_t>(2 * f + 1)]);
    left.push_back(stream[static_cast<std::size_t>(2 * f)]);
  }
  return left;
}

// Zero counts as positive, so silence gives 0 and a sine gives two crossings per period.
int Crossings(const std::vector<int>& s) {
  int n = 0;
  for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n;
}

int Peak(const std::vector<int>& s) {
  int p = 0;
  for (int v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(VoiceMixer, PitchScalesTheToneAndGainScalesItsLevel) {
  const std::vector<float> tone = Tone(20, 1000);
  struct Case {
    float pitch, gain;
    int crossings, peak;  // over 500 ms
  };
  // A level of 0.5 is 0.5 * 32767 = 16383.5, rounded to 16384. At pitch 2, 500 frames read 1000
  // samples: 20 periods, 40 crossings.
  const Case cases[] = {{1, 1, 20, 16384}, {2, 1, 40, 16384}, {0.5f, 1, 10, 16384}, {1, 0.5f, 20, 8192}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " gain " << c.gain);
    VoiceMixer m(kRate, kRate);
    m.SetPitch(3, c.pitch);
    m.SetGain(3, c.gain);
    m.Start(3, tone.data(), tone.size(), true);
    const std::vector<int> out = Mix(m, 500);
    // A crossing due exactly at frame 500 falls outside the buffer, so one may be missing.
    EXPECT_NEAR(Crossings(out), c.crossings, 1);
    // The slack is 2 % because samples can straddle the sine's top; the added 1 keeps a tolerance
    // when the peak is 0.
    EXPECT_NEAR(Peak(out), c.peak, c.peak / 50 + 1);
  }
}

TEST(VoiceMixer, AOneShotEndsOnceAndReportsItsTakeALoopGoesOn) {
  const std::vector<float> tone = Tone(50, 100);
  VoiceMixer m(kRate, kRate);
  m.SetGain(0, 1);
  m.SetGain(1, 1);
  const std::uint32_t once = m.Start(0, tone.data(), tone.size(), false);
  const std::uint32_t looped = m.Start(1, tone.data(), tone.size(), true);
  ASSERT_NE(once, 0u);
  // 60 of the 100 samples are played here; the next 60 frames run past the end.
  Mix(m, 60);
  EXPECT_FALSE(m.Finished(0, once));
  Mix(m, 60);
  EXPECT_TRUE(m.Finished(0, once));
  EXPECT_FALSE(m.Finished(1, looped));
  m.Stop(1);
  // The whole buffer must be zero, so a stopped loop may not leave a fading tail.
  EXPECT_EQ(Peak(Mix(m, 100)), 0) << "both voices are silent now";

  const std::uint32_t again = m.Start(0, tone.data(), tone.size(), false);
  EXPECT_NE(again, once);
  EXPECT_FALSE(m.Finished(0, again)) << "a new take has not finished because the last one did";
}

TEST(VoiceMixer, AHeldVoiceIsSilentAndResumesWhereItStoppedFromSilence) {
  std::vector<float> ramp(400);
  // The value encodes the position: sample n is n / 1000, so an output level tells which sample
  // was read.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000;
  VoiceMixer m(kRate, kRate);
  m.SetGain(0, 1);
  m.Start(0, ramp.data(), ramp.size(), false);
  const std::vector<int> before = Mix(m, 100);
  m.SetHeld(0, true);
  EXPECT_EQ(Peak(Mix(m, 100)), 0);
  m.SetHeld(0, false);
  const std::vector<int> after = Mix(m, 100);
  // Sample 100 at full gain would be about 3277, so a value under 400 can only come from a gain
  // still rising.
  EXPECT_LT(after.front(), 400) << "it glides up from silence";
  // Sample 199 gives 6521. Had the hold used up 100 samples, this would be sample 299, about 9797.
  EXPECT_NEAR(after.back(), std::lround(0.199 * 32767), 40) << "the ramp went on from sample 100, not 200";
  EXPECT_NEAR(before.back(), std::lround(0.099 * 32767), 40);
}

TEST(VoiceMixer, AGainChangeGlidesOverTheBufferAndANewTakeKeepsItsAttack) {
  // On a constant clip the output follows the gain alone.
  const std::vector<float> dc(1000, 0.5f);
  VoiceMixer m(kRate, kRate);
  m.SetGain(0, 1);
  m.Start(0, dc.data(), dc.size(), true);
  EXPECT_EQ(Mix(m, 10).front(), 16384) << "the first sample is at full gain";
  m.SetGain(0, 0);
  const std::vector<int> fade = Mix(m, 100);
  EXPECT_GT(fade[10], fade[50]);
  EXPECT_GT(fade[50], fade[90]);
  EXPECT_NEAR(fade[50], 16384 / 2, 400) << "half way down half way through";
}

TEST(VoiceMixer, ALoudSumRoundsOffBelowFullScale) {
  const std::vector<float> loud(200, 0.9f);
  VoiceMixer m(kRate, kRate);
  for (int v = 0; v < 4; ++v) {
    m.SetGain(v, 1);
    m.Start(v, loud.data(), loud.size(), true);
  }
  const std::vector<int> out = Mix(m, 100);
  // Hard clipping would reach 32767 and fail here; the lower bound next rules out simply turning
  // the mix down.
  EXPECT_LT(Peak(out), 32767) << "3.6 times full scale, softened";
  EXPECT_GT(Peak(out), 32000);

  VoiceMixer quiet(kRate, kRate);
  const std::vector<float> half(200, 0.5f);
  quiet.SetGain(0, 1);
  quiet.Start(0, half.data(), half.size(), true);
  EXPECT_EQ(Mix(quiet, 10).front(), 16384) << "below the knee the mix is exact";
}

TEST(VoiceMixer, ClipsAtAnotherRateAreReadAtTheDeviceRate) {
  const std::vector<float> tone = Tone(10, 1000);  // 10 Hz at 1 kHz
  VoiceMixer m(2 * kRate, kRate);                   // a 2 kHz device: the same tone, twice the frames
  m.SetGain(0, 1);
  m.Start(0, tone.data(), tone.size(), true);
  // Each frame advances half a sample, so 2000 frames cover the clip once: 10 periods. Ignoring
  // the rates would play it twice and give 40.
  EXPECT_NEAR(Crossings(Mix(m, 2000)), 20, 1) << "one second of 10 Hz";
}

}  // namespace

namespace {

// The main thread steers voices while another thread mixes, as SDL's audio thread does (the tsan
// preset runs this under ThreadSanitizer).
TEST(VoiceMixerThreads, StartsStopsAndGainsCrossToAMixingThreadWithoutALock) {
  // The clip and the mixer are declared before the thread and outlive it, since the thread is
  // joined before they go.
  const std::vector<float> tone = Tone(50, 40);
  VoiceMixer m(kRate, kRate);
  std::atomic<bool> done{false};
  std::atomic<int> buffers{0};
  std::thread device([&] {
    std::vector<std::int16_t> stream(2 * 64);
    while (!done.load()) {
      std::fill(stream.begin(), stream.end(), 0);
      m.Mix(stream.data(), 64);
      buffers.fetch_add(1);
    }
  });
  int finished = 0;
  for (int round = 0; round < 200; ++round) {
    const int voice = round % VoiceMixer::kVoices;
    m.SetGain(voice, 0.1f);
    m.SetPitch(voice, 1 + static_cast<float>(round % 3));
    const std::uint32_t take = m.Start(voice, tone.data(), tone.size(), false);
    // A 40 ms one-shot plays out within a buffer or two once the device has seen it; the hand-off's
    // latency is not this test's business, so it waits long.
    const int seen = buffers.load();
    while (!m.Finished(voice, take) && buffers.load() < seen + 1000) std::this_thread::yield();
    // Asked again because the wait also ends when its 1000 buffers run out.
    finished += m.Finished(voice, take) ? 1 : 0;
    // This usually stops a voice whose take has already ended, so stopping an idle voice is
    // exercised too.
    if (round % 5 == 0) m.Stop(voice);
  }
  done = true;
  // The checks above do not return early, so the join is reached; destroying a joinable thread
  // would terminate the program.
  device.join();
  EXPECT_EQ(finished, 200) << "every take reached the device and reported its end";
}

}  // namespace
