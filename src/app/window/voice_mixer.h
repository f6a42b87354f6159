#pragma once
// Mixes the window's voices into the sound device's stream: up to kVoices mono clips at once,
// each at its own gain and pitch, into interleaved 16-bit stereo.
//
// Threads: the main thread starts, stops, steers and polls voices; the device's thread calls
// Mix. They share no lock: starts and stops travel through a fixed single-producer queue that Mix
// drains first, and gain, pitch and hold are atomics read once per Mix. Neither side allocates
// after construction.
//
// Per voice and Mix call: the gain glides from its last value to the one set, over the buffer (no
// zipper noise when a volume moves every frame; a new take starts at its gain, a held voice resumes
// from silence); the clip is read at pitch × clip rate / device
// rate with linear interpolation; a held voice neither sounds nor advances. A one-shot that reaches
// its end goes silent and reports Finished for that take. The summed signal passes a soft knee
// above 0.8 of full scale towards 0.99, so a loud moment rounds off instead of clipping.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace app::window {

class VoiceMixer {
 public:
  static constexpr int kVoices = 32;

  // deviceRate: frames per second of the stream; clipRate: of every clip.
  VoiceMixer(int deviceRate, int clipRate);

  // Main thread. Start plays samples[0..count) from the beginning (the samples must outlive the
  // take); returns the take's number (never 0), which Finished compares. A start or stop replaces
  // what the voice played. 0 when the queue to the device is full (the device has stalled).
  std::uint32_t Start(int voice, const float* samples, std::size_t count, bool loop);
  void Stop(int voice);
  void SetGain(int voice, float gain) { voices_[Index(voice)].gain.store(gain, std::memory_order_relaxed); }
  void SetPitch(int voice, float pitch) { voices_[Index(voice)].pitch.store(pitch, std::memory_order_relaxed); }
  void SetHeld(int voice, bool held) { voices_[Index(voice)].held.store(held, std::memory_order_relaxed); }
  // The take that has played its one-shot to the end.
  bool Finished(int voice, std::uint32_t take) const {
    return voices_[Index(voice)].finishedTake.load(std::memory_order_acquire) == take;
  }

  // The device's thread: adds the voices to frames of interleaved stereo in stream.
  void Mix(std::int16_t* stream, int frames);

 private:
  struct Command {
    int voice = 0;
    const float* samples = nullptr;  // null: stop
    std::size_t count = 0;
    bool loop = false;
    std::uint32_t take = 0;
  };
  // What the device's thread alone reads and writes.
  struct Playhead {
    const float* samples = nullptr;
    std::size_t count = 0;
    bool loop = false;
    std::uint32_t take = 0;
    double position = 0;
    float gain = 0;      // as last mixed
    bool fresh = false;  // a new take sounds at its gain from its first sample (a crash keeps its attack)
  };
  struct Voice {
    std::atomic<float> gain{0}, pitch{1};
    std::atomic<bool> held{false};
    std::atomic<std::uint32_t> finishedTake{0};
  };
  static constexpr std::size_t kQueue = 256;

  static std::size_t Index(int voice) { return static_cast<std::size_t>(voice); }
  bool Push(const Command& c);
  void Drain();
  void MixVoice(Voice& v, Playhead& p, int frames);

  const double rateRatio_;
  std::uint32_t nextTake_ = 0;
  std::array<Voice, kVoices> voices_;
  std::array<Playhead, kVoices> playheads_;
  std::array<Command, kQueue> queue_;
  std::atomic<std::size_t> head_{0}, tail_{0};  // written by the device's thread / the main thread
  std::vector<float> sum_;                      // one buffer of the mix, reused
};

}  // namespace app::window
