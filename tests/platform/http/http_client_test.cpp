/*
 * Runs http::Get against loopback servers and local files and checks what the response reports.
 * The cases cover status and body, redirect bounds, time-outs, cancelling, body limits,
 * certificates and file addresses. Each server fixture registers its routes and then starts its
 * servers, and a Fetch helper turns an address into a request with short time-outs. Throughout,
 * transportOk tells whether an answer was obtained at all: a 404 or 500 is a good transport, while
 * a refused redirect or an unreadable file is a failure with a reason in error.
 */
#include "platform/http/http_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/log.h"

#include "platform/http/loopback_server.h"
#include "platform/http/url.h"

namespace {

using testing_support::LoopbackServer;
using testing_support::RefusingUrl;

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server.Routes();
    r.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello there", "text/plain");
    });
    r.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such page", "text/plain");
    });
    r.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("", "text/plain");
    });
    // /hop/N redirects N more times, then answers "arrived".
    r.Get(R"(/hop/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
      // The route pattern admits digits alone, so stoi has a number to read. A request for /hop/3
      // passes 2, 1 and 0, which makes three redirects before the answer.
      const int left = std::stoi(req.matches[1]);
      if (left == 0) {
        res.set_content("arrived", "text/plain");
      } else {
        res.set_redirect(server.Url("/hop/" + std::to_string(left - 1)));
      }
    });
    r.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    r.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    r.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server.WaitForRelease(std::chrono::seconds(10));
      res.set_content("late", "text/plain");
    });
    // One byte every 50 ms for up to 30 s: never idle long enough for a low-speed limit.
    r.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
      // sent counts the bytes delivered so far, so 600 one-byte writes 50 ms apart make up the 30
      // s. The is_writable check ends the stream early once the client has gone.
      res.set_chunked_content_provider("text/plain", [this](std::size_t sent, httplib::DataSink& sink) {
        server.WaitForRelease(std::chrono::milliseconds(50));
        if (sent >= 600 || !sink.is_writable()) return false;
        return sink.write("x", 1);
      });
    });
    r.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(256 * 1024, 'x'), "text/plain");
    });
    server.Start();
  }

  // A maxBody of 0 means no limit: the plain fetches leave it at 0 and still expect whole bodies.
  // The total time-out keeps a stuck request from hanging the test run.
  http::Response Fetch(const std::string& path, long maxRedirects = 5, std::size_t maxBody = 0) {
    http::Request request;
    request.url = server.Url(path);
    request.connectTimeoutSeconds = 2.0;
    request.totalTimeoutSeconds = 5.0;
    request.maxRedirects = maxRedirects;
    request.maxBodyBytes = maxBody;
    return http::Get(request);
  }

  LoopbackServer server;
};

TEST_F(HttpClientTest, ReportsStatusAndBodyOfEveryAnswer) {
  struct Case {
    const char* path;
    long status;
    const char* body;  // nullptr: the server's own text, not checked
  };
  for (const Case& c : {Case{"/hello", 200, "hello there"}, Case{"/missing", 404, "no such page"},
                        Case{"/broken", 500, ""}, Case{"/nowhere", 404, nullptr}}) {
    SCOPED_TRACE(c.path);
    const http::Response response = Fetch(c.path);
    EXPECT_TRUE(response.transportOk) << response.error;
    EXPECT_EQ(response.status, c.status);
    if (c.body != nullptr) {
      EXPECT_EQ(response.body, c.body);
    }
    EXPECT_TRUE(response.error.empty());
  }
}

TEST_F(HttpClientTest, FollowsRedirectsUpToTheBound) {
  const http::Response within = Fetch("/hop/3", 3);
  EXPECT_TRUE(within.transportOk) << within.error;
  EXPECT_EQ(within.status, 200);
  EXPECT_EQ(within.body, "arrived");

  // The third redirect is one more than the bound of 2. The call then fails as a whole, naming the
  // bound, instead of handing back the last redirect answer.
  const http::Response beyond = Fetch("/hop/3", 2);
  EXPECT_FALSE(beyond.transportOk);
  EXPECT_NE(beyond.error.find("limit 2"), std::string::npos) << beyond.error;
  EXPECT_TRUE(beyond.body.empty());

  EXPECT_TRUE(Fetch("/hop/0", 0).transportOk);
  const http::Response none = Fetch("/hop/1", 0);
  EXPECT_FALSE(none.transportOk) << "with no redirects allowed, the first one fails";
  EXPECT_NE(none.error.find("limit 0"), std::string::npos) << none.error;
}

