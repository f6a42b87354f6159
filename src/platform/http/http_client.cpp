#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/http/file_get.h"

namespace http {
namespace {

void InitialiseCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      throw std::runtime_error("libcurl global initialisation failed");
    }
  });
}

struct BodySink {
  std::string* body;
  std::size_t limit;  // 0 = unlimited
  bool limitReached = false;
  bool outOfMemory = false;
};

// Returning anything but the offered size makes libcurl end the transfer with CURLE_WRITE_ERROR;
// Get tells a reached limit and a failed allocation apart from a real failure through the flags.
// Nothing may be thrown from here: the caller is libcurl's C code.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) noexcept {
  auto* sink = static_cast<BodySink*>(user);
  const std::size_t offered = size * count;
  try {
    if (sink->limit == 0) {
      sink->body->append(data, offered);
      return offered;
    }
    sink->body->append(data, std::min(sink->limit - sink->body->size(), offered));
  } catch (const std::exception&) {
    sink->outOfMemory = true;
    return CURL_WRITEFUNC_ERROR;
  }
  if (sink->body->size() >= sink->limit) {
    sink->limitReached = true;
    return CURL_WRITEFUNC_ERROR;
  }
  return offered;
}

long Milliseconds(double seconds) {
  if (!(seconds > 0.0)) return 0;  // also catches NaN
  const double ms = std::ceil(seconds * 1000.0);
  return ms > 1e9 ? 1000000000L : static_cast<long>(ms);
}

// scheme in lower case, with its "://".
bool HasScheme(const std::string& url, std::string_view scheme) {
  if (url.size() < scheme.size()) return false;
  return std::equal(scheme.begin(), scheme.end(), url.begin(),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// Aborts the transfer from inside libcurl once the cancel flag is up (between polls, too).
int AbortWhenCancelled(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
  const auto* cancel = static_cast<const std::atomic<bool>*>(user);
  return cancel->load(std::memory_order_acquire) ? 1 : 0;
}

// How often a waiting transfer looks at its cancel flag: libcurl's own progress callback may go a
// second without a call while nothing arrives.
constexpr int kCancelPollMs = 20;

// Runs the transfer to its end. Without a cancel flag this is curl_easy_perform; with one, a multi
// loop that wakes every kCancelPollMs to look at it.
CURLcode Perform(CURL* curl, const std::atomic<bool>* cancel, bool& cancelled) {
  if (cancel == nullptr) return curl_easy_perform(curl);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenCancelled);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));

  std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), &curl_multi_cleanup);
  if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_OK;
  for (int running = 1;;) {
    if (cancel->load(std::memory_order_acquire)) {
      cancelled = true;
      break;
    }
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      break;
    }
    if (running == 0) {
      int left = 0;
      for (CURLMsg* msg; (msg = curl_multi_info_read(multi.get(), &left)) != nullptr;)
        if (msg->msg == CURLMSG_DONE) result = msg->data.result;
      break;
    }
    curl_multi_poll(multi.get(), nullptr, 0, kCancelPollMs, nullptr);
  }
  if (result == CURLE_ABORTED_BY_CALLBACK) cancelled = true;
  curl_multi_remove_handle(multi.get(), curl);
  return result;
}

}  // namespace

Response Get(const Request& request) {
  if (HasScheme(request.url, "file://")) return GetFile(request);
  Response response;
  try {
    InitialiseCurlOnce();
  } catch (const std::exception& e) {
    response.error = e.what();
    return response;
  }

  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), &curl_easy_cleanup);
  if (!handle) {
    response.error = "libcurl could not create a transfer handle";
    return response;
  }
  CURL* curl = handle.get();

  char errorBuffer[CURL_ERROR_SIZE] = {};
  BodySink sink{&response.body, request.maxBodyBytes};
  const long redirects = std::clamp(request.maxRedirects, 0L, kMaxRedirectsLimit);

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // required for time-outs on worker threads
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");  // file:// never reaches libcurl
  // A page must not redirect to a local file, nor an https page to plain http.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                   HasScheme(request.url, "https://") ? "https" : "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, redirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(request.connectTimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Milliseconds(request.totalTimeoutSeconds));
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);

  bool cancelled = false;
  const CURLcode code = Perform(curl, request.cancel, cancelled);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  if (cancelled) {
    response.failure = TransportFailure::Cancelled;
    response.error = "cancelled";
    response.body.clear();
    engine::Log::Debug("HTTP GET " + request.url + " cancelled (the pool is shutting down)");
    return response;
  }

  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && sink.limitReached)) {
    response.transportOk = true;
    return response;
  }

  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: response.failure = TransportFailure::ResolveHost; break;
    case CURLE_COULDNT_CONNECT: response.failure = TransportFailure::Connect; break;
    case CURLE_OPERATION_TIMEDOUT: response.failure = TransportFailure::TimedOut; break;
    default: response.failure = TransportFailure::Other; break;
  }
  if (code == CURLE_WRITE_ERROR && sink.outOfMemory) {
    response.error = "out of memory while reading the body";
  } else {
    response.error = errorBuffer[0] != '\0' ? std::string(errorBuffer) : curl_easy_strerror(code);
  }
  if (code == CURLE_TOO_MANY_REDIRECTS) {
    response.error += " (limit " + std::to_string(redirects) + ")";
  }
  response.body.clear();
  engine::Log::Debug("HTTP GET " + request.url + " failed: " + response.error + " (libcurl code " +
                     std::to_string(static_cast<int>(code)) + ", status " + std::to_string(response.status) + ")");
  return response;
}

}  // namespace http
