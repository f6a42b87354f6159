#pragma once
// Blocking HTTP(S) GET through libcurl, and file:// GET (read directly: see file_get.h).
//
// Contract:
//  - Get blocks its caller until the transfer ends: call it on a pool thread, never in a frame.
//  - Thread-safe: every call uses its own transfer handle; libcurl is initialised once per process.
//  - TLS peer and host verification are always on. Redirects are followed over http/https only, at
//    most Request::maxRedirects times (clamped to kMaxRedirectsLimit); one more is a failure (with
//    0, the first redirect is). A request that starts over https follows redirects to https only:
//    a redirect to http is a failure, never a downgrade.
//  - transportOk is false when no complete answer arrived (bad address, refused connection,
//    time-out, TLS failure, too many redirects, unreadable file); error then names the cause and
//    status is whatever arrived before the failure (0 when nothing did).
//  - An answer with any status, 4xx and 5xx included, is transportOk; judging the status is the
//    caller's business. A file:// read that succeeds reports status 200.
//  - maxBodyBytes > 0 stops reading once that many body bytes arrived; the rest is never read and
//    the transfer still counts as complete (body holds exactly the first maxBodyBytes bytes).
//  - cancel, when set, is watched during the whole transfer: once it reads true the transfer stops
//    within a few tens of milliseconds (also while the peer sends nothing, or trickles bytes) and
//    fails with error "cancelled". A pool's shutdown uses it so that quitting never waits out a
//    time-out (see engine::TaskPool::CurrentStopFlag).
//  - Failures are logged at debug level (the URL and the cause); nothing else is logged.
#include <atomic>
#include <cstddef>
#include <string>
#include <utility>

namespace http {

inline constexpr long kMaxRedirectsLimit = 20;

struct Request {
  std::string url;
  // Non-positive means no limit of that kind.
  double connectTimeoutSeconds = 10.0;
  double totalTimeoutSeconds = 30.0;
  long maxRedirects = 5;
  // 0 = read the whole body.
  std::size_t maxBodyBytes = 0;
  // A PEM file of the certificates to trust instead of the system's store (empty = the system's
  // store): for pinning a service's own authority.
  std::string caFile;
  // Stops the transfer when it reads true; null = never cancelled.
  const std::atomic<bool>* cancel = nullptr;

  // A GET of url in which connecting and the whole transfer each have timeoutSeconds, reading at
  // most maxBodyBytes (the callers' usual request; other fields keep their defaults).
  static Request Bounded(std::string url, double timeoutSeconds, std::size_t maxBodyBytes) {
    Request request;
    request.url = std::move(url);
    request.connectTimeoutSeconds = timeoutSeconds;
    request.totalTimeoutSeconds = timeoutSeconds;
    request.maxBodyBytes = maxBodyBytes;
    return request;
  }
};

// What kind of failure ended a transfer, for messages to a person (error has libcurl's words).
enum class TransportFailure { None, ResolveHost, Connect, TimedOut, Cancelled, Other };

struct Response {
  bool transportOk = false;
  TransportFailure failure = TransportFailure::None;
  long status = 0;
  std::string body;
  std::string error;
};

Response Get(const Request& request);

}  // namespace http
