/*
 * Tests the public address lookup at three levels: picking an address out of a given text, the
 * blocking fetch, and the background fetch that reports through a callback. The parsing tests need
 * no server; the others share a fixture whose loopback routes produce a good answer, a chosen
 * status, a chosen size or a late reply. Failures of every tested kind must end in the same empty
 * record plus one logged error, so both fetch styles are checked by the same helper.
 */
#include "net/network_utils.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/http/loopback_server.h"

namespace {

using HelperUtils::Network::EchoService;
using HelperUtils::Network::NetworkUtils;
using HelperUtils::Network::PublicIPData;
using testing_support::LoopbackServer;

constexpr const char* kErrorLine = "Unable to get public ip";

// The log capture must start just before the lookup under test, since exactly one line is allowed
// in it. The size is asserted rather than expected because the next lines index the first entry; a
// failed assert leaves this helper, not the calling test.
void ExpectFailure(const PublicIPData& data, const engine::LogCapture& log) {
  EXPECT_FALSE(data.isSuccess);
  EXPECT_EQ(data.publicIP, std::nullopt);
  EXPECT_EQ(data.result, std::nullopt);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, kErrorLine);
}

TEST(PublicIPData, StartsEmpty) {
  const PublicIPData data;
  EXPECT_FALSE(data.isSuccess);
  EXPECT_EQ(data.publicIP, std::nullopt);
  EXPECT_EQ(data.result, std::nullopt);
}

TEST(NetworkUtilsAnswer, TakesTheLeftmostDottedQuad) {
  const std::pair<const char*, const char*> cases[] = {
      {"203.0.113.7", "203.0.113.7"},
      {"Current IP Address: 198.51.100.23\n", "198.51.100.23"},
      {"first 10.0.0.1 then 192.168.1.1", "10.0.0.1"},
      {"1234.5.6.7", "234.5.6.7"},           // four digits before the first dot: one digit later
      {"999.888.777.666", "999.888.777.666"},  // groups are not limited to 255
      {"v1.2.3 and 4.5.6.7", "4.5.6.7"},
      {"12.34.56.7890", "12.34.56.789"},
  };
  for (const auto& [answer, address] : cases) {
    SCOPED_TRACE(answer);
    engine::LogCapture log;
    const PublicIPData data = NetworkUtils::FromAnswer(answer);
    EXPECT_TRUE(data.isSuccess);
    EXPECT_EQ(data.publicIP, address);
    EXPECT_EQ(data.result, answer);
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(NetworkUtilsAnswer, AnAnswerWithoutADottedQuadIsTheFailureRecord) {
  // Near misses: "1.2.3." has no digits after its last dot, and in "1..2.3.4" the empty group
  // leaves only three joined ones.
  for (const char* answer : {"", "no address here", "1.2.3", "1.2.3.", "a.b.c.d", "1..2.3.4", "::1"}) {
    SCOPED_TRACE(answer);
    engine::LogCapture log;
    ExpectFailure(NetworkUtils::FromAnswer(answer), log);
  }
}

class EchoServer : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = server.Routes();
    r.Get("/ip", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("Current IP Address: 203.0.113.9", "text/plain");
    });
    r.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      // The body holds a valid address whatever the status, so a failure on this route comes from
      // the status and not from the text.
      res.set_content("203.0.113.9", "text/plain");
    });
    r.Get(R"(/size/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      std::string body = "203.0.113.9 ";
      // The address and its space take 12 characters and the rest is padding, so an answer at the
      // cap still parses and one byte more fails on size alone.
      body.resize(std::stoul(req.matches[1]), 'x');
      res.set_content(body, "text/plain");
    });
    r.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Far longer than the 0.3 s timeout used with this route, so the client gives up first.
      server.WaitForRelease(std::chrono::seconds(10));
      res.set_content("203.0.113.9", "text/plain");
    });
    server.Start();
  }

  PublicIPData Ask(const std::string& path, double timeout = 2.0) {
    return NetworkUtils::GetPublicIP(EchoService{server.Url(path), timeout});
  }

  LoopbackServer server;
};

