/*
 * Runs the connectivity check against a loopback HTTP server to pin down which replies count as
 * online, how long it waits first, and that it stays silent once its component is disabled or
 * destroyed. Each test builds an engine whose websiteUrl setting names the page, starts the
 * routine on a component and ticks frames by hand. Route handlers count hits while the callback
 * records answers, so a test can tell "no request" from "no answer".
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "net/utils_helper.h"
#include "platform/engine/engine.h"
#include "platform/http/loopback_server.h"

namespace {

using testing_support::LoopbackServer;

// Runs routines for the test; a component of its own so the test can disable it.
class RoutineHost : public engine::Behaviour<RoutineHost> {
 public:
};

engine::Settings SettingsFor(const std::string& websiteUrl) {
  engine::Settings s;
  s.Declare("websiteUrl", websiteUrl);
  s.Declare("httpTimeoutSeconds", 2.0);
  s.Declare("taskThreads", 2);
  return s;
}

class CheckInternetConnectionThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    // The query string scripts the reply: /?status=404&body=missing gives a 404 with that body,
    // and a plain / gives 200 with an empty one.
    server.Routes().Get("/", [this](const httplib::Request& req, httplib::Response& res) {
      ++requests;
      res.status = req.has_param("status") ? std::stoi(req.get_param_value("status")) : 200;
      if (req.has_param("body")) res.set_content(req.get_param_value("body"), "text/html");
    });
    server.Routes().Get("/long", [this](const httplib::Request&, httplib::Response& res) {
      ++requests;
      res.set_content(std::string(5000, 'x'), "text/html");
    });
    server.Routes().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Counted before the pause, so a test that sees the count change knows the fetch has begun
      // while its reply is still held back.
      ++requests;
      server.WaitForRelease(std::chrono::milliseconds(300));
      res.set_content("late", "text/html");
    });
    server.Start();
  }

  // Starts the check on a fresh component and records every answer it gives.
  void Start(engine::Engine& e) {
    host = &e.CreateObject("Checker").AddComponent<RoutineHost>();
    host->StartRoutine(UtilsHelper::CheckInternetConnection([this](bool ok) { answers.push_back(ok); }));
  }

  // Steps 60 Hz frames until an answer arrives or the routine ends, sleeping while the fetch runs.
  void RunUntilAnswered(engine::Engine& e) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Three ways out: an answer, a routine that ended without one, or ten seconds of real time.
    // Callers check the answers afterwards, because returning from here does not mean one came.
    while (answers.empty() && e.RunningRoutineCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      e.Tick(1 / 60.f);
      if (e.BackgroundBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::atomic<int> requests{0};  // before the server: its handlers count here until it stops
  LoopbackServer server;
  RoutineHost* host = nullptr;
  std::vector<bool> answers;
};

TEST_F(CheckInternetConnectionThreads, AnswerFollowsTheStatusOfThePage) {
  // The rows at 298 and 299 mark the edge: 298 still counts as online, 299 no longer does, even
  // with a body.
  const std::pair<const char*, bool> cases[] = {
      {"/?status=200", true},                // empty body: a block of NULs is still text
      {"/?status=200&body=hello", true},
      {"/?status=298", true},
      {"/?status=299&body=almost", false},
      {"/?status=404&body=missing", false},
      {"/?status=500", false},
      {"/long", true},                       // longer than one read block
  };
  for (const auto& [path, expected] : cases) {
    SCOPED_TRACE(path);
    answers.clear();
    engine::Engine e(SettingsFor(server.Url(path)));
    Start(e);
    RunUntilAnswered(e);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], expected);
  }
}

TEST_F(CheckInternetConnectionThreads, RefusedConnectionAnswersFalse) {
  engine::Engine e(SettingsFor(testing_support::RefusingUrl("/")));
  Start(e);
  RunUntilAnswered(e);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_FALSE(answers[0]);
}

TEST_F(CheckInternetConnectionThreads, WaitsHalfASecondOfGameTimeBeforeAsking) {
  engine::Engine e(SettingsFor(server.Url("/")));
  Start(e);
  for (int i = 0; i < 27; ++i) e.Tick(1 / 60.f);  // 0.45 s
  EXPECT_EQ(requests.load(), 0);
  EXPECT_TRUE(answers.empty());
  RunUntilAnswered(e);
  EXPECT_EQ(requests.load(), 1);
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(CheckInternetConnectionThreads, DisabledDuringTheWaitNeverAnswers) {
  engine::Engine e(SettingsFor(server.Url("/")));
  Start(e);
  for (int i = 0; i < 10; ++i) e.Tick(1 / 60.f);
  host->SetEnabled(false);
  // Ten frames are about 0.17 s, still inside the wait; these 120 add two seconds, well past the
  // moment the request would have gone out.
  for (int i = 0; i < 120; ++i) e.Tick(1 / 60.f);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(requests.load(), 0);
}

TEST_F(CheckInternetConnectionThreads, DestroyedDuringTheFetchNeverAnswers) {
  engine::Engine e(SettingsFor(server.Url("/slow")));
  Start(e);
  while (requests.load() == 0) {
    e.Tick(1 / 60.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  e.Destroy(host->gameObject());
  e.Tick(1 / 60.f);
  // Let the fetch finish on its thread with its routine gone.
  while (e.BackgroundBusy()) {
    e.Tick(1 / 60.f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // One more frame after the fetch is done, so that a late result would have its chance to reach
  // the callback before the check.
  e.Tick(1 / 60.f);
  EXPECT_TRUE(answers.empty());
}

}  // namespace
