#pragma once
// A one-shot result produced on any thread and consumed through continuations.
// Contract:
//  - A Task completes once, as Succeeded (with a value) or Faulted/Canceled (with a message).
//    Later completions are ignored.
//  - ContinueOn(queue, fn) posts fn(task) to the queue once the task completes, whatever the
//    outcome; attached after completion it is posted at once. fn runs where the queue drains.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/main_thread_queue.h"
#include "platform/engine/task_pool.h"

namespace engine {

enum class TaskStatus { Running, Succeeded, Faulted, Canceled };

template <class T>
class Task {
 public:
  Task() : state_(std::make_shared<State>()) {}

  TaskStatus Status() const {
    std::lock_guard lock(state_->mutex);
    return state_->status;
  }
  bool IsCompleted() const { return Status() != TaskStatus::Running; }
  // The value of a succeeded task; empty otherwise.
  std::optional<T> Result() const {
    std::lock_guard lock(state_->mutex);
    return state_->value;
  }
  std::string Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
  }

  void ContinueOn(MainThreadQueue& queue, std::function<void(const Task<T>&)> fn) const {
    // The pending continuation gets the task when it completes instead of holding a copy of it: a
    // copy would keep the state alive through its own list, so a task that never completes (work
    // dropped at shutdown) would never be freed.
    auto post = [&queue, fn = std::move(fn)](const Task& completed) mutable {
      queue.Post([completed, fn = std::move(fn)] { fn(completed); });
    };
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status == TaskStatus::Running) {
        state_->continuations.push_back(std::move(post));
        return;
      }
    }
    post(*this);
  }

  void SetResult(T value) { Complete(TaskStatus::Succeeded, std::move(value), {}); }
  void SetFaulted(std::string error) { Complete(TaskStatus::Faulted, std::nullopt, std::move(error)); }
  void SetCanceled() { Complete(TaskStatus::Canceled, std::nullopt, "canceled"); }

 private:
  struct State {
    std::mutex mutex;
    TaskStatus status = TaskStatus::Running;
    std::optional<T> value;
    std::string error;
    std::vector<std::function<void(const Task&)>> continuations;
  };

  void Complete(TaskStatus status, std::optional<T> value, std::string error) {
    std::vector<std::function<void(const Task&)>> run;
    {
      std::lock_guard lock(state_->mutex);
      if (state_->status != TaskStatus::Running) return;
      state_->status = status;
      state_->value = std::move(value);
      state_->error = std::move(error);
      run.swap(state_->continuations);
    }
    for (auto& c : run) c(*this);
  }

  std::shared_ptr<State> state_;
};

// Runs work on the pool; the task succeeds with its result, or faults with the exception's text.
template <class F>
auto RunOnPool(TaskPool& pool, F work) -> Task<decltype(work())> {
  using R = decltype(work());
  Task<R> task;
  pool.Submit([task, work = std::move(work)]() mutable {
    try {
      task.SetResult(work());
    } catch (const std::exception& e) {
      task.SetFaulted(e.what());
    } catch (...) {
      task.SetFaulted("unknown error");
    }
  });
  return task;
}

}  // namespace engine
