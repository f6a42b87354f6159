/*
 * Simulates two rewarded-video networks whose outcomes are set from outside. The primary one has
 * no locking and reports results through the main-thread queue. The secondary one is a state
 * machine under a mutex: LoadAd and CompleteLoad may come in either order, Show starts a loaded
 * video, and FinishShowing queues the reward for the network thread, where Run delivers it.
 */
#include "platform/services/sandbox_ads.h"

#include <utility>

namespace services {

// ---- primary ----

SandboxPrimaryAds::SandboxPrimaryAds(engine::MainThreadQueue& queue) : queue_(queue) {}

SandboxPrimaryAds::~SandboxPrimaryAds() = default;

void SandboxPrimaryAds::Initialize(const std::string& gameId, bool testMode) {
  ++initializeCalls_;
  if (initialised_) return;
  gameId_ = gameId;
  testMode_ = testMode;
  initialised_ = true;
}

bool SandboxPrimaryAds::IsReady(const std::optional<std::string>&) const {
  return initialised_ && fill_.has_value();
}

void SandboxPrimaryAds::Show(const std::optional<std::string>& placement, const ShowOptions& options) {
  shown_.push_back(placement);
  ShowResult result = IsReady(placement) ? *fill_ : ShowResult::Failed;
  // A fill set before Initialize survives shows that come too early; those report Failed.
  if (initialised_) fill_.reset();
  // The callback alone is queued, so a result still arrives after this network is gone.
  if (options.resultCallback) {
    queue_.Post([callback = options.resultCallback, result] { callback(result); });
  }
}

// ---- secondary ----

SandboxRewardedVideo::SandboxRewardedVideo() : thread_([this] { Run(); }) {}

SandboxRewardedVideo::~SandboxRewardedVideo() {
  {
    std::lock_guard lock(mutex_);
    // Changed under the lock, so the thread cannot miss it between testing its wait condition and
    // going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// Body of the network thread. Each item is called with the lock released, so a reward handler may
// call LoadAd, IsLoaded or Show without deadlock.
void SandboxRewardedVideo::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !work_.empty(); });
    if (work_.empty()) return;  // stopping, and everything queued has been delivered
    std::function<void()> work = std::move(work_.front());
    work_.pop_front();
    // Covers the time when the queue is already empty but its last item is still executing;
    // WaitIdle needs both to be over.
    running_ = true;
    lock.unlock();
    work();
    lock.lock();
    running_ = false;
    if (work_.empty()) idle_.notify_all();
  }
}

void SandboxRewardedVideo::LoadAd(const AdRequest& request, const std::string& adUnitId) {
  std::lock_guard lock(mutex_);
  ++loadRequests_;
  lastAdUnitId_ = adUnitId;
  lastTestDevices_ = request.TestDevices();
  if (state_ == State::Loaded || state_ == State::Showing) return;
  if (armed_) {
    state_ = *armed_ == LoadOutcome::Video ? State::Loaded : State::Empty;
    armed_.reset();
  } else {
    state_ = State::Loading;
  }
}

bool SandboxRewardedVideo::IsLoaded() const {
  std::lock_guard lock(mutex_);
  return state_ == State::Loaded;
}

void SandboxRewardedVideo::Show() {
  std::lock_guard lock(mutex_);
  if (state_ == State::Loaded) state_ = State::Showing;
}

void SandboxRewardedVideo::CompleteLoad(LoadOutcome outcome) {
  std::lock_guard lock(mutex_);
  if (state_ == State::Loading) {
    state_ = outcome == LoadOutcome::Video ? State::Loaded : State::Empty;
  } else {
    // Only one outcome is kept: a second one given before the next load replaces the first.
    armed_ = outcome;
  }
}

bool SandboxRewardedVideo::FinishShowing(Reward reward) {
  {
    std::lock_guard lock(mutex_);
    if (state_ != State::Showing) return false;
    // Idle before the handler runs, so a LoadAd made from inside it starts a load; while Showing
    // it would be ignored.
    state_ = State::Idle;
    work_.push_back([this, reward = std::move(reward)] { adRewarded_.Raise(this, reward); });
  }
  wake_.notify_one();
  return true;
}

void SandboxRewardedVideo::WaitIdle() {
  // On the network thread the wait below could not end, because running_ stays true until the
  // calling handler returns.
  if (std::this_thread::get_id() == thread_.get_id()) return;
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return work_.empty() && !running_; });
}

bool SandboxRewardedVideo::IsLoading() const {
  std::lock_guard lock(mutex_);
  return state_ == State::Loading;
}

bool SandboxRewardedVideo::IsShowing() const {
  std::lock_guard lock(mutex_);
  return state_ == State::Showing;
}

int SandboxRewardedVideo::LoadRequests() const {
  std::lock_guard lock(mutex_);
  return loadRequests_;
}

std::string SandboxRewardedVideo::LastAdUnitId() const {
  std::lock_guard lock(mutex_);
  return lastAdUnitId_;
}

std::vector<std::string> SandboxRewardedVideo::LastTestDevices() const {
  std::lock_guard lock(mutex_);
  return lastTestDevices_;
}

}  // namespace services
