/*
 * Builds the bounded GET request for the network helpers.
 */
#include "net/web_get.h"

#include "platform/engine/settings.h"
#include "platform/engine/task_pool.h"

namespace net_detail {

http::Request WebGet(const std::string& url, double timeoutSeconds, std::size_t maxBodyBytes) {
  http::Request request = http::Request::Bounded(url, timeoutSeconds, maxBodyBytes);
  // The flag is looked up during this call, so build the request inside the pool work, not before
  // queueing it.
  request.cancel = engine::TaskPool::CurrentStopFlag();  // on a pool: quitting ends the transfer
  return request;
}

double HttpTimeoutSeconds(const engine::Settings& settings) { return settings.GetDouble("httpTimeoutSeconds"); }

}  // namespace net_detail
