#pragma once
// Random integers for the game (music pick, loading backgrounds). Seeded from a setting, or the
// clock when that setting is 0, so runs can be repeated.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(std::uint32_t seed) : gen_(seed) {}
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen_);
  }
  void Seed(std::uint32_t seed) { gen_.seed(seed); }

 private:
  std::mt19937 gen_;
};

}  // namespace engine
