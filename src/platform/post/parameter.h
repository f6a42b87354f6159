#pragma once
// Overridable effect parameters: a value and an override switch. A volume's settings take part in
// blending only through parameters whose switch is on; the blended value moves from the value
// below towards the volume's by the volume's weight.
//
//   | parameter      | blend from a to b by t (0..1)   |
//   |----------------|---------------------------------|
//   | FloatParameter | a + (b - a) * t                 |
//   | BoolParameter  | b when t > 0, else a            |
//
// FloatParameter keeps the editor's range; Override clamps to it, a direct write of value does not.
#include <algorithm>
#include <array>
#include <cassert>
#include <limits>

namespace post {

class ParameterOverrideBase {
 public:
  bool overrideState = false;

  virtual ~ParameterOverrideBase() = default;
  // Both of the same parameter type (the same field of two settings of one type).
  virtual void Interp(const ParameterOverrideBase& to, float t) = 0;
  virtual void SetValueFrom(const ParameterOverrideBase& other) = 0;

 protected:
  ParameterOverrideBase() = default;
  ParameterOverrideBase(const ParameterOverrideBase&) = default;
  ParameterOverrideBase& operator=(const ParameterOverrideBase&) = default;
};

class FloatParameter final : public ParameterOverrideBase {
 public:
  float value = 0;
  float min = -std::numeric_limits<float>::infinity();
  float max = std::numeric_limits<float>::infinity();

  FloatParameter() = default;
  explicit FloatParameter(float v) : value(v) {}
  FloatParameter(float v, float lo, float hi) : value(v), min(lo), max(hi) {}

  // Sets the value (clamped to the range) and switches the override on.
  void Override(float v) {
    value = std::clamp(v, min, max);
    overrideState = true;
  }
  void Interp(const ParameterOverrideBase& to, float t) override {
    value += (static_cast<const FloatParameter&>(to).value - value) * t;
  }
  void SetValueFrom(const ParameterOverrideBase& other) override {
    value = static_cast<const FloatParameter&>(other).value;
  }
};

class BoolParameter final : public ParameterOverrideBase {
 public:
  bool value = false;

  BoolParameter() = default;
  explicit BoolParameter(bool v) : value(v) {}

  void Override(bool v) {
    value = v;
    overrideState = true;
  }
  void Interp(const ParameterOverrideBase& to, float t) override {
    if (t > 0) value = static_cast<const BoolParameter&>(to).value;
  }
  void SetValueFrom(const ParameterOverrideBase& other) override {
    value = static_cast<const BoolParameter&>(other).value;
  }
};

// The parameters of one settings object in declaration order; fixed capacity, so listing them in
// a frame allocates nothing.
class ParameterList {
 public:
  static constexpr int kCapacity = 16;
  // Appends the parameters in the order given.
  template <class... Parameter>
  void operator()(Parameter&... parameters) {
    (Add(parameters), ...);
  }
  int size() const { return count_; }
  ParameterOverrideBase& operator[](int i) const { return *items_[static_cast<std::size_t>(i)]; }

 private:
  void Add(ParameterOverrideBase& p) {
    assert(count_ < kCapacity && "raise ParameterList::kCapacity for a settings type with more parameters");
    items_[static_cast<std::size_t>(count_++)] = &p;
  }

  std::array<ParameterOverrideBase*, kCapacity> items_{};
  int count_ = 0;
};

}  // namespace post
