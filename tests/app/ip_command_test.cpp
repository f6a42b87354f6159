#include "app/ip_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "content/default_settings.h"
#include "platform/engine/log.h"
#include "platform/http/loopback_server.h"

namespace {

TEST(IpCommand, PrintsTheRecordOfALookup) {
  testing_support::LoopbackServer server;
  server.Routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>\r\nYour address: 198.51.100.4\\n</html>", "text/html");
  });
  // A hostile service that would retitle and clear the terminal, ring it and rub out what it shows.
  server.Routes().Get("/hostile", [](const httplib::Request&, httplib::Response& res) {
    static constexpr char kAnswer[] = "203.0.113.9\x1b]0;owned\x07\x1b[2J\0\b\x7f";
    res.set_content(std::string(kAnswer, sizeof kAnswer - 1), "text/plain");
  });
  server.Start();

  struct Case {
    const char* name;
    std::string url;
    int status;
    const char* printed;
  } cases[] = {
      {"found", server.Url("/"), 0,
       "isSuccess: true\npublicIP: 198.51.100.4\nresult: <html>\\r\\nYour address: 198.51.100.4\\\\n</html>\n"},
      {"refused", testing_support::RefusingUrl(), 1, "isSuccess: false\npublicIP: none\nresult: none\n"},
      {"control bytes", server.Url("/hostile"), 0,
       "isSuccess: true\npublicIP: 203.0.113.9\nresult: 203.0.113.9\\x1b]0;owned\\x07\\x1b[2J\\0\\x08\\x7f\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Settings s = content::DefaultSettings();
    s.Set("echoServiceUrl", c.url);
    s.Set("httpTimeoutSeconds", 2.0);
    engine::LogCapture log;
    std::ostringstream out;
    EXPECT_EQ(app::RunIpCommand(s, out), c.status);
    EXPECT_EQ(out.str(), c.printed);
    EXPECT_EQ(log.Contains("Unable to get public ip"), c.status != 0);
  }
}

}  // namespace
