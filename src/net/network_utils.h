#pragma once
// The device's public IPv4 address, as an echo service sees it: one GET of the service's address
// (setting "echoServiceUrl", time-out "httpTimeoutSeconds"), then the first dotted quad of the
// answer (the leftmost match of \d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}; groups are not limited to 255).
//
// Every failure gives the failure record (false, none, none) and logs the error line
// "Unable to get public ip"; nothing is thrown to the caller:
//   no answer (bad address, refused connection, time-out), a status outside 200..299, an answer
//   over kMaxAnswerBytes (the safe cap: an echo answer is a few bytes), an address that is not
//   http:// or https://, an answer with no dotted quad.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/task.h"

namespace engine {
class Settings;
}

namespace HelperUtils::Network {

struct PublicIPData {
  bool isSuccess = false;
  std::optional<std::string> publicIP;  // the address found; none on failure
  std::optional<std::string> result;    // the service's whole answer; none on failure
};

// A lookup with the reason it failed, for support tools (`nightlane ip`): failure is a few words
// for a person ("could not resolve host example.invalid", "timed out after 2 s", "answer over 64
// KiB"), empty when an address was found.
struct PublicIPLookup {
  PublicIPData record;
  std::string failure;
};

// Where and how long to ask.
struct EchoService {
  std::string url;
  double timeoutSeconds = 10;
  static EchoService FromSettings(const engine::Settings& settings);
};

class NetworkUtils {
 public:
  static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

  // Blocks the caller for the whole lookup, with the current engine's settings. Never call it in a
  // frame: the game holds still until the service answers or the time-out passes.
  static PublicIPData GetPublicIP();
  static PublicIPData GetPublicIP(const EchoService& service);
  // The same lookup, logged the same way, with the reason of a failure.
  static PublicIPLookup LookUpPublicIP(const EchoService& service);

  // Returns at once; the lookup runs on the current engine's task pool and callback receives the
  // complete record once, on the main thread (through the main-thread queue), failure included.
  // Main thread only.
  static void GetNetworkPublicIP(std::function<void(PublicIPData)> callback);

  // The record for an answer that arrived: success with its first dotted quad, or the failure
  // record (logged) when it holds none.
  static PublicIPData FromAnswer(std::string answer);

 private:
  // The lookup as a task on the pool; its result is always a record, never a fault.
  static engine::Task<PublicIPData> GetPublicIPAsync();
};

}  // namespace HelperUtils::Network
