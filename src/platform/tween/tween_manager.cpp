#include "platform/tween/tween_manager.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/engine/game_object.h"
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

enum class ChannelKind : std::uint8_t { None, Float, Vector2, Vector3, Color };
template <class V>
constexpr ChannelKind KindOf();
template <>
constexpr ChannelKind KindOf<float>() { return ChannelKind::Float; }
template <>
constexpr ChannelKind KindOf<engine::Vector2>() { return ChannelKind::Vector2; }
template <>
constexpr ChannelKind KindOf<engine::Vector3>() { return ChannelKind::Vector3; }
template <>
constexpr ChannelKind KindOf<engine::Color>() { return ChannelKind::Color; }

// One channel of the kind its slot's header names (a tagged union rather than a std::variant, so
// the tag sits in the header's cache line and an update reads no second line to find the setter).
// The slot constructs and destroys the member its kind names.
union ChannelStore {
  ChannelStore() {}
  ~ChannelStore() {}
  ChannelStore(const ChannelStore&) = delete;
  ChannelStore& operator=(const ChannelStore&) = delete;
  Channel<float> f;
  Channel<engine::Vector2> v2;
  Channel<engine::Vector3> v3;
  Channel<engine::Color> c;
};

template <class V>
Channel<V>& Member(ChannelStore& store) {
  if constexpr (std::is_same_v<V, float>) return store.f;
  else if constexpr (std::is_same_v<V, engine::Vector2>) return store.v2;
  else if constexpr (std::is_same_v<V, engine::Vector3>) return store.v3;
  else return store.c;
}

// Calls visit(Channel<V>&) on the channel kind names; nothing for None.
template <class Visit>
[[gnu::always_inline]] inline void VisitChannel(ChannelKind kind, ChannelStore& store, Visit&& visit) {
  switch (kind) {
    case ChannelKind::None: return;
    case ChannelKind::Float: visit(store.f); return;
    case ChannelKind::Vector2: visit(store.v2); return;
    case ChannelKind::Vector3: visit(store.v3); return;
    case ChannelKind::Color: visit(store.c); return;
  }
}

void RequireSeconds(const char* what, float seconds) {
  if (!std::isfinite(seconds) || seconds < 0)
    throw std::invalid_argument(std::string("tween ") + what + " must be a finite number of seconds >= 0, got " +
                                std::to_string(seconds));
}

}  // namespace

// Laid out for the update of a running float tween: everything it reads (the header's first
// fields, the setter, the start and end values) in the first cache line; what only the general
// path, making, ending and destruction read comes after.
struct alignas(64) TweenManager::Slot {
  // Free -> Pending (made; waits out its delay) -> Running (start value read) -> Retired (ended,
  // handles stale; functions kept until no user code can be running) -> Free.
  enum class State : std::uint8_t { Free, Pending, Running, Retired };
  State state = State::Free;
  ChannelKind kind = ChannelKind::None;  // which member of channel is alive
  // The target belongs to another engine (or none): its removal does not move this engine's
  // hierarchy revision, so every update asks its life token.
  bool foreignTarget = false;
  bool completing = false;  // its end value is being set: a nested Kill(true) has nothing to add
  Ease ease;
  float elapsed = 0;
  float duration = 0;
  std::uint64_t madeInFrame = 0;  // frameCount when made: that frame's time passed before it existed
  ChannelStore channel;           // from byte 24: a float's setter and values end at byte 64
  std::uint32_t generation = 1;   // bumped on retirement; a default handle (0) never matches
  float delay = 0;                // left to wait, while Pending
  std::uint64_t firstTick = 0;    // the first update (by tickSerial_) that may run it
  const engine::Object* targetObject = nullptr;        // target's address, for the pending-destroy test
  const engine::Component* targetComponent = nullptr;  // the target, when it is a component
  engine::Ref<engine::Object> target;
  std::function<void()> onComplete;

  Slot() = default;
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot() { DestroyChannel(); }

