// `nightlane ip` through the real executable, against an echo server on 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

// Runs the real executable through a shell against a local HTTP server, once on a route that
// echoes the caller's address and once on one that answers 502, and checks exit status and printed
// fields.
struct IpRun {
  int status = -1;
  std::string output;
};

// The shell splits args into words; stderr is merged into output, and stdin is empty.
IpRun Nightlane(const std::string& args) {
  IpRun r;
  FILE* p = popen((std::string("'") + NIGHTLANE_BINARY + "' " + args + " </dev/null 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
  const int raw = pclose(p);
  // pclose gives a wait status, so exit code 1 arrives as 256 and is unpacked here; death by
  // signal stays -1.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST(NightlaneIp, PrintsTheAddressTheEchoServiceSees) {
  httplib::Server echo;
  echo.Get("/", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("Current IP Address: " + req.remote_addr, "text/plain");
  });
  echo.Get("/broken", [](const httplib::Request&, httplib::Response& res) { res.status = 502; });
  const int port = echo.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { echo.listen_after_bind(); });
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  const IpRun found = Nightlane("ip --set echoServiceUrl=" + base + "/ --set httpTimeoutSeconds=5");
  // EXPECT, not ASSERT: returning early would destroy a joinable thread and terminate the process.
  EXPECT_EQ(found.status, 0) << found.output;
  EXPECT_NE(found.output.find("isSuccess: true\npublicIP: 127.0.0.1\nresult: Current IP Address: 127.0.0.1\n"),
            std::string::npos)
      << found.output;

  const IpRun failed = Nightlane("ip --set echoServiceUrl=" + base + "/broken");
  EXPECT_EQ(failed.status, 1) << failed.output;
  EXPECT_NE(failed.output.find("Unable to get public ip"), std::string::npos) << failed.output;
  EXPECT_NE(failed.output.find("isSuccess: false\npublicIP: none\nresult: none\n"), std::string::npos)
      << failed.output;

  // Makes listen_after_bind return; without it the join would wait forever.
  echo.stop();
  serving.join();
}

}  // namespace
