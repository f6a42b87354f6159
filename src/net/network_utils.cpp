/*
 * Asks an echo service over HTTP for the public IPv4 address. The blocking and callback routes
 * meet in LookUpPublicIP, which checks the address, sends the GET, tests transport, status and
 * size in that order, and hands the body to FromAnswer. The callback route runs that same lookup
 * on the task pool and comes back through the main-thread queue. The error line is written in
 * Failure() alone.
 */
#include "net/network_utils.h"

#include <regex>
#include <sstream>

#include "net/web_get.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/http/http_client.h"
#include "platform/http/url.h"

namespace HelperUtils::Network {
namespace {

PublicIPData Failure() {
  engine::Log::Error("Unable to get public ip");
  return {};
}

const std::regex& DottedQuad() {
  // Compiled on first use, then shared by lookups on different threads: a local static is
  // initialised thread-safely and searches only read it.
  static const std::regex pattern(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})");
  return pattern;
}

}  // namespace

EchoService EchoService::FromSettings(const engine::Settings& settings) {
  return {settings.GetString("echoServiceUrl"), net_detail::HttpTimeoutSeconds(settings)};
}

PublicIPData NetworkUtils::FromAnswer(std::string answer) {
  std::smatch match;
  if (!std::regex_search(answer, match, DottedQuad())) return Failure();
  PublicIPData data;
  data.isSuccess = true;
  // Copy the match out before moving answer: match holds iterators into that string.
  data.publicIP = match.str(0);
  data.result = std::move(answer);
  return data;
}

namespace {

// The reason goes only to the caller; the log gets the fixed line from Failure().
PublicIPLookup Failed(std::string why) { return {Failure(), std::move(why)}; }

std::string Seconds(double seconds) {
  std::ostringstream out;
  // Stream formatting drops trailing zeros: 2.0 prints as "2", where std::to_string would give
  // "2.000000".
  out << seconds;
  return out.str();
}

// The transport's failure in a person's words.
std::string Explain(const http::Response& response, const http::UrlParts& url, double timeoutSeconds) {
  switch (response.failure) {
    case http::TransportFailure::ResolveHost: return "could not resolve host " + url.host;
    case http::TransportFailure::Connect: return "could not connect (" + response.error + ")";
    case http::TransportFailure::TimedOut: return "timed out after " + Seconds(timeoutSeconds) + " s";
    case http::TransportFailure::Cancelled: return "cancelled";
    default: return response.error.empty() ? "no answer" : response.error;
  }
}

}  // namespace

PublicIPLookup NetworkUtils::LookUpPublicIP(const EchoService& service) {
  // Covers parsing, transfer and search alike, so a std::exception from any of them becomes a
  // failure record.
  try {
    const std::optional<http::UrlParts> parts = http::ParseUrl(service.url);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https"))
      return Failed("echoServiceUrl is not an http:// or https:// address");
    // One byte past the cap tells an answer that is too long from one that just fits.
    http::Response response = http::Get(net_detail::WebGet(service.url, service.timeoutSeconds, kMaxAnswerBytes + 1));
    if (!response.transportOk) return Failed(Explain(response, *parts, service.timeoutSeconds));
    if (response.status < 200 || response.status > 299)
      return Failed("the service answered HTTP " + std::to_string(response.status));
    // The cap is 64 * 1024 = 65536: a body of 65536 bytes passes, one cut off at 65537 stops here.
    if (response.body.size() > kMaxAnswerBytes) return Failed("answer over " + std::to_string(kMaxAnswerBytes / 1024) + " KiB");
    PublicIPData record = FromAnswer(std::move(response.body));
    // FromAnswer has already logged this failure; going through Failed() would log it twice.
    if (!record.isSuccess) return {std::move(record), "the answer holds no IPv4 address"};
    return {std::move(record), ""};
  } catch (const std::exception& e) {  // e.g. the pattern search running out of resources
    return Failed(e.what());
  }
}

PublicIPData NetworkUtils::GetPublicIP(const EchoService& service) { return LookUpPublicIP(service).record; }

PublicIPData NetworkUtils::GetPublicIP() {
  return GetPublicIP(EchoService::FromSettings(engine::Engine::Current().settings()));
}

engine::Task<PublicIPData> NetworkUtils::GetPublicIPAsync() {
  engine::Engine& e = engine::Engine::Current();
  // The settings are read here, on the calling thread; the work owns its copy of service and never
  // touches the engine's settings.
  return engine::RunOnPool(e.tasks(), [service = EchoService::FromSettings(e.settings())] { return GetPublicIP(service); });
}

void NetworkUtils::GetNetworkPublicIP(std::function<void(PublicIPData)> callback) {
  GetPublicIPAsync().ContinueOn(engine::Engine::Current().mainThread(),
                                [callback = std::move(callback)](const engine::Task<PublicIPData>& task) {
                                  // The pool work returns a record whatever happens; a task dropped
                                  // unfinished (the pool shutting down) never gets here.
                                  std::optional<PublicIPData> record = task.Result();
                                  // An empty result is turned into the failure record, so callback
                                  // always has a record to read.
                                  callback(record ? std::move(*record) : Failure());
                                });
}

}  // namespace HelperUtils::Network
