/*
 * Runs the ip command against a local HTTP server whose routes give different kinds of answer, and
 * checks the exit status, the record on stdout, the line on stderr and the log. The routes are
 * registered before the server starts, and the table is built after that because its URLs come
 * from the server. The rows share that server, but each gets fresh settings, streams and log
 * capture, so no output carries over from one row to the next.
 */
#include "app/ip_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "content/default_settings.h"
#include "platform/engine/log.h"
#include "platform/http/loopback_server.h"

namespace {

// A failing run still prints a record, and it is the same one whatever went wrong, so the cause
// can be told only from stderr.
constexpr const char* kFailureRecord = "isSuccess: false\npublicIP: none\nresult: none\n";

// Support reads the record on stdout and, when there is none, why on stderr: one line that says
// what went wrong in words, not a library's code.
TEST(IpCommand, PrintsTheRecordAndOnFailureWhy) {
  testing_support::LoopbackServer server;
  server.Routes().Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html>\r\nYour address: 198.51.100.4\\n</html>", "text/html");
  });
  // A hostile service that would retitle and clear the terminal, ring it and rub out what it shows.
  server.Routes().Get("/hostile", [](const httplib::Request&, httplib::Response& res) {
    // An array and not a plain pointer, because the bytes include a NUL: a string built from a
    // pointer would stop there and lose \b and \x7f. sizeof also counts the terminator, hence the
    // - 1 below.
    static constexpr char kAnswer[] = "203.0.113.9\x1b]0;owned\x07\x1b[2J\0\b\x7f";
    res.set_content(std::string(kAnswer, sizeof kAnswer - 1), "text/plain");
  });
  server.Routes().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    // The 5 s here are ten times the 0.5 s timeout of the "slow" row, so the client gives up
    // first.
    server.WaitForRelease(std::chrono::seconds(5));
    res.set_content("198.51.100.4", "text/plain");
  });
  server.Routes().Get("/huge", [](const httplib::Request&, httplib::Response& res) {
    // The address comes first, 13 bytes with its space, so the body has 65536 + 13 = 65549 bytes.
    // The row shows that an answer over the limit is refused even though its beginning holds an
    // address.
    res.set_content("198.51.100.4 " + std::string(64 * 1024, 'x'), "text/plain");
  });
  server.Routes().Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 502; });
  server.Routes().Get("/words", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("no address here", "text/plain");
  });
  server.Start();

  struct Case {
    const char* name;
    std::string url;
    double timeout;
    int status;
    // The body is escaped onto one line: its CR LF shows as \r\n, and its own backslash is
    // doubled, so a literal \n in the page cannot be taken for a line break.
    std::string printed;
    std::string why;  // the start of the line on stderr; "" for none
  } cases[] = {
      {"found", server.Url("/"), 2, 0,
       "isSuccess: true\npublicIP: 198.51.100.4\nresult: <html>\\r\\nYour address: 198.51.100.4\\\\n</html>\n", ""},
      {"refused", testing_support::RefusingUrl(), 2, 1, kFailureRecord, "nightlane ip: could not connect (Failed to connect to 127.0.0.1 port "},
      {"unknown host", "http://echo.nightlane.invalid/", 2, 1, kFailureRecord,
       "nightlane ip: could not resolve host echo.nightlane.invalid\n"},
      {"slow", server.Url("/slow"), 0.5, 1, kFailureRecord, "nightlane ip: timed out after 0.5 s\n"},
      {"huge", server.Url("/huge"), 2, 1, kFailureRecord, "nightlane ip: answer over 64 KiB\n"},
      {"error status", server.Url("/broken"), 2, 1, kFailureRecord, "nightlane ip: the service answered HTTP 502\n"},
      {"no address", server.Url("/words"), 2, 1, kFailureRecord, "nightlane ip: the answer holds no IPv4 address\n"},
      {"not http", "ftp://127.0.0.1/", 2, 1, kFailureRecord,
       "nightlane ip: echoServiceUrl is not an http:// or https:// address\n"},
      {"control bytes", server.Url("/hostile"), 2, 0,
       "isSuccess: true\npublicIP: 203.0.113.9\nresult: 203.0.113.9\\x1b]0;owned\\x07\\x1b[2J\\0\\x08\\x7f\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Settings s = content::DefaultSettings();
    s.Set("echoServiceUrl", c.url);
    s.Set("httpTimeoutSeconds", c.timeout);
    engine::LogCapture log;
    std::ostringstream out, err;
    EXPECT_EQ(app::RunIpCommand(s, out, err), c.status);
    EXPECT_EQ(out.str(), c.printed);
    const std::string why = err.str();
    if (c.why.empty()) {
      EXPECT_EQ(why, "");
    } else {
      // rfind from position 0 can match only at the start, which makes this a prefix test; the
      // "refused" row can therefore stop short of the port number.
      EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
      EXPECT_EQ(std::count(why.begin(), why.end(), '\n'), 1) << "one line: " << why;
    }
    // Works both ways: a failure has to be logged, and a success must not log one.
    EXPECT_EQ(log.Contains("Unable to get public ip"), c.status != 0);
  }
}

}  // namespace
