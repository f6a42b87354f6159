/*
 * Lets a script listen to the game without hearing it: it lists the sources that play, checks
 * whether a clip is among them, and sets the listener's pause and volume. The parse functions
 * leave a clip name in value and a switch or level in number, which the run functions then read.
 * Listing and checks go through the mixer's sources, while pause and volume are written straight
 * to the engine's app state.
 */
#include "app/sound_commands.h"

#include <cmath>
#include <ostream>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/audio_source.h"
#include "platform/media/video_player.h"

namespace app {

namespace {

// Climbs from the object to its root and puts each parent's name in front, so a Horn under Car
// under Race gives "Race/Car/Horn".
std::string PathOf(const engine::GameObject& o) {
  std::string path = o.name();
  for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

// Rounds instead of cutting off: 0.126 shows as 13, not 12.
int Percent(float volume) { return static_cast<int>(std::lround(volume * 100)); }

// Volume, mute and the listener's pause are not looked at, so a source that is held or turned down
// still counts as playing the clip.
bool Plays(ScriptContext& s, const std::string& clip) {
  for (const media::AudioSource* source : s.engine().Extension<media::AudioMixer>().sources())
    if (source->isPlaying() && media::ClipHeard(*source) == clip) return true;
  return false;
}

}  // namespace

void ParseClip(const ArgumentReader& a, Command& c) { c.value = a.Need(); }

// The first choice, on, becomes 1 and the other 0; RunAudioPause takes anything but 0 as paused.
void ParseAudioPause(const ArgumentReader& a, Command& c) { c.number = a.Choice() == 0 ? 1 : 0; }

void ParseAudioVolume(const ArgumentReader& a, Command& c) {
  c.number = a.Number(a.Need(), "audio volume V");
  if (c.number < 0 || c.number > 1) a.Fail("audio volume: V must be within 0..1");
}

void RunSounds(ScriptContext& s, const Command&) {
  const auto& mixer = s.engine().Extension<media::AudioMixer>();
  const auto& app = s.engine().app();
  bool any = false;
  for (const media::AudioSource* source : mixer.sources()) {
    if (!source->isPlaying()) continue;
    any = true;
    s.out << PathOf(source->gameObject()) << ": " << (media::ClipHeard(*source).empty() ? "(no clip)" : media::ClipHeard(*source)) << " volume "
          << source->volume << " pitch " << source->pitch;
    if (source->loop) s.out << " loop";
    if (source->group == media::AudioGroup::Music) s.out << " music";
    if (source->spatialBlend > 0) s.out << " 3d";
    // A source that ignores the listener's pause goes on sounding, so it is not marked as held.
    if (app.audioListenerPause && !source->ignoreListenerPause) s.out << " held";
    s.out << '\n';
  }
  if (!any) s.out << "nothing plays\n";
  s.out << "listener volume " << app.audioListenerVolume << (app.audioListenerPause ? " paused" : "") << "; sound "
        << Percent(mixer.GroupVolume(media::AudioGroup::Sound)) << "% music "
        << Percent(mixer.GroupVolume(media::AudioGroup::Music)) << '%' << (mixer.muted ? "; muted" : "") << '\n';
}

void RunExpectPlaying(ScriptContext& s, const Command& c) {
  if (!Plays(s, c.value)) throw ExpectationFailed("expect playing " + Quote(c.value) + ": no source plays it");
}

void RunExpectSilent(ScriptContext& s, const Command& c) {
  if (Plays(s, c.value)) throw ExpectationFailed("expect silent " + Quote(c.value) + ": a source plays it");
}

void RunAudioPause(ScriptContext& s, const Command& c) { s.engine().app().audioListenerPause = c.number != 0; }

void RunAudioVolume(ScriptContext& s, const Command& c) {
  s.engine().app().audioListenerVolume = static_cast<float>(c.number);
}

}  // namespace app
