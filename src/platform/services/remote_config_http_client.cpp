/*
 * Downloads a remote-config document on a pool thread and keeps the defaults, the newest fetched
 * set and the active set behind one mutex. FetchAsync stores a parsed document as the fetched set,
 * ActivateFetched copies that to the active set, and GetValue looks in the active set first and
 * then in the defaults. A fetch by itself therefore changes no value the game reads. Pool jobs
 * hold the shared state, not the client, so they can finish after the client is gone.
 */
#include "platform/services/remote_config_http_client.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/engine/task_pool.h"
#include "platform/http/http_client.h"
#include "platform/http/url.h"
#include "platform/services/remote_config_document.h"

namespace services {
namespace {

using Clock = std::chrono::steady_clock;
using Values = std::map<std::string, std::string>;

// Fetches and reads the document; the error text on failure.
RemoteConfigDocument FetchDocument(const std::string& url, double timeoutSeconds) {
  // One byte more than the maximum is asked for, so an oversized body can be told from a full one:
  // 1048577 bytes trip the size check below, exactly 1048576 pass.
  http::Request request = http::Request::Bounded(url, timeoutSeconds, HttpRemoteConfigClient::kMaxDocumentBytes + 1);
  request.cancel = engine::TaskPool::CurrentStopFlag();  // quitting ends the transfer
  const http::Response response = http::Get(request);

  RemoteConfigDocument failed;
  if (!response.transportOk) {
    failed.error = "remote config fetch from " + url + " failed: " + response.error;
  } else if (response.status < 200 || response.status > 299) {
    failed.error = "remote config fetch from " + url + " answered status " +
                   std::to_string(response.status);
  } else if (response.body.size() > HttpRemoteConfigClient::kMaxDocumentBytes) {
    failed.error = "remote config document from " + url + " exceeds " +
                   std::to_string(HttpRemoteConfigClient::kMaxDocumentBytes) + " bytes";
  } else {
    RemoteConfigDocument parsed = ParseRemoteConfigDocument(response.body);
    // The address goes into the log line only; the returned error is the parser's own text, unlike
    // the failures built above.
    if (!parsed.ok) engine::Log::Debug("remote config document from " + url + " refused: " + parsed.error);
    return parsed;
  }
  engine::Log::Debug(failed.error);
  return failed;
}

}  // namespace

// Shared between the client and its pool jobs; every member is read and written with mutex held.
struct HttpRemoteConfigClient::State {
  mutable std::mutex mutex;
  Values defaults;
  Values active;
  ConfigSettings settings;
  // The newest fetched set; fetchedIsActive once ActivateFetched adopted it.
  std::optional<Values> fetched;
  // Start number of the fetch that filled the fetched set. Real numbers begin at 1, so the first
  // success always beats this 0.
  std::uint64_t fetchedGeneration = 0;
  Clock::time_point fetchedAt{};
  bool fetchedIsActive = false;
  std::uint64_t nextGeneration = 0;
  std::string lastFetchError;
};

HttpRemoteConfigClient::HttpRemoteConfigClient(engine::TaskPool& pool, std::string url,
                                               double fetchTimeoutSeconds)
    : pool_(pool),
      url_(std::move(url)),
      fetchTimeoutSeconds_(fetchTimeoutSeconds),
      state_(std::make_shared<State>()) {
  // Checks the member, because the url parameter has already been moved from.
  if (const engine::MaybeProblem problem = AddressProblem(url_)) {
    throw std::invalid_argument("remote config address " + problem->text);
  }
  if (const engine::MaybeProblem problem = TimeoutProblem(fetchTimeoutSeconds)) {
    throw std::invalid_argument("remote config fetch time-out " + problem->text);
  }
}

engine::MaybeProblem HttpRemoteConfigClient::AddressProblem(const std::string& url) {
  const std::optional<http::UrlParts> parts = http::ParseUrl(url);
  if (parts && (parts->scheme == "https" || parts->scheme == "file" ||
                (parts->scheme == "http" && http::IsLoopbackHost(parts->host)))) {
    return std::nullopt;
  }
  // Worded to follow a subject: the constructor puts "remote config address " in front of it.
  return engine::Problem{"must be an https:// or file:// address (http:// only to this machine), got \"" + url +
                         "\""};
}

engine::MaybeProblem HttpRemoteConfigClient::TimeoutProblem(double seconds) {
  // NaN fails the comparison and infinity fails isfinite, so both are refused along with zero and
  // negative numbers.
  if (seconds > 0.0 && std::isfinite(seconds)) return std::nullopt;
  std::ostringstream text;
  text << "must be a positive number of seconds, got " << seconds;
  return engine::Problem{text.str()};
}

HttpRemoteConfigClient::~HttpRemoteConfigClient() = default;

void HttpRemoteConfigClient::SetDefaults(const RemoteConfigDefaults& defaults) {
  // Converted before locking, so readers wait only for the move. The old set is replaced whole: a
  // key missing from the new defaults is gone.
  Values texts;
  for (const auto& [key, value] : defaults) texts.emplace(key, ConfigVariantText(value));
  std::lock_guard lock(state_->mutex);
  state_->defaults = std::move(texts);
}

// Answers true at once while the stored set is younger than cacheExpirySeconds, activated or not.
// With 3600 and a set stored 600 seconds ago nothing is requested; with 0 or less a request is
// always made. A failed fetch leaves fetchedAt alone, so it does not extend the cache.
engine::Task<bool> HttpRemoteConfigClient::FetchAsync(double cacheExpirySeconds) {
  engine::Task<bool> task;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(state_->mutex);
    if (cacheExpirySeconds > 0.0 && state_->fetched) {
      const std::chrono::duration<double> age = Clock::now() - state_->fetchedAt;
      if (age.count() < cacheExpirySeconds) {
        task.SetResult(true);
        return task;
      }
    }
    generation = ++state_->nextGeneration;
  }

