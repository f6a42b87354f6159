/*
 * Carries starts and stops to the device's thread and sums the voices into its stream. Start and
 * Stop leave a command in the queue; Mix drains it into the playheads, so a change is heard from
 * the next Mix call on. Each block then starts from the stream's own samples, gains the voices in
 * floating point, and passes SoftKnee on its way back to 16 bits.
 */
#include "app/window/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace app::window {

namespace {

constexpr int kBlockFrames = 1024;  // Mix works through the stream in blocks of this many frames
constexpr float kKnee = 0.8f;
constexpr float kCeiling = 0.99f;  // what the loudest sum rounds off to, short of full scale

float SoftKnee(float x) {
  const float a = std::abs(x);
  if (a <= kKnee) return x;
  // The curve leaves the knee at slope 1, so there is no audible corner: 0.8 stays 0.8, 1.0
  // becomes about 0.95.
  const float shaped = kKnee + (kCeiling - kKnee) * std::tanh((a - kKnee) / (kCeiling - kKnee));
  return std::copysign(shaped, x);
}

}  // namespace

VoiceMixer::VoiceMixer(int deviceRate, int clipRate)
    : rateRatio_(static_cast<double>(clipRate) / static_cast<double>(deviceRate)), sum_(2 * kBlockFrames, 0.0f) {}

bool VoiceMixer::Push(const Command& c) {
  const std::size_t tail = tail_.load(std::memory_order_relaxed);
  // Both counters keep growing and are reduced on use, so their difference is the fill: 0 is
  // empty, 256 full.
  if (tail - head_.load(std::memory_order_acquire) == kQueue) return false;
  queue_[tail % kQueue] = c;
  tail_.store(tail + 1, std::memory_order_release);
  return true;
}

std::uint32_t VoiceMixer::Start(int voice, const float* samples, std::size_t count, bool loop) {
  if (++nextTake_ == 0) ++nextTake_;  // 0 means no take
  const std::uint32_t take = nextTake_;
  voices_[Index(voice)].finishedTake.store(0, std::memory_order_relaxed);
  if (!Push({voice, samples, count, loop, take})) return 0;
  return take;
}

void VoiceMixer::Stop(int voice) { Push({voice, nullptr, 0, false, 0}); }

void VoiceMixer::Drain() {
  const std::size_t tail = tail_.load(std::memory_order_acquire);
  for (std::size_t head = head_.load(std::memory_order_relaxed); head != tail; ++head) {
    const Command& c = queue_[head % kQueue];
    Playhead& p = playheads_[Index(c.voice)];
    p.samples = c.samples;
    p.count = c.count;
    p.loop = c.loop;
    p.take = c.take;
    p.position = 0;
    p.fresh = true;
    // Released after the copy, as Push may overwrite the slot from here on.
    head_.store(head + 1, std::memory_order_release);
  }
}

void VoiceMixer::MixVoice(Voice& v, Playhead& p, int frames) {
  if (p.samples == nullptr || p.count == 0) return;
  if (v.held.load(std::memory_order_relaxed)) {
    // fresh stays set, so a take started while held still opens at its full gain.
    p.gain = 0;
    return;
  }
  const float target = v.gain.load(std::memory_order_relaxed);
  if (p.fresh) p.gain = target;
  p.fresh = false;
  const double step = std::max(0.0f, v.pitch.load(std::memory_order_relaxed)) * rateRatio_;
  const float glide = (target - p.gain) / static_cast<float>(frames);
  const double end = static_cast<double>(p.count);
  float gain = p.gain;
  for (int f = 0; f < frames; ++f) {
    if (p.position >= end) {
      if (!p.loop) {
        // A clip that ends exactly with the block is reported in the next one.
        v.finishedTake.store(p.take, std::memory_order_release);
        p.samples = nullptr;
        break;
      }
      // Keeps the overshoot so the loop stays in time: position 100.5 in 100 samples becomes 0.5.
      p.position = std::fmod(p.position, end);
    }
    const auto i = static_cast<std::size_t>(p.position);
    const float frac = static_cast<float>(p.position - static_cast<double>(i));
    // The last sample blends into the first of a loop, or into silence for a one-shot.
    const float next = i + 1 < p.count ? p.samples[i + 1] : (p.loop ? p.samples[0] : 0.0f);
    gain += glide;
    const float s = gain * (p.samples[i] + frac * (next - p.samples[i]));
    sum_[2 * static_cast<std::size_t>(f)] += s;
    sum_[2 * static_cast<std::size_t>(f) + 1] += s;
    p.position += step;
  }
  p.gain = target;
}

void VoiceMixer::Mix(std::int16_t* stream, int frames) {
  Drain();
  while (frames > 0) {
    const int block = std::min(frames, kBlockFrames);
    const auto values = static_cast<std::size_t>(2 * block);
    // What the stream already holds (SDL_mixer's own channels, silent unless used) mixes in too.
    for (std::size_t k = 0; k < values; ++k) sum_[k] = static_cast<float>(stream[k]) / 32768.0f;
    for (int n = 0; n < kVoices; ++n) MixVoice(voices_[Index(n)], playheads_[Index(n)], block);
    for (std::size_t k = 0; k < values; ++k)
      stream[k] = static_cast<std::int16_t>(std::lround(SoftKnee(sum_[k]) * 32767.0f));
    stream += values;
    frames -= block;
  }
}

}  // namespace app::window
