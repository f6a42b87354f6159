#pragma once
// The web root the menu's reachability check asks before the shop opens: one page on 127.0.0.1
// carrying the schema.org marker, served while the object lives.
#include <httplib.h>

#include <string>
#include <thread>

namespace window_test {

class WebRoot {
 public:
  WebRoot() {
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html><head><script type=\"application/ld+json\">schema.org/WebPage</script></head></html>", "text/html");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~WebRoot() {
    server_.stop();
    thread_.join();
  }
  WebRoot(const WebRoot&) = delete;
  WebRoot& operator=(const WebRoot&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace window_test