  // Captures the shared state and copies of the settings but not this, since the client may be
  // destroyed during the transfer.
  pool_.Submit([state = state_, task, generation, url = url_,
                timeout = fetchTimeoutSeconds_]() mutable {
    bool fetched = false;
    try {
      RemoteConfigDocument document = FetchDocument(url, timeout);
      // Locked only after the download, so GetValue is not held up by a slow transfer.
      std::lock_guard lock(state->mutex);
      state->lastFetchError = document.error;
      if (document.ok) {
        fetched = true;
        // Start order decides, not finishing order. If fetch 2 finishes before fetch 1, the late
        // set is dropped because 1 > 2 is false, yet its task still reports true.
        if (generation > state->fetchedGeneration) {
          state->fetched = std::move(document.values);
          state->fetchedGeneration = generation;
          state->fetchedAt = Clock::now();
          state->fetchedIsActive = false;
        }
      }
    } catch (const std::exception& e) {
      std::lock_guard lock(state->mutex);
      state->lastFetchError = std::string("remote config fetch failed: ") + e.what();
    }
    // Set after the state is stored and the lock released, so whoever sees true finds the set in
    // place and can call the client without deadlock.
    task.SetResult(fetched);
  });
  return task;
}

bool HttpRemoteConfigClient::ActivateFetched() {
  std::lock_guard lock(state_->mutex);
  if (!state_->fetched || state_->fetchedIsActive) return false;
  // Replaces the active set whole: a key absent from the new document falls back to its default.
  state_->active = *state_->fetched;
  state_->fetchedIsActive = true;
  return true;
}

ConfigValue HttpRemoteConfigClient::GetValue(const std::string& key) const {
  std::lock_guard lock(state_->mutex);
  // Presence of the key decides, so an empty remote text still hides the default.
  if (const auto it = state_->active.find(key); it != state_->active.end()) {
    return ConfigValue(it->second, ValueSource::RemoteValue);
  }
  if (const auto it = state_->defaults.find(key); it != state_->defaults.end()) {
    return ConfigValue(it->second, ValueSource::DefaultValue);
  }
  return ConfigValue();
}

ConfigSettings HttpRemoteConfigClient::GetSettings() const {
  std::lock_guard lock(state_->mutex);
  return state_->settings;
}

void HttpRemoteConfigClient::SetSettings(ConfigSettings settings) {
  std::lock_guard lock(state_->mutex);
  state_->settings = settings;
}

std::string HttpRemoteConfigClient::LastFetchError() const {
  std::lock_guard lock(state_->mutex);
  // Returned as a copy, since a finishing fetch may overwrite the string once the lock is
  // released.
  return state_->lastFetchError;
}

}  // namespace services
