#pragma once
// The one GET set-up of the connectivity helpers: connect and total time-out both the given
// seconds (the "httpTimeoutSeconds" setting), the HTTP client's redirect limit and TLS checks, and
// a cap on the body read (0 = all of it). Kept in one place so the helpers cannot drift apart.
#include <cstddef>
#include <string>

#include "platform/http/http_client.h"

namespace engine {
class Settings;
}

namespace net_detail {

http::Request WebGet(const std::string& url, double timeoutSeconds, std::size_t maxBodyBytes);
// The "httpTimeoutSeconds" setting.
double HttpTimeoutSeconds(const engine::Settings& settings);

}  // namespace net_detail
