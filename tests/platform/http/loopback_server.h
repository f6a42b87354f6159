#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port, listening on its own thread for one test.
// Handlers that must outlast a client's time-out call WaitForRelease instead of sleeping, so the
// server shuts down at once when the test ends. The https form serves the certificate of
// test_certificate.h; clients trust it only through CertificateFile().
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/http/test_certificate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

class LoopbackServer {
 public:
  enum class Scheme { Http, Https };

  explicit LoopbackServer(Scheme scheme = Scheme::Http) : scheme_(scheme) {
    if (scheme == Scheme::Http) {
      server_ = std::make_unique<httplib::Server>();
      return;
    }
    identityDir_ = std::filesystem::temp_directory_path() /
                   ("nl_loopback_tls_" + std::to_string(::getpid()) + "_" +
                    std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(identityDir_);
    std::ofstream(CertificateFile()) << kLoopbackCertificatePem;
    std::ofstream(identityDir_ / "key.pem") << kLoopbackKeyPem;
    server_ = std::make_unique<httplib::SSLServer>(CertificateFile().c_str(),
                                                   (identityDir_ / "key.pem").c_str());
    if (!server_->is_valid()) throw std::runtime_error("loopback https server has no usable identity");
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer() {
    Stop();
    if (!identityDir_.empty()) std::filesystem::remove_all(identityDir_);
  }

  httplib::Server& Routes() { return *server_; }

  // Call after the routes are set.
  void Start() {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("loopback server could not bind to 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  void Stop() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    released_cv_.notify_all();
    if (thread_.joinable()) {
      server_->stop();
      thread_.join();
    }
  }

  // Blocks a handler for at most timeout, or until the server stops.
  void WaitForRelease(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    released_cv_.wait_for(lock, timeout, [this] { return released_; });
  }

  int Port() const { return port_; }
  std::string Url(const std::string& path) const {
    return std::string(scheme_ == Scheme::Http ? "http" : "https") + "://127.0.0.1:" +
           std::to_string(port_) + path;
  }
  // The https server's certificate as a PEM file (a caFile that trusts it).
  std::filesystem::path CertificateFile() const { return identityDir_ / "certificate.pem"; }

 private:
  Scheme scheme_;
  std::filesystem::path identityDir_;  // https only
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_cv_;
  bool released_ = false;
};

// An address on 127.0.0.1 where nothing listens: the port was free a moment ago and is closed.
inline std::string RefusingUrl(const std::string& path = "/") {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof(addr);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("could not reserve a loopback port");
  }
  const int port = ntohs(addr.sin_port);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

}  // namespace testing_support
