#include "net/web_get.h"

#include "platform/engine/settings.h"

namespace net_detail {

http::Request WebGet(const std::string& url, double timeoutSeconds, std::size_t maxBodyBytes) {
  return http::Request::Bounded(url, timeoutSeconds, maxBodyBytes);
}

double HttpTimeoutSeconds(const engine::Settings& settings) { return settings.GetDouble("httpTimeoutSeconds"); }

}  // namespace net_detail