  template <class V>
  void SetChannel(Channel<V>&& made) {
    DestroyChannel();
    new (&Member<V>(channel)) Channel<V>(std::move(made));
    kind = KindOf<V>();
  }
  void DestroyChannel() {
    VisitChannel(kind, channel, [](auto& c) { std::destroy_at(&c); });
    kind = ChannelKind::None;
  }
  // Sets the value at eased progress between the start and the end; floats, the common kind, first.
  [[gnu::always_inline]] void SetEased(float eased) {
    if (kind == ChannelKind::Float) [[likely]]
      channel.f.set(Lerp(channel.f.start, channel.f.end, eased));
    else
      VisitChannel(kind, channel, [eased](auto& c) { c.set(Lerp(c.start, c.end, eased)); });
  }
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
  s.targetObject = &target;
  s.targetComponent = dynamic_cast<const engine::Component*>(&target);
  const auto* targetGameObject = dynamic_cast<const engine::GameObject*>(&target);
  const engine::Engine* targetEngine = s.targetComponent ? &s.targetComponent->engine()
                                       : targetGameObject ? &targetGameObject->engine()
                                                          : nullptr;
  s.foreignTarget = targetEngine != &engine_;
  s.SetChannel(Channel<V>{std::move(setter), V{}, endValue, std::move(getter)});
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

bool TweenManager::TargetAlive(const Slot& s) const {
  if (!s.target.Get()) return false;
  return TargetNotPendingDestroy(s);
}

// Inlined into Tick: the per-tween path of every frame.
[[gnu::always_inline]] inline bool TweenManager::TargetNotPendingDestroy(const Slot& s) const {
  if (!engine_.DestroysPending()) return true;  // most frames: no need to read the target
  if (s.targetObject->IsPendingDestroy()) return false;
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
    VisitChannel(s.kind, s.channel, [](auto& c) { c.start = c.get(); });
    if (!Live(index, generation)) return;
  } else {
    s.elapsed += dt;
  }
  if (!(s.duration > 0) || s.elapsed >= s.duration) {
    Complete(index);
    return;
  }
  s.SetEased(Evaluate(s.ease, s.elapsed / s.duration));
}

// Runs a step of tween `index` that calls user code; an exception it throws is logged and ends the
// tween (unless the code already ended it).
template <class Step>
[[gnu::always_inline]] inline void TweenManager::Guarded(std::uint32_t index, Step&& step) {
  const std::uint32_t generation = slots_[index]->generation;
  try {
    step();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Tween ended: its callback threw: ") + e.what());
    if (Live(index, generation)) Retire(index);
  } catch (...) {
    engine::Log::Error("Tween ended: its callback threw an unknown exception");
    if (Live(index, generation)) Retire(index);
  }
}

// A target is freed only when the engine removes destroyed objects at the end of a frame, which
// moves its hierarchy revision; until then it is pending destroy. So an update asks each target's
// life token only when the revision has moved since an update last did (or the target is
// another engine's), and otherwise reads no memory of the target unless a destroy is pending.
//
// The loop's first branch is the steady state of every running tween (started in an earlier
// update, nothing pending destruction, the tokens known good): the time step, the curve and the
// setter, as a hand-written loop would do them. Everything else takes the general path.
void TweenManager::Tick(const engine::Time& time) {
  const std::uint64_t serial = ++tickSerial_;
  if (live_ == 0) return;  // an idle scene: nothing to walk
  BusyScope busy(*this);
  const std::uint64_t revision = engine_.HierarchyRevision();
  const bool askTokens = revision != tokensAskedAt_;
  const std::uint64_t frame = time.frameCount;
  const float deltaTime = time.deltaTime;
  const std::size_t n = slots_.size();
  for (std::uint32_t i = 0; i < n; ++i) {
    Slot& s = *slots_[i];
    if (s.state == Slot::State::Running && s.madeInFrame != frame && !askTokens && !s.foreignTarget &&
        !engine_.DestroysPending()) {
      s.elapsed += deltaTime;
      if (s.elapsed < s.duration) {
        const float eased = Evaluate(s.ease, s.elapsed / s.duration);
        Guarded(i, [&s, eased] { s.SetEased(eased); });
      } else {
        Guarded(i, [this, i] { Complete(i); });
      }
      continue;
    }
    if (!s.Live() || s.firstTick > serial) continue;
    if (((askTokens || s.foreignTarget) && !s.target.Get()) || !TargetNotPendingDestroy(s)) {
      Retire(i);
      continue;
    }
    const float dt = s.madeInFrame == frame ? 0.0f : deltaTime;
    Guarded(i, [this, i, dt] { Advance(i, dt); });
  }
  // Every live tween's token was asked at `revision` (those made during this update had live
  // targets when made); a removal since then moves the revision again.
  tokensAskedAt_ = revision;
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
    VisitChannel(s.kind, s.channel, [](auto& c) { c.set(c.end); });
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
  const auto free = [this, &s, index] {
    s.DestroyChannel();
    s.onComplete = nullptr;
    s.target.Reset();
    s.targetObject = nullptr;
    s.targetComponent = nullptr;
    s.state = Slot::State::Free;
    freeSlots_.push_back(index);
  };
  // The functions are destroyed after the slot is free again, so a destructor that reaches the
  // manager sees it whole (and may reuse this slot).
  auto onComplete = std::move(s.onComplete);
  if (s.kind == ChannelKind::None) return free();
  VisitChannel(s.kind, s.channel, [&free](auto& c) {
    auto channel = std::move(c);
    free();
  });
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
