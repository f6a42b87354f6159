#pragma once
// The window's sound device: SDL's audio device opened through SDL_mixer (44.1 kHz, 16-bit
// stereo), its post-mix hook running a VoiceMixer on SDL's audio thread.
//
// Why the post-mix hook and not SDL_mixer's channels: a channel plays a chunk at its recorded
// rate, so it cannot follow the engine note's pitch, and a per-channel effect costs an allocation
// per channel and buffer. The hook gets the mixed stream without either.
//
// SDL_AUDIODRIVER picks the driver as usual ("disk" writes the stream to SDL_DISKAUDIOFILE, which
// is how the tests listen). No device is not an error for the game: open() is false, one log line
// says why, and the window plays silent.
#include <memory>

#include "app/window/voice_mixer.h"

namespace app::window {

class AudioDevice {
 public:
  static constexpr int kRate = 44100;

  AudioDevice();
  ~AudioDevice() { Close(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Stops the device's thread, then frees the mixer: nothing is mixed once it returns. Again is a no-op.
  void Close();

  bool open() const { return mixer_ != nullptr; }
  VoiceMixer* mixer() { return mixer_.get(); }

 private:
  std::unique_ptr<VoiceMixer> mixer_;
};

}  // namespace app::window
