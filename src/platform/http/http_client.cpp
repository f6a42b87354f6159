#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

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

}  // namespace

Response Get(const Request& request) {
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
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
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

  const CURLcode code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);

  if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && sink.limitReached)) {
    response.transportOk = true;
    // libcurl has no status for file://; a read that worked is the equivalent of 200.
    if (response.status == 0 && HasScheme(request.url, "file://")) response.status = 200;
    return response;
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
  return response;
}

}  // namespace http