TEST_F(HttpClientTest, EndlessRedirectStopsAtTheDefaultBound) {
  const http::Response response = Fetch("/loop");
  EXPECT_FALSE(response.transportOk);
  EXPECT_FALSE(response.error.empty());
}

TEST_F(HttpClientTest, OversizedRedirectBoundIsClamped) {
  // The message must name the lowered bound, not 1,000,000. This also proves that the bound ended
  // the loop, because running into the 5 s time-out would fail as well but without that text.
  const http::Response response = Fetch("/loop", 1'000'000);
  EXPECT_FALSE(response.transportOk);
  EXPECT_NE(response.error.find("limit " + std::to_string(http::kMaxRedirectsLimit)),
            std::string::npos)
      << response.error;
}

TEST_F(HttpClientTest, RedirectToALocalFileIsRefused) {
  // File addresses are accepted when the caller asks for one directly, as the file tests below
  // show. A server must not be able to steer a request to one, or it could choose which local file
  // is read.
  const http::Response response = Fetch("/to-file");
  EXPECT_FALSE(response.transportOk);
  EXPECT_TRUE(response.body.empty());
}

TEST_F(HttpClientTest, RefusedConnectionIsATransportFailure) {
  http::Request request;
  request.url = RefusingUrl("/hello");
  const http::Response response = http::Get(request);
  EXPECT_FALSE(response.transportOk);
  // Status 0 marks that no HTTP answer arrived, which sets this apart from an error status sent by
  // a server.
  EXPECT_EQ(response.status, 0);
  EXPECT_FALSE(response.error.empty());
}

TEST_F(HttpClientTest, SlowServerHitsTheTotalTimeOut) {
  http::Request request;
  request.url = server.Url("/slow");
  // The handler holds its answer for up to 10 s, so 0.3 s runs out long before any body is sent.
  request.totalTimeoutSeconds = 0.3;
  const http::Response response = http::Get(request);
  EXPECT_FALSE(response.transportOk);
  EXPECT_TRUE(response.body.empty());
  EXPECT_FALSE(response.error.empty());
}

// Quitting must not wait for a transfer: raised cancel flag ends one that is still trickling in,
// long before its time-out, and a flag that stays down changes nothing.
TEST_F(HttpClientTest, ARaisedCancelFlagEndsATricklingTransferAtOnce) {
  // The request keeps a pointer to this flag, so the flag must outlive the transfer. It is atomic
  // because another thread raises it while the transfer reads it.
  std::atomic<bool> cancel{false};
  http::Request request;
  request.url = server.Url("/hello");
  request.cancel = &cancel;
  const http::Response whole = http::Get(request);
  EXPECT_TRUE(whole.transportOk) << whole.error;
  EXPECT_EQ(whole.body, "hello there");

  request.url = server.Url("/trickle");
  // The limit is far above the 10 s checked below, so a transfer that ends in time was ended by
  // the flag and not by the clock.
  request.totalTimeoutSeconds = 30.0;
  const auto began = std::chrono::steady_clock::now();
  std::thread quitter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel = true;
  });
  const http::Response cut = http::Get(request);
  // A std::thread that is still joinable when destroyed terminates the program, so the join comes
  // before the checks.
  quitter.join();
  const auto took = std::chrono::steady_clock::now() - began;
  EXPECT_FALSE(cut.transportOk);
  EXPECT_EQ(cut.error, "cancelled");
  EXPECT_TRUE(cut.body.empty());
  EXPECT_LT(took, std::chrono::seconds(10)) << "the transfer ran on towards its 30 s time-out";
}

