#pragma once
// The remote-config client we ship: it fetches one JSON document (see remote_config_document.h)
// from an https:// or file:// address through the HTTP client on the task pool. Plain http:// is
// accepted only to this machine (local servers, tests): elsewhere the values could be rewritten on
// the way.
//
// Beyond the RemoteConfigClient contract:
//  - A fetch fails, changing nothing, on a transport failure, a fetch time-out, a status outside
//    200..299, a body over kMaxDocumentBytes, or a document that is rejected. LastFetchError then
//    names the cause; the game reports nothing of it.
//  - Several fetches may be in flight; the set of the one started last among those that
//    succeeded is the one ActivateFetched makes active.
//  - A fetch still in flight when the client is destroyed completes normally and its result is
//    dropped. Work the pool drops at its own shutdown never completes its task.
#include <memory>
#include <string>

#include "platform/engine/problem.h"
#include "platform/engine/task_pool.h"
#include "platform/services/remote_config_client.h"

namespace services {

class HttpRemoteConfigClient final : public RemoteConfigClient {
 public:
  static constexpr std::size_t kMaxDocumentBytes = 1 << 20;

  // Throws std::invalid_argument when AddressProblem or TimeoutProblem names one.
  HttpRemoteConfigClient(engine::TaskPool& pool, std::string url, double fetchTimeoutSeconds);

  // What is wrong with url as this client's source, as "must ..." text; none when nothing is.
  static engine::MaybeProblem AddressProblem(const std::string& url);
  // What is wrong with seconds as the fetch time-out (a positive, finite number); none when
  // nothing is.
  static engine::MaybeProblem TimeoutProblem(double seconds);
  ~HttpRemoteConfigClient() override;

  void SetDefaults(const RemoteConfigDefaults& defaults) override;
  engine::Task<bool> FetchAsync(double cacheExpirySeconds) override;
  bool ActivateFetched() override;
  ConfigValue GetValue(const std::string& key) const override;
  ConfigSettings GetSettings() const override;
  void SetSettings(ConfigSettings settings) override;

  // Why the last completed fetch failed; empty when it succeeded or none completed yet.
  std::string LastFetchError() const;

 private:
  struct State;

  engine::TaskPool& pool_;
  std::string url_;
  double fetchTimeoutSeconds_;
  std::shared_ptr<State> state_;  // shared with fetches in flight
};

}  // namespace services
