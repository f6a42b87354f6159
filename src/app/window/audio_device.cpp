#include "app/window/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "content/sound_clips.h"
#include "platform/engine/log.h"

namespace app::window {

namespace {

void PostMix(void* mixer, Uint8* stream, int bytes) {
  static_cast<VoiceMixer*>(mixer)->Mix(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

}  // namespace

AudioDevice::AudioDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Error(std::string("sound off: ") + SDL_GetError());
    return;
  }
  // 1024 frames a buffer: 23 ms of latency, small enough for a click to land with its press.
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    engine::Log::Error(std::string("sound off: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  int rate = kRate, channels = 2;
  Uint16 format = AUDIO_S16SYS;
  Mix_QuerySpec(&rate, &format, &channels);
  if (format != AUDIO_S16SYS || channels != 2) {
    engine::Log::Error("sound off: the device offers no 16-bit stereo");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  mixer_ = std::make_unique<VoiceMixer>(rate, content::kClipSampleRate);
  Mix_SetPostMix(PostMix, mixer_.get());
}

void AudioDevice::Close() {
  if (!mixer_) return;
  Mix_SetPostMix(nullptr, nullptr);  // taken under the device's lock: no Mix runs after this
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  mixer_.reset();
}

}  // namespace app::window