// With debug lines on, a failed transfer says which address and why; off (the default), nothing.
TEST_F(HttpClientTest, AFailureIsExplainedOnlyAtDebugLevel) {
  const std::string url = RefusingUrl("/config.json");
  http::Request request;
  request.url = url;
  {
    engine::LogCapture log;
    http::Get(request);
    EXPECT_TRUE(log.Lines().empty());
  }
  engine::Log::SetDebugEnabled(true);
  engine::LogCapture log;
  const http::Response r = http::Get(request);
  // The debug switch is shared by the whole process, and a failing ASSERT leaves the test at once.
  // Resetting it first keeps debug lines from leaking into later tests.
  engine::Log::SetDebugEnabled(false);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Debug);
  // rfind with position 0 can match at the start alone, so this is a prefix test and the line may
  // go on after the error text.
  EXPECT_EQ(log.Lines()[0].text.rfind("HTTP GET " + url + " failed: " + r.error, 0), 0u) << log.Lines()[0].text;
}

TEST_F(HttpClientTest, MaxBodyBytesCutsTheBodyWithoutFailing) {
  // The route sends 262,144 bytes, more than the largest limit here, so each body must come out
  // exactly limit bytes long while still counting as a success.
  for (std::size_t limit : {std::size_t{1}, std::size_t{80}, std::size_t{100'000}}) {
    SCOPED_TRACE(limit);
    const http::Response response = Fetch("/big", 5, limit);
    EXPECT_TRUE(response.transportOk) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, std::string(limit, 'x'));
  }
  const http::Response shorter = Fetch("/hello", 5, 1000);
  EXPECT_TRUE(shorter.transportOk);
  EXPECT_EQ(shorter.body, "hello there");
}

TEST_F(HttpClientTest, BadAddressesFailWithAReason) {
  for (const char* url : {"", "not a url", "gopher://127.0.0.1/", "ftp://127.0.0.1/"}) {
    SCOPED_TRACE(url);
    http::Request request;
    request.url = url;
    const http::Response response = http::Get(request);
    EXPECT_FALSE(response.transportOk);
    EXPECT_FALSE(response.error.empty());
  }
}

// A plain server and an https one whose certificate (for 127.0.0.1 only) is trusted only when a
// request names it as its caFile.
class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plain.Routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("plain hello", "text/plain");
    });
    // The redirect target is built when a request comes in, not when the route is registered. By
    // then both servers have been started, so the handlers can ask either one for its address.
    plain.Routes().Get("/up", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(tls.Url("/hello"));
    });
    tls.Routes().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("secure hello", "text/plain");
    });
    tls.Routes().Get("/hop", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(tls.Url("/hello"));
    });
    tls.Routes().Get("/down", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(plain.Url("/hello"));
    });
    plain.Start();
    tls.Start();
  }

  http::Response Fetch(const std::string& url, bool trusted = true) {
    http::Request request;
    request.url = url;
    request.totalTimeoutSeconds = 5.0;
    // Without a caFile the test server's certificate has nothing to vouch for it, which is how the
    // untrusted case is made.
    if (trusted) request.caFile = tls.CertificateFile().string();
    return http::Get(request);
  }

  LoopbackServer plain;
  LoopbackServer tls{LoopbackServer::Scheme::Https};
};

TEST_F(HttpsTest, PeerMustBeTrustedAndNamedByItsCertificate) {
  const http::Response trusted = Fetch(tls.Url("/hello"));
  EXPECT_TRUE(trusted.transportOk) << trusted.error;
  EXPECT_EQ(trusted.body, "secure hello");

  const std::string otherName = "https://localhost:" + std::to_string(tls.Port()) + "/hello";
  // Each pair breaks one condition. The first uses the right address but does not name the
  // certificate as trusted; the second trusts it but calls the server localhost, a name the
  // certificate does not cover.
  for (const auto& [url, isTrusted] : {std::pair{tls.Url("/hello"), false}, std::pair{otherName, true}}) {
    SCOPED_TRACE(url);
    const http::Response refused = Fetch(url, isTrusted);
    EXPECT_FALSE(refused.transportOk);
    EXPECT_TRUE(refused.body.empty());
    EXPECT_FALSE(refused.error.empty());
  }
}

