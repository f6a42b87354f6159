// The player's sound and music volumes: stored, stepped in tenths, applied to the mixer, shown.
#include "settings/sound_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/media/audio_mixer.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs.h"
#include "platform/store/temp_dir.h"

namespace {

using media::AudioGroup;
using store::Prefs;

class SoundSettingsTest : public testing::Test {
 protected:
  // The component is added to an inactive object so that both labels are set before it wakes;
  // activation then applies the stored volumes, which is why tests write preferences before
  // calling this.
  SoundSettings& Make() {
    engine::GameObject& o = e.CreateObject("SoundSettings");
    o.SetActive(false);
    auto& s = o.AddComponent<SoundSettings>();
    s.soundVolumeText = &e.CreateObject("soundVolumeText").AddComponent<ui::Text>();
    s.musicVolumeText = &e.CreateObject("musicVolumeText").AddComponent<ui::Text>();
    o.SetActive(true);
    return s;
  }
  float Volume(AudioGroup g) { return e.Extension<media::AudioMixer>().GroupVolume(g); }

  // Order matters: the session works in this directory and e refers into the session, so each must
  // be declared after the one it uses.
  store_test::TempDir dir;
  session::LocalSession session{engine::Settings(), {.dataDir = dir.Path()}};  // the store, attached
  engine::Engine& e = *session.engine;
};

TEST_F(SoundSettingsTest, NothingStoredIsFullVolume) {
  SoundSettings& s = Make();
  EXPECT_EQ(Volume(AudioGroup::Sound), 1);
  EXPECT_EQ(Volume(AudioGroup::Music), 1);
  EXPECT_EQ(s.soundVolumeText->text, "SOUND 100%");
  EXPECT_EQ(s.musicVolumeText->text, "MUSIC 100%");
}

TEST_F(SoundSettingsTest, StoredVolumesApplyOutOfRangeOrBrokenOnesAreMadeSafe) {
  struct Case {
    float stored, applied;
  };
  // NaN compares false with both ends of the range, so it needs its own answer: full volume, the
  // same as with nothing stored.
  const Case cases[] = {{0.3f, 0.3f}, {0, 0}, {-2, 0}, {5, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Prefs::SetFloat(PrefsEncryptedKeys::_MUSIC_VOLUME, c.stored);
    // Another component in the same engine, which reads the value just stored.
    Make();
    EXPECT_FLOAT_EQ(Volume(AudioGroup::Music), c.applied);
  }
}

TEST_F(SoundSettingsTest, StepsLandOnTenthsStopAtTheEndsAndAreStored) {
  Prefs::SetFloat(PrefsEncryptedKeys::_SOUND_VOLUME, 0.33f);
  SoundSettings& s = Make();
  s.SoundVolumeDown();
  EXPECT_FLOAT_EQ(Volume(AudioGroup::Sound), 0.2f) << "from 0.33: the nearest tenth, one down";
  // Two steps reach 0 and the other three must stay there.
  for (int i = 0; i < 5; ++i) s.SoundVolumeDown();
  EXPECT_EQ(Volume(AudioGroup::Sound), 0);
  EXPECT_EQ(s.soundVolumeText->text, "SOUND 0%");
  // Ten steps lead from 0 to 1 and two more change nothing; the exact comparison leaves no room
  // for drift from adding tenths.
  for (int i = 0; i < 12; ++i) s.SoundVolumeUp();
  EXPECT_EQ(Volume(AudioGroup::Sound), 1);
  s.MusicVolumeDown();
  EXPECT_EQ(s.musicVolumeText->text, "MUSIC 90%");
  EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefsEncryptedKeys::_SOUND_VOLUME), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefsEncryptedKeys::_MUSIC_VOLUME), 0.9f);
  EXPECT_FLOAT_EQ(Volume(AudioGroup::Music), 0.9f);
}

}  // namespace
