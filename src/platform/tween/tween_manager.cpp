#include "platform/tween/tween_manager.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

#include "platform/engine/log.h"

namespace tween {

namespace {

constexpr const char* kDefaultEaseKey = "tweenDefaultEase";

// Unclamped: Back and Elastic overshoot the end and undershoot the start on purpose.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }
engine::Vector2 Lerp(engine::Vector2 a, engine::Vector2 b, float t) { return a + (b - a) * t; }
engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }
engine::Color Lerp(engine::Color a, engine::Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// The setter and the start and end values first: what a running tween's update reads.
template <class V>
struct Channel {
  std::function<void(V)> set;
  V start{};
  V end{};
  std::function<V()> get;
};

void RequireSeconds(const char* what, float seconds) {
  if (!std::isfinite(seconds) || seconds < 0)
    throw std::invalid_argument(std::string("tween ") + what + " must be a finite number of seconds >= 0, got " +
                                std::to_string(seconds));
}

}  // namespace

// What every update reads comes first (one cache line, then the channel), what only making,
// ending and destruction read last.
struct TweenManager::Slot {
  // Free -> Pending (made; waits out its delay) -> Running (start value read) -> Retired (ended,
  // handles stale; functions kept until no user code can be running) -> Free.
  enum class State : std::uint8_t { Free, Pending, Running, Retired };
  State state = State::Free;
  bool completing = false;       // its end value is being set: a nested Kill(true) has nothing to add
  Ease ease;
  std::uint32_t generation = 1;  // bumped on retirement; a default handle (0) never matches
  float duration = 0;
  float delay = 0;  // left to wait, while Pending
  float elapsed = 0;
  std::uint64_t firstTick = 0;    // the first update (by tickSerial_) that may run it
  std::uint64_t madeInFrame = 0;  // frameCount when made: that frame's time passed before it existed
  engine::Ref<engine::Object> target;
  std::variant<Channel<float>, Channel<engine::Vector2>, Channel<engine::Vector3>, Channel<engine::Color>> channel;
  const engine::Component* targetComponent = nullptr;  // the target, when it is a component
  std::function<void()> onComplete;

  bool Live() const { return state == State::Pending || state == State::Running; }
};

// Marks user code possibly on the stack: slots ended meanwhile are only freed (their functions
// destroyed, the slot reused) when the outermost scope closes.
class TweenManager::BusyScope {
 public:
  explicit BusyScope(TweenManager& m) : m_(m) { ++m_.busy_; }
  ~BusyScope() {
    if (--m_.busy_ == 0 && !m_.retired_.empty()) m_.FlushRetired();
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TweenManager& m_;
};

TweenManager::TweenManager(engine::Engine& e) : engine_(e), alive_(std::make_shared<int>(0)) {
  const engine::Settings& settings = e.settings();
  if (!settings.Has(kDefaultEaseKey)) return;
  const std::string& name = settings.GetString(kDefaultEaseKey);
  if (auto ease = ParseEase(name))
    defaultEase_ = *ease;
  else
    engine::Log::Error("Unknown ease \"" + name + "\" in setting " + kDefaultEaseKey + "; using OutQuad");
}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Of(engine::Engine& e) { return e.Extension<TweenManager>(); }

template <class V>
Tween TweenManager::Make(engine::Object& target, std::function<V()> getter, std::function<void(V)> setter,
                         V endValue, float duration) {
  if (!getter || !setter) throw std::invalid_argument("tween::TweenManager::To needs both a getter and a setter");
  RequireSeconds("duration", duration);
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(std::make_unique<Slot>());
    freeSlots_.reserve(slots_.size());
    retired_.reserve(slots_.size());
  }
  Slot& s = *slots_[index];
  s.state = Slot::State::Pending;
  ++live_;
  s.target.Reset(&target);
  s.targetComponent = dynamic_cast<const engine::Component*>(&target);
  s.channel = Channel<V>{std::move(setter), V{}, endValue, std::move(getter)};
  s.onComplete = nullptr;
  s.completing = false;
  s.ease = defaultEase_;
  s.duration = duration;
  s.delay = 0;
  s.elapsed = 0;
  s.firstTick = tickSerial_ + 1;
  s.madeInFrame = engine_.time().frameCount;
  return Tween(this, alive_, index, s.generation);
}

Tween TweenManager::To(engine::Object& target, std::function<float()> getter, std::function<void(float)> setter,
                       float endValue, float duration) {
  return Make<float>(target, std::move(getter), std::move(setter), endValue, duration);
}
Tween TweenManager::To(engine::Object& target, std::function<engine::Vector2()> getter,
                       std::function<void(engine::Vector2)> setter, engine::Vector2 endValue, float duration) {
  return Make<engine::Vector2>(target, std::move(getter), std::move(setter), endValue, duration);
}
Tween TweenManager::To(engine::Object& target, std::function<engine::Vector3()> getter,
                       std::function<void(engine::Vector3)> setter, engine::Vector3 endValue, float duration) {
  return Make<engine::Vector3>(target, std::move(getter), std::move(setter), endValue, duration);
}
Tween TweenManager::To(engine::Object& target, std::function<engine::Color()> getter,
                       std::function<void(engine::Color)> setter, engine::Color endValue, float duration) {
  return Make<engine::Color>(target, std::move(getter), std::move(setter), endValue, duration);
}

int TweenManager::KillTweensOf(const engine::Object& target, bool complete) {
  BusyScope busy(*this);
  int killed = 0;
  const std::size_t n = slots_.size();  // tweens made by callbacks below are not this call's
  for (std::uint32_t i = 0; i < n; ++i) {
    const Slot& s = *slots_[i];
    if (!s.Live() || s.target.Get() != &target) continue;
    ++killed;
    Kill(i, complete);
  }
  return killed;
}

std::size_t TweenManager::ActiveCount() const {
  std::size_t count = 0;
  for (const auto& s : slots_)
    if (s->Live() && TargetAlive(*s)) ++count;
  return count;
}

// Inlined into Tick: the per-tween path of every frame.
[[gnu::always_inline]] inline bool TweenManager::TargetAlive(const Slot& s) const {
  const engine::Object* target = s.target.Get();
  if (!target) return false;
  if (!engine_.DestroysPending()) return true;  // most frames: no need to read the target
  if (target->IsPendingDestroy()) return false;
  return !s.targetComponent || !s.targetComponent->gameObject().IsPendingDestroy();
}

// Getters and setters may end this tween (or make others); `generation` tells whether it still runs.
[[gnu::always_inline]] inline void TweenManager::Advance(std::uint32_t index, float dt) {
  Slot& s = *slots_[index];
  const std::uint32_t generation = s.generation;
  if (s.state == Slot::State::Pending) {
    s.delay -= dt;
    if (s.delay > 0) return;
    s.elapsed = -s.delay;  // time beyond the delay runs the tween
    s.delay = 0;
    s.state = Slot::State::Running;
    std::visit([](auto& c) { c.start = c.get(); }, s.channel);
    if (!Live(index, generation)) return;
  } else {
    s.elapsed += dt;
  }
  if (!(s.duration > 0) || s.elapsed >= s.duration) {
    Complete(index);
    return;
  }
  const float eased = Evaluate(s.ease, s.elapsed / s.duration);
  std::visit([eased](auto& c) { c.set(Lerp(c.start, c.end, eased)); }, s.channel);
}

void TweenManager::Tick(const engine::Time& time) {
  const std::uint64_t serial = ++tickSerial_;
  if (live_ == 0) return;  // an idle scene: nothing to walk
  BusyScope busy(*this);
  const std::size_t n = slots_.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    Slot& s = *slots_[i];
    if (!s.Live() || s.firstTick > serial) continue;
    if (!TargetAlive(s)) {
      Retire(i);
      continue;
    }
    const float dt = s.madeInFrame == time.frameCount ? 0.0f : time.deltaTime;
    const std::uint32_t generation = s.generation;
    try {
      Advance(i, dt);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Tween ended: its callback threw: ") + e.what());
      if (Live(i, generation)) Retire(i);
    } catch (...) {
      engine::Log::Error("Tween ended: its callback threw an unknown exception");
      if (Live(i, generation)) Retire(i);
    }
  }
}

