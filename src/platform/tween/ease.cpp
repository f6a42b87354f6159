#include "platform/tween/ease.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tween {

namespace {

constexpr double kPi = std::numbers::pi;

// Penner's overshoot for Back, and the period of Elastic, per direction: the InOut curves use
// their own values (1.70158 × 1.525 and 0.45) rather than the In ones.
double BackOvershoot(bool inOut) { return inOut ? 1.70158 * 1.525 : 1.70158; }
double ElasticPeriod(bool inOut) { return inOut ? 0.45 : 0.3; }

double OutBounce(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// The In curve of each transition on t in (0, 1). Out and InOut are built from it the way Penner's
// equations are: Out(t) = 1 - In(1 - t); InOut is In on the first half and Out on the second.
double EaseIn(Transition transition, double t, bool inOut) {
  switch (transition) {
    case Transition::Linear: return t;
    case Transition::Sine: return 1 - std::cos(t * kPi / 2);
    case Transition::Quad: return t * t;
    case Transition::Cubic: return t * t * t;
    case Transition::Quart: return t * t * t * t;
    case Transition::Quint: return t * t * t * t * t;
    case Transition::Expo: return std::pow(2.0, 10 * (t - 1));
    case Transition::Circ: return 1 - std::sqrt(1 - t * t);
    case Transition::Back: {
      const double s = BackOvershoot(inOut);
      return t * t * ((s + 1) * t - s);
    }
    case Transition::Elastic: {
      const double p = ElasticPeriod(inOut);
      return -std::pow(2.0, 10 * (t - 1)) * std::sin((t - 1 - p / 4) * 2 * kPi / p);
    }
    case Transition::Bounce: return 1 - OutBounce(1 - t);
  }
  return t;
}

constexpr std::array<std::string_view, 11> kTransitionNames = {
    "Linear", "Sine", "Quad", "Cubic", "Quart", "Quint", "Expo", "Circ", "Back", "Elastic", "Bounce"};
constexpr std::array<std::string_view, 3> kDirectionNames = {"In", "Out", "InOut"};

}  // namespace

float Evaluate(Ease ease, float t) {
  if (!(t > 0)) return 0;  // NaN too
  if (t >= 1) return 1;
  const double x = t;
  switch (ease.direction) {
    case Direction::In: return static_cast<float>(EaseIn(ease.transition, x, false));
    case Direction::Out: return static_cast<float>(1 - EaseIn(ease.transition, 1 - x, false));
    case Direction::InOut:
      return static_cast<float>(x < 0.5 ? EaseIn(ease.transition, 2 * x, true) / 2
                                        : 1 - EaseIn(ease.transition, 2 - 2 * x, true) / 2);
  }
  return t;
}

std::optional<Ease> ParseEase(std::string_view name) {
  if (name == "Linear") return Ease::Linear();
  // "InOut" first: "In" is its prefix.
  for (int d : {2, 0, 1}) {
    const std::string_view prefix = kDirectionNames[static_cast<std::size_t>(d)];
    if (!name.starts_with(prefix)) continue;
    const std::string_view rest = name.substr(prefix.size());
    for (std::size_t i = 1; i < kTransitionNames.size(); ++i)
      if (rest == kTransitionNames[i]) return Ease{static_cast<Transition>(i), static_cast<Direction>(d)};
    return std::nullopt;
  }
  return std::nullopt;
}

std::string EaseName(Ease ease) {
  if (ease.transition == Transition::Linear) return "Linear";
  return std::string(kDirectionNames[static_cast<std::size_t>(ease.direction)]) +
         std::string(kTransitionNames[static_cast<std::size_t>(ease.transition)]);
}

}  // namespace tween
