// The build's synthesised clips: every name the scenes use exists, loops join without a jump,
// one-shots end in silence, and what can sound together stays under the mixer's knee.
#include "content/sound_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "platform/racing/template_settings.h"

namespace {

namespace clips = content::clips;

std::map<std::string, content::SoundClip> ByName() {
  std::map<std::string, content::SoundClip> out;
  for (content::SoundClip& c : content::SynthesizeClips()) out[c.name] = std::move(c);
  return out;
}

float Peak(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::abs(v));
  return p;
}

TEST(SoundClips, EveryClipTheBuildNamesIsMadeAndTheMenuListsTheThemes) {
  const auto all = ByName();
  for (const char* name : {clips::kMenuNightDrive, clips::kMenuCityLights, clips::kSplashIntro, clips::kEngine,
                           clips::kTyres, clips::kNitrous, clips::kCrash, clips::kNearMiss, clips::kClick}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(all.count(name));
    EXPECT_GT(all.at(name).Seconds(), 0.04f);
  }
  engine::Engine e;
  content::CreateCarCatalogue(e);
  for (const std::string& theme : e.Extension<racing::TemplateSettings>().mainMenuClips) {
    EXPECT_TRUE(all.count(theme)) << theme;
    EXPECT_TRUE(all.at(theme).loops) << theme;
  }
}

TEST(SoundClips, LoopsJoinWithoutAJumpAndOneShotsEndInSilence) {
  for (const auto& [name, clip] : ByName()) {
    SCOPED_TRACE(name);
    const std::vector<float>& s = clip.samples;
    if (clip.loops) {
      float largestStep = 0;
      for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
      EXPECT_LE(std::abs(s.front() - s.back()), largestStep) << "the seam is no bigger than a step inside";
    } else {
      const std::vector<float> tail(s.end() - content::kClipSampleRate / 1000, s.end());
      EXPECT_LT(Peak(tail), 0.01f * Peak(s)) << "the last millisecond is silent";
    }
  }
}

TEST(SoundClips, TheEngineNoteIsA100HzToneAndWhatSoundsTogetherStaysUnderTheKnee) {
  const auto all = ByName();
  const std::vector<float>& note = all.at(clips::kEngine).samples;
  int crossings = 0;
  for (std::size_t i = 1; i < note.size(); ++i) crossings += (note[i - 1] < 0) != (note[i] < 0);
  EXPECT_NEAR(crossings / 2.0 / all.at(clips::kEngine).Seconds(), content::kEngineNoteHz, 2);

  auto peak = [&](const char* name) { return Peak(all.at(name).samples); };
  // Driving: engine, tyres and nitrous at full, a near miss and a click. A crash stops the car's
  // own sounds, so the crash rings with only a whoosh and a click.
  const float driving = peak(clips::kEngine) + peak(clips::kTyres) + peak(clips::kNitrous) + peak(clips::kNearMiss) +
                        peak(clips::kClick);
  const float crashing = peak(clips::kCrash) + peak(clips::kNearMiss) + peak(clips::kClick);
  EXPECT_LT(driving, 0.8f);
  EXPECT_LT(crashing, 0.8f);
  EXPECT_GT(peak(clips::kCrash), 1.5f * peak(clips::kEngine)) << "a crash stands out over the engine";
}

TEST(SoundClips, TheSameSamplesEveryRun) {
  const auto first = content::SynthesizeClips(), second = content::SynthesizeClips();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].samples, second[i].samples) << first[i].name;
}

}  // namespace