TEST_F(EchoServer, TheBlockingLookupReturnsTheAddressAndTheWholeAnswer) {
  engine::LogCapture log;
  const PublicIPData data = Ask("/ip");
  EXPECT_TRUE(data.isSuccess);
  EXPECT_EQ(data.publicIP, "203.0.113.9");
  EXPECT_EQ(data.result, "Current IP Address: 203.0.113.9");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EchoServer, EveryFailureGivesTheFailureRecordAndOneErrorLine) {
  struct Case {
    const char* name;
    std::string url;
    double timeout;
  } cases[] = {
      {"error status", server.Url("/status/500"), 2.0},
      {"not found", server.Url("/status/404"), 2.0},
      {"redirect that goes nowhere", server.Url("/status/302"), 2.0},
      {"refused connection", testing_support::RefusingUrl("/ip"), 2.0},
      {"time-out", server.Url("/slow"), 0.3},
      {"answer over the cap", server.Url("/size/" + std::to_string(NetworkUtils::kMaxAnswerBytes + 1)), 2.0},
      {"not a web address", "file:///etc/hostname", 2.0},
      {"not an address", "nowhere at all", 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    ExpectFailure(NetworkUtils::GetPublicIP(EchoService{c.url, c.timeout}), log);
  }
}

TEST_F(EchoServer, AnAnswerOfExactlyTheCapIsRead) {
  const PublicIPData data = Ask("/size/" + std::to_string(NetworkUtils::kMaxAnswerBytes));
  EXPECT_TRUE(data.isSuccess);
  EXPECT_EQ(data.result->size(), NetworkUtils::kMaxAnswerBytes);
}

TEST_F(EchoServer, TheParameterlessLookupReadsTheEnginesSettings) {
  engine::Settings s;
  s.Declare("echoServiceUrl", server.Url("/ip"));
  s.Declare("httpTimeoutSeconds", 2.0);
  // Not named again, yet it must be alive during the call: the lookup is given no address and has
  // to find the declared one through the engine.
  engine::Engine e(std::move(s));
  EXPECT_EQ(NetworkUtils::GetPublicIP().publicIP, "203.0.113.9");
}

class BackgroundLookupThreads : public EchoServer {
 protected:
  // Ticks the engine until the callback ran (or 5 s of real time passed); the record it got.
  std::optional<PublicIPData> Lookup(const std::string& url, double timeout = 2.0) {
    engine::Settings s;
    s.Declare("echoServiceUrl", url);
    s.Declare("httpTimeoutSeconds", timeout);
    engine::Engine e(std::move(s));
    std::optional<PublicIPData> got;
    int calls = 0;
    const std::thread::id main = std::this_thread::get_id();
    NetworkUtils::GetNetworkPublicIP([&](PublicIPData data) {
      ++calls;
      // Together with the zero count checked after the call, this shows that the callback runs
      // from a later tick and not on the fetching thread.
      EXPECT_EQ(std::this_thread::get_id(), main);
      got = std::move(data);
    });
    EXPECT_EQ(calls, 0);  // never before the call returns
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!got && std::chrono::steady_clock::now() < deadline) {
      e.Tick(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Extra frames give a second callback time to show up; it would raise the count to 2.
    for (int i = 0; i < 5; ++i) e.Tick(1 / 60.f);
    EXPECT_EQ(calls, 1);
    return got;
  }
};

TEST_F(BackgroundLookupThreads, CallsBackOnTheMainThreadWithTheAddress) {
  engine::LogCapture log;
  std::optional<PublicIPData> data = Lookup(server.Url("/ip"));
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->isSuccess);
  EXPECT_EQ(data->publicIP, "203.0.113.9");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(BackgroundLookupThreads, StillCallsBackWithTheFailureRecord) {
  for (const auto& [url, timeout] : {std::pair{testing_support::RefusingUrl("/ip"), 2.0},
                                     std::pair{server.Url("/slow"), 0.3}, std::pair{server.Url("/status/503"), 2.0}}) {
    SCOPED_TRACE(url);
    // A fresh capture for each case, because the helper accepts a single error line.
    engine::LogCapture log;
    std::optional<PublicIPData> data = Lookup(url, timeout);
    ASSERT_TRUE(data);
    ExpectFailure(*data, log);
  }
}

}  // namespace
