#pragma once
// Penner easing curves: a transition (the curve's shape) and a direction (where it accelerates).
//
// Evaluate(ease, t) maps progress t in [0, 1] to eased progress. Evaluate(e, 0) == 0 and
// Evaluate(e, 1) == 1 exactly for every ease; t outside [0, 1] is clamped. Back and Elastic
// overshoot between the ends (values below 0 or above 1), as the curves are meant to.
// Names are direction then transition: "InQuad", "OutQuad", "InOutQuad"; Linear is just "Linear".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tween {

// One byte each: an Ease is two bytes, so a tween's running state fits one cache line.
enum class Transition : std::uint8_t { Linear, Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce };
enum class Direction : std::uint8_t { In, Out, InOut };

struct Ease {
  Transition transition = Transition::Quad;
  Direction direction = Direction::Out;

  // Linear has no direction; every direction of it is the same curve and compares equal.
  friend constexpr bool operator==(Ease a, Ease b) {
    if (a.transition == Transition::Linear && b.transition == Transition::Linear) return true;
    return a.transition == b.transition && a.direction == b.direction;
  }

  static constexpr Ease Linear() { return {Transition::Linear, Direction::In}; }
  static constexpr Ease InSine() { return {Transition::Sine, Direction::In}; }
  static constexpr Ease OutSine() { return {Transition::Sine, Direction::Out}; }
  static constexpr Ease InOutSine() { return {Transition::Sine, Direction::InOut}; }
  static constexpr Ease InQuad() { return {Transition::Quad, Direction::In}; }
  static constexpr Ease OutQuad() { return {Transition::Quad, Direction::Out}; }
  static constexpr Ease InOutQuad() { return {Transition::Quad, Direction::InOut}; }
  static constexpr Ease InCubic() { return {Transition::Cubic, Direction::In}; }
  static constexpr Ease OutCubic() { return {Transition::Cubic, Direction::Out}; }
  static constexpr Ease InOutCubic() { return {Transition::Cubic, Direction::InOut}; }
  static constexpr Ease InQuart() { return {Transition::Quart, Direction::In}; }
  static constexpr Ease OutQuart() { return {Transition::Quart, Direction::Out}; }
  static constexpr Ease InOutQuart() { return {Transition::Quart, Direction::InOut}; }
  static constexpr Ease InQuint() { return {Transition::Quint, Direction::In}; }
  static constexpr Ease OutQuint() { return {Transition::Quint, Direction::Out}; }
  static constexpr Ease InOutQuint() { return {Transition::Quint, Direction::InOut}; }
  static constexpr Ease InExpo() { return {Transition::Expo, Direction::In}; }
  static constexpr Ease OutExpo() { return {Transition::Expo, Direction::Out}; }
  static constexpr Ease InOutExpo() { return {Transition::Expo, Direction::InOut}; }
  static constexpr Ease InCirc() { return {Transition::Circ, Direction::In}; }
  static constexpr Ease OutCirc() { return {Transition::Circ, Direction::Out}; }
  static constexpr Ease InOutCirc() { return {Transition::Circ, Direction::InOut}; }
  static constexpr Ease InBack() { return {Transition::Back, Direction::In}; }
  static constexpr Ease OutBack() { return {Transition::Back, Direction::Out}; }
  static constexpr Ease InOutBack() { return {Transition::Back, Direction::InOut}; }
  static constexpr Ease InElastic() { return {Transition::Elastic, Direction::In}; }
  static constexpr Ease OutElastic() { return {Transition::Elastic, Direction::Out}; }
  static constexpr Ease InOutElastic() { return {Transition::Elastic, Direction::InOut}; }
  static constexpr Ease InBounce() { return {Transition::Bounce, Direction::In}; }
  static constexpr Ease OutBounce() { return {Transition::Bounce, Direction::Out}; }
  static constexpr Ease InOutBounce() { return {Transition::Bounce, Direction::InOut}; }
};

float Evaluate(Ease ease, float t);

// "OutQuad", "InOutSine", "Linear", … (exact case); nullopt for any other text.
std::optional<Ease> ParseEase(std::string_view name);
// The name ParseEase reads back: "OutQuad", "Linear".
std::string EaseName(Ease ease);

}  // namespace tween
