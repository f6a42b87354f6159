#include "net/web_get.h"

#include "platform/engine/settings.h"

namespace net_detail {

http::Request WebGet(const std::string& url, double timeoutSeconds, std::size_t maxBodyBytes) {
  http::Request request;
  request.url = url;
  request.connectTimeoutSeconds = timeoutSeconds;
  request.totalTimeoutSeconds = timeoutSeconds;
  request.maxBodyBytes = maxBodyBytes;
  return request;
}

double HttpTimeoutSeconds(const engine::Settings& settings) { return settings.GetDouble("httpTimeoutSeconds"); }

}  // namespace net_detail