TEST_F(HttpsTest, RedirectsNeverLeaveHttps) {
  struct Case {
    std::string url;
    const char* body;  // nullptr: the redirect is refused
  };
  // Staying on https and moving up from http to https are both followed; stepping down from https
  // to http is refused. Fetch passes the caFile for the plain address too, since the second hop of
  // /up has to verify the certificate.
  for (const Case& c : {Case{tls.Url("/hop"), "secure hello"}, Case{plain.Url("/up"), "secure hello"},
                        Case{tls.Url("/down"), nullptr}}) {
    SCOPED_TRACE(c.url);
    const http::Response response = Fetch(c.url);
    if (c.body != nullptr) {
      EXPECT_TRUE(response.transportOk) << response.error;
      EXPECT_EQ(response.body, c.body);
    } else {
      EXPECT_FALSE(response.transportOk);
      EXPECT_TRUE(response.body.empty());
      EXPECT_FALSE(response.error.empty());
    }
  }
}

class HttpFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name give each test a directory of its own, so tests run in parallel
    // do not delete each other's files in TearDown.
    dir = std::filesystem::temp_directory_path() /
          ("nl_http_file_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(HttpFileTest, ReadsAFileAsStatus200) {
  const auto path = dir / "config.json";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path, std::ios::binary) << "{\"a\": 1}";
  http::Request request;
  request.url = "file://" + path.string();
  const http::Response response = http::Get(request);
  EXPECT_TRUE(response.transportOk) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "{\"a\": 1}");

  // The body limit holds for files as well: 3 of the 8 bytes are kept.
  request.maxBodyBytes = 3;
  EXPECT_EQ(http::Get(request).body, "{\"a");
}

// Addresses are read as libcurl reads them: percent-decoded, with no host or "localhost".
TEST_F(HttpFileTest, ReadsEveryFormOfALocalAddress) {
  const auto path = dir / "remote config #1.json";
  std::ofstream(path, std::ios::binary) << "{}";
  const std::string encoded = http::FileUrl(path);
  for (const std::string& url : {encoded, "FILE://" + encoded.substr(7), "file://localhost" + encoded.substr(7)}) {
    http::Request request;
    request.url = url;
    const http::Response response = http::Get(request);
    EXPECT_TRUE(response.transportOk) << url << ": " << response.error;
    EXPECT_EQ(response.body, "{}") << url;
  }
}

TEST_F(HttpFileTest, UnreadableAddressesAreTransportFailuresNamingTheCause) {
  const std::string absent = (dir / "absent.json").string();
  const std::string fifo = (dir / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // opening it must not wait for a writer
  struct Case {
    std::string url;
    std::string error;
  };
  // Everything but a regular file is turned down. Reading /dev/zero would not end, and opening a
  // pipe for reading normally blocks until a writer appears. The last address names a foreign
  // host, so it fails as malformed, without a path in the message.
  for (const Case& c : {Case{"file://" + absent, "Couldn't open file " + absent + ": No such file or directory"},
                        Case{"file://" + dir.string(), "Couldn't open file " + dir.string() + ": not a regular file"},
                        Case{"file:///dev/zero", "Couldn't open file /dev/zero: not a regular file"},
                        Case{"file://" + fifo, "Couldn't open file " + fifo + ": not a regular file"},
                        Case{"file://example.invalid/etc/hostname", "malformed file address"}}) {
    http::Request request;
    request.url = c.url;
    const http::Response response = http::Get(request);
    EXPECT_FALSE(response.transportOk) << c.url;
    EXPECT_EQ(response.status, 0) << c.url;
    EXPECT_EQ(response.error, c.error) << c.url;
  }
}

TEST_F(HttpFileTest, ARaisedCancelFlagFailsTheRead) {
  const auto path = dir / "config.json";
  std::ofstream(path, std::ios::binary) << "{}";
  // The flag is up before the call, because a two-byte file is read too quickly to cancel midway.
  // The failure kind is checked besides the text, so callers can tell a cancelled read from other
  // failures.
  std::atomic<bool> cancel{true};
  http::Request request;
  request.url = "file://" + path.string();
  request.cancel = &cancel;
  const http::Response response = http::Get(request);
  EXPECT_FALSE(response.transportOk);
  EXPECT_EQ(response.failure, http::TransportFailure::Cancelled);
  EXPECT_EQ(response.error, "cancelled");
}

}  // namespace