TweenManager::Slot* TweenManager::Live(std::uint32_t index, std::uint32_t generation) const {
  if (index >= slots_.size()) return nullptr;
  Slot* s = slots_[index].get();
  return s->generation == generation && s->Live() ? s : nullptr;
}



void TweenManager::Complete(std::uint32_t index) {
  Slot& s = *slots_[index];
  if (s.completing) return;
  s.completing = true;
  const std::uint32_t generation = s.generation;
  try {
    std::visit([](auto& c) { c.set(c.end); }, s.channel);
  } catch (...) {
    s.completing = false;  // still running; whoever catches decides
    throw;
  }
  if (!Live(index, generation)) return;  // the setter killed or completed it
  std::function<void()> done = std::move(s.onComplete);
  s.onComplete = nullptr;
  Retire(index);
  if (done) done();
}

void TweenManager::Kill(std::uint32_t index, bool complete) {
  if (complete && TargetAlive(*slots_[index]))
    Complete(index);
  else
    Retire(index);
}

void TweenManager::Retire(std::uint32_t index) {
  Slot& s = *slots_[index];
  s.state = Slot::State::Retired;  // only ever a live slot
  --live_;
  ++s.generation;
  if (busy_ > 0)
    retired_.push_back(index);
  else
    Release(index);
}

void TweenManager::Release(std::uint32_t index) {
  Slot& s = *slots_[index];
  // Destroyed after the slot is free again, so a destructor that reaches the manager sees it whole.
  auto channel = std::move(s.channel);
  auto onComplete = std::move(s.onComplete);
  s.channel = Channel<float>{};
  s.onComplete = nullptr;
  s.target.Reset();
  s.targetComponent = nullptr;
  s.state = Slot::State::Free;
  freeSlots_.push_back(index);
}

void TweenManager::FlushRetired() {
  ++busy_;
  while (!retired_.empty()) {
    const std::uint32_t index = retired_.back();
    retired_.pop_back();
    Release(index);
  }
  --busy_;
}

// Handle operations --------------------------------------------------------------------------------

void TweenManager::SetEaseOf(std::uint32_t index, std::uint32_t generation, Ease ease) {
  if (Slot* s = Live(index, generation)) s->ease = ease;
}

void TweenManager::SetOnCompleteOf(std::uint32_t index, std::uint32_t generation, std::function<void()> fn) {
  if (Slot* s = Live(index, generation)) s->onComplete = std::move(fn);
}

void TweenManager::SetDelayOf(std::uint32_t index, std::uint32_t generation, float seconds) {
  if (Slot* s = Live(index, generation); s && s->state == Slot::State::Pending) s->delay = seconds;
}

void TweenManager::KillOne(std::uint32_t index, std::uint32_t generation, bool complete) {
  if (!Live(index, generation)) return;
  BusyScope busy(*this);
  Kill(index, complete);
}

bool TweenManager::IsActive(std::uint32_t index, std::uint32_t generation) const {
  const Slot* s = Live(index, generation);
  return s && TargetAlive(*s);
}

}  // namespace tween
