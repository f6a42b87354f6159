/*
 * Reads a local file into the same Response that a network transfer would fill. The address is
 * first decoded to a path, then opened and checked through its descriptor, and finally read in
 * chunks until end of file, the byte limit or a cancel. Each failure leaves through one helper
 * that logs it.
 */
#include "platform/http/file_get.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "platform/engine/log.h"

namespace http {
namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// The decoded path of a file:// address, or an empty string (error set) when it names none.
std::string LocalPath(const std::string& url, std::string& error) {
  UrlHandle handle(curl_url(), &curl_url_cleanup);
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    error = "malformed file address";
    return {};
  }
  char* path = nullptr;
  if (curl_url_get(handle.get(), CURLUPART_PATH, &path, CURLU_URLDECODE) != CURLUE_OK) {
    error = "malformed file address";
    return {};
  }
  std::string decoded(path);
  // libcurl allocated this text, so it is released with curl_free, after the copy is made.
  curl_free(path);
  if (decoded.find('\0') != std::string::npos || decoded.empty()) {
    error = "malformed file address";
    return {};
  }
  return decoded;
}

// Owns the descriptor so that each return from GetFile closes it; -1 or a failed open leaves
// nothing to close.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Builds a fresh Response, so bytes read before a failure never reach the caller and transportOk
// stays false.
Response Failed(const Request& request, TransportFailure failure, std::string error) {
  Response response;
  response.failure = failure;
  response.error = std::move(error);
  engine::Log::Debug("HTTP GET " + request.url + " failed: " + response.error);
  return response;
}

}  // namespace

Response GetFile(const Request& request) {
  std::string error;
  const std::string path = LocalPath(request.url, error);
  if (path.empty()) return Failed(request, TransportFailure::Other, error);

  // O_NONBLOCK: a FIFO named by mistake must not hang the open (it is refused below).
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  struct stat st {};
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0) {
    return Failed(request, TransportFailure::Other, "Couldn't open file " + path + ": " + std::strerror(errno));
  }
  // A folder, device or FIFO has no document to read (and /dev/zero would never end).
  if (!S_ISREG(st.st_mode)) {
    return Failed(request, TransportFailure::Other, "Couldn't open file " + path + ": not a regular file");
  }

  Response response;
  const std::size_t limit = request.maxBodyBytes;
  try {
    // The size only guides the reservation; the loop reads to end of file, so a file that grows or
    // shrinks meanwhile is still handled.
    const auto size = static_cast<std::size_t>(st.st_size);
    response.body.reserve(limit > 0 ? std::min(limit, size) : size);
    char chunk[16384];
    while (limit == 0 || response.body.size() < limit) {
      if (request.cancel != nullptr && request.cancel->load(std::memory_order_acquire)) {
        return Failed(request, TransportFailure::Cancelled, "cancelled");
      }
      const ssize_t n = ::read(file.fd, chunk, sizeof chunk);
      // A signal interrupted the read before any byte arrived, so try again, looking at the cancel
      // flag first.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Failed(request, TransportFailure::Other, "reading file " + path + ": " + std::strerror(errno));
      if (n == 0) break;
      // Trims the last chunk to the limit: with 20000, a full first read takes 16384 bytes and the
      // second keeps at most 3616.
      const std::size_t room = limit > 0 ? limit - response.body.size() : static_cast<std::size_t>(n);
      response.body.append(chunk, std::min(room, static_cast<std::size_t>(n)));
    }
  } catch (const std::bad_alloc&) {
    return Failed(request, TransportFailure::Other, "out of memory while reading the body");
  }
  response.transportOk = true;
  response.status = 200;
  return response;
}

}  // namespace http
