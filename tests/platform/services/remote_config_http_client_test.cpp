/*
 * Drives a remote configuration client against a real HTTP server on the loopback interface, with
 * fetches running on a task pool. A fetch only stores a set of values; reads keep answering from
 * the active set until ActivateFetched swaps the new one in, and from the defaults for keys the
 * active set lacks. The fixture maps paths to canned answers, and its gate and switchable route
 * let a test hold back or change an answer between fetches. Later tests cover cache reuse,
 * continuations on a queue, client lifetime and concurrent use.
 */
#include "platform/services/remote_config_http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/main_thread_queue.h"
#include "platform/http/loopback_server.h"

namespace {

using services::ConfigValue;
using services::HttpRemoteConfigClient;
using services::ValueSource;
using testing_support::LoopbackServer;

// Completion is awaited with a generous bound so a hung fetch fails the test instead of hanging it.
template <class T>
bool AwaitCompletion(const engine::Task<T>& task) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!task.IsCompleted()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Uses EXPECT because the ASSERT macros need a function that returns void. A task without a result
// is recorded as a failure and then read as false through value_or, so callers get a plain bool.
bool FetchResult(const engine::Task<bool>& task) {
  EXPECT_TRUE(AwaitCompletion(task));
  EXPECT_EQ(task.Status(), engine::TaskStatus::Succeeded);
  return task.Result().value_or(false);
}

// A handler that holds its answer back until the test opens the gate.
class Gate {
 public:
  // Counts the caller before blocking and wakes AwaitWaiter, which sleeps on the same condition
  // variable; notify_all is needed because the two sides wait for different conditions.
  void Wait() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
  }
  void AwaitWaiter() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return waiting_ > 0; });
  }
  // The gate stays open for good, so later callers of Wait pass straight through and a second
  // Open, as in TearDown, changes nothing.
  void Open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

class RemoteConfigFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The error, array and nested answers carry 9.9.9, a version no test expects, so a value taken
    // from a refused document would show. The huge body is valid JSON padded with spaces: the
    // limit + 10 + 2 bytes, so only its size can be the reason to refuse it.
    answers = {
        {"/flat", {200, R"({"game_version": "1.5.0", "force_update": 1, "ratio": 0.25, "sale": true})"}},
        {"/template", {200, R"({"parameters": {"game_version": {"defaultValue": {"value": "2.0.0"}},
                                             "help_url": {"defaultValue": {"useInAppDefault": true}}},
                              "version": {"versionNumber": "7"}})"}},
        {"/error", {500, R"({"game_version": "9.9.9"})"}},
        {"/not-found", {404, ""}},
        {"/html", {200, "<html>captive portal</html>"}},
        {"/array", {200, R"([{"game_version": "9.9.9"}])"}},
        {"/nested", {200, R"({"game_version": {"value": "9.9.9"}})"}},
        {"/huge", {200, std::string(HttpRemoteConfigClient::kMaxDocumentBytes + 10, ' ') + "{}"}},
    };
    // Routes are registered before Start, and each handler holds its own copy of the path, as the
    // loop variable is gone when requests arrive.
    auto& r = server.Routes();
    for (const auto& [path, answer] : answers) {
      r.Get(path, [this, path = path](const httplib::Request&, httplib::Response& res) {
        Serve(path, res);
      });
    }
    r.Get("/slow", [this](const httplib::Request&, httplib::Response& res) { Serve("/slow", res); });
    // Answers like the route last named by Answer().
    r.Get("/switch", [this](const httplib::Request&, httplib::Response& res) {
      // The path is copied under the lock and served after the lock is released. Otherwise a slow
      // answer would hold answerMutex and block the test's next call to Answer.
      std::string path;
      {
        std::lock_guard lock(answerMutex);
        path = answerPath;
      }
      Serve(path, res);
    });
    r.Get("/gated", [this](const httplib::Request&, httplib::Response& res) {
      gate.Wait();
      res.set_content(R"({"game_version": "3.0.0"})", "application/json");
    });
    server.Start();
  }

  void Serve(const std::string& path, httplib::Response& res) {
    // This path is not in the answers map, where at() would throw. The wait of up to 10 seconds
    // outlasts the client's 0.5 second time-out in the failure test.
    if (path == "/slow") {
      server.WaitForRelease(std::chrono::seconds(10));
      res.set_content(R"({"game_version": "9.9.9"})", "application/json");
      return;
    }
    const auto& [status, body] = answers.at(path);
    res.status = status;
    res.set_content(body, "application/json");
  }

  void Answer(const std::string& path) {
    std::lock_guard lock(answerMutex);
    answerPath = path;
  }

  void TearDown() override {
    // Opened first so that a handler still blocked in Wait can return when the server stops.
    gate.Open();
    server.Stop();
  }

  std::unique_ptr<HttpRemoteConfigClient> Client(const std::string& path, double timeout = 5.0) {
    auto client = std::make_unique<HttpRemoteConfigClient>(pool, server.Url(path), timeout);
    // The defaults mix text, integer and boolean values, and help_url is empty text: it must still
    // report DefaultValue, unlike an unknown key, which gives the same text with StaticValue.
    client->SetDefaults({{"game_version", "1.0.0"},
                         {"force_update", "0"},
                         {"help_url", ""},
                         {"retries", 3LL},
                         {"tutorial", false}});
    return client;
  }

  static void ExpectValue(const HttpRemoteConfigClient& client, const std::string& key,
                          const std::string& text, ValueSource source) {
    SCOPED_TRACE(key);
    const ConfigValue value = client.GetValue(key);
    EXPECT_EQ(value.StringValue(), text);
    EXPECT_EQ(value.Source(), source);
  }

  std::map<std::string, std::pair<int, std::string>> answers;  // fixed before the server starts
  std::mutex answerMutex;
  std::string answerPath = "/flat";
  Gate gate;
  LoopbackServer server;
  // Members are destroyed in reverse order: the pool goes first, then the server, and only then
  // the gate, the mutex and the answers that the handlers use.
  engine::TaskPool pool{2};
};

TEST_F(RemoteConfigFixture, DefaultsAnswerUntilAFetchedSetIsActivated) {
  auto client = Client("/flat");
  ExpectValue(*client, "game_version", "1.0.0", ValueSource::DefaultValue);
  ExpectValue(*client, "retries", "3", ValueSource::DefaultValue);
  ExpectValue(*client, "tutorial", "false", ValueSource::DefaultValue);
  ExpectValue(*client, "unknown", "", ValueSource::StaticValue);
  EXPECT_FALSE(client->ActivateFetched());

  ASSERT_TRUE(FetchResult(client->FetchAsync(0)));
  ExpectValue(*client, "game_version", "1.0.0", ValueSource::DefaultValue);

  EXPECT_TRUE(client->ActivateFetched());
  // The first activation uses up the fetched set, so a second one has nothing to swap in.
  EXPECT_FALSE(client->ActivateFetched());
  ExpectValue(*client, "game_version", "1.5.0", ValueSource::RemoteValue);
  ExpectValue(*client, "force_update", "1", ValueSource::RemoteValue);
  ExpectValue(*client, "ratio", "0.25", ValueSource::RemoteValue);
  ExpectValue(*client, "sale", "true", ValueSource::RemoteValue);
  ExpectValue(*client, "retries", "3", ValueSource::DefaultValue);
  EXPECT_TRUE(client->LastFetchError().empty());
}

TEST_F(RemoteConfigFixture, TemplateFormSetsOnlyParametersWithAValue) {
  auto client = Client("/template");
  ASSERT_TRUE(FetchResult(client->FetchAsync(0)));
  ASSERT_TRUE(client->ActivateFetched());
  ExpectValue(*client, "game_version", "2.0.0", ValueSource::RemoteValue);
  ExpectValue(*client, "help_url", "", ValueSource::DefaultValue);
  // The version member sits beside parameters in the template, so it must not become a key.
  ExpectValue(*client, "version", "", ValueSource::StaticValue);
}

TEST_F(RemoteConfigFixture, ReadsADocumentFromAFile) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("nl_remote_config_" + std::to_string(::getpid()) + ".json");
  // The temporary stream is flushed and closed at the end of this statement, before the fetch
  // opens the file. The process id in the name keeps parallel runs apart.
  std::ofstream(path) << R"({"game_version": "4.0.0"})";
  HttpRemoteConfigClient client(pool, "file://" + path.string(), 5.0);
  ASSERT_TRUE(FetchResult(client.FetchAsync(0))) << client.LastFetchError();
  ASSERT_TRUE(client.ActivateFetched());
  ExpectValue(client, "game_version", "4.0.0", ValueSource::RemoteValue);
  std::filesystem::remove(path);

  ASSERT_FALSE(FetchResult(client.FetchAsync(0)));
  EXPECT_FALSE(client.ActivateFetched());
  ExpectValue(client, "game_version", "4.0.0", ValueSource::RemoteValue);
}

TEST_F(RemoteConfigFixture, FailedFetchKeepsTheActiveSetAndCompletesFalse) {
  struct Case {
    const char* mode;
    const char* errorMentions;
  };
  const Case cases[] = {
      {"/error", "status 500"},  {"/not-found", "status 404"}, {"/html", "not JSON"},
      {"/array", "not an array"}, {"/nested", "\"game_version\""}, {"/huge", "exceeds"},
      {"/slow", "failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each case begins with a good fetch and activation, so that the failing fetch has an active
    // set it could wrongly disturb.
    Answer("/flat");
    auto client = Client("/switch", 0.5);
    ASSERT_TRUE(FetchResult(client->FetchAsync(0)));
    ASSERT_TRUE(client->ActivateFetched());

    Answer(c.mode);
    EXPECT_FALSE(FetchResult(client->FetchAsync(0)));
    EXPECT_FALSE(client->ActivateFetched());
    ExpectValue(*client, "game_version", "1.5.0", ValueSource::RemoteValue);
    ExpectValue(*client, "retries", "3", ValueSource::DefaultValue);
    EXPECT_NE(client->LastFetchError().find(c.errorMentions), std::string::npos)
        << client->LastFetchError();
  }
}

TEST_F(RemoteConfigFixture, FailedFetchLeavesAFetchedSetWaitingForActivation) {
  Answer("/flat");
  auto client = Client("/switch");
  ASSERT_TRUE(FetchResult(client->FetchAsync(0)));
  Answer("/error");
  // The failure must neither drop nor replace the set fetched before it, which is still not
  // activated.
  ASSERT_FALSE(FetchResult(client->FetchAsync(0)));
  EXPECT_TRUE(client->ActivateFetched());
  ExpectValue(*client, "game_version", "1.5.0", ValueSource::RemoteValue);
}

TEST_F(RemoteConfigFixture, RefusedConnectionFailsTheFetch) {
  HttpRemoteConfigClient client(pool, testing_support::RefusingUrl("/flat"), 1.0);
  client.SetDefaults({{"game_version", "1.0.0"}});
  EXPECT_FALSE(FetchResult(client.FetchAsync(0)));
  EXPECT_FALSE(client.ActivateFetched());
  ExpectValue(client, "game_version", "1.0.0", ValueSource::DefaultValue);
  EXPECT_FALSE(client.LastFetchError().empty());
}

TEST_F(RemoteConfigFixture, ReadsDuringAFetchSeeThePreviousSet) {
  auto client = Client("/gated");
  const engine::Task<bool> fetch = client->FetchAsync(0);
  // Waits until the request has reached the handler, so the reads below surely run during the
  // fetch.
  gate.AwaitWaiter();
  ExpectValue(*client, "game_version", "1.0.0", ValueSource::DefaultValue);
  EXPECT_FALSE(client->ActivateFetched());

  gate.Open();
  ASSERT_TRUE(FetchResult(fetch));
  ExpectValue(*client, "game_version", "1.0.0", ValueSource::DefaultValue);
  ASSERT_TRUE(client->ActivateFetched());
  ExpectValue(*client, "game_version", "3.0.0", ValueSource::RemoteValue);
}

TEST_F(RemoteConfigFixture, NewerFetchReplacesTheActiveSetOnActivation) {
  auto client = Client("/flat");
  ASSERT_TRUE(FetchResult(client->FetchAsync(0)));
  ASSERT_TRUE(client->ActivateFetched());
  ASSERT_TRUE(FetchResult(client->FetchAsync(0)));
  EXPECT_TRUE(client->ActivateFetched()) << "each fetched set activates once, even if unchanged";
  EXPECT_FALSE(client->ActivateFetched());
}

TEST_F(RemoteConfigFixture, CacheExpiryReusesAYoungSetWithoutAsking) {
  std::atomic<int> requests{0};
  LoopbackServer counting;
  counting.Routes().Get("/count", [&](const httplib::Request&, httplib::Response& res) {
    ++requests;
    // The body holds the request number, so the value shows which request a set came from: 2 after
    // the second one.
    res.set_content(R"({"k": ")" + std::to_string(requests.load()) + R"("})", "application/json");
  });
  counting.Start();
  HttpRemoteConfigClient client(pool, counting.Url("/count"), 5.0);

  // With an expiry of 3600 the first call must ask, as nothing is held yet; the next ones reuse
  // the young set and still complete with true. An expiry of 0 further down forces a new request.
  ASSERT_TRUE(FetchResult(client.FetchAsync(3600)));
  ASSERT_TRUE(FetchResult(client.FetchAsync(3600)));
  EXPECT_EQ(requests.load(), 1);
  ASSERT_TRUE(client.ActivateFetched());
  ASSERT_TRUE(FetchResult(client.FetchAsync(3600)));
  EXPECT_FALSE(client.ActivateFetched()) << "the reused set is already active";

  ASSERT_TRUE(FetchResult(client.FetchAsync(0)));
  EXPECT_EQ(requests.load(), 2);
  ASSERT_TRUE(client.ActivateFetched());
  ExpectValue(client, "k", "2", ValueSource::RemoteValue);
}

TEST_F(RemoteConfigFixture, ContinuationActivatesOnTheQueueThread) {
  auto client = Client("/flat");
  engine::MainThreadQueue queue;
  std::optional<bool> activated;
  std::thread::id ranOn;
  client->FetchAsync(0).ContinueOn(queue, [&](const engine::Task<bool>& task) {
    EXPECT_EQ(task.Result(), true);
    activated = client->ActivateFetched();
    ranOn = std::this_thread::get_id();
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The continuation runs inside Drain on this thread, so activated and ranOn need no lock.
  // activated doubles as the sign that it has run, and the deadline ends the loop if it never
  // does.
  while (!activated && std::chrono::steady_clock::now() < deadline) {
    queue.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(activated, true);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  ExpectValue(*client, "game_version", "1.5.0", ValueSource::RemoteValue);
}

TEST_F(RemoteConfigFixture, FailedFetchStillRunsTheContinuationWithFalse) {
  HttpRemoteConfigClient client(pool, testing_support::RefusingUrl(), 1.0);
  engine::MainThreadQueue queue;
  std::optional<bool> result;
  std::optional<bool> activated;
  client.FetchAsync(0).ContinueOn(queue, [&](const engine::Task<bool>& task) {
    // A failed fetch still completes normally with false, so the continuation must find a value
    // here and not an empty result.
    result = task.Result();
    activated = client.ActivateFetched();
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!activated && std::chrono::steady_clock::now() < deadline) {
    queue.Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(result, false);
  EXPECT_EQ(activated, false);
}

TEST_F(RemoteConfigFixture, SettingsAndDefaultsAreReplacedWhole) {
  auto client = Client("/flat");
  EXPECT_FALSE(client->GetSettings().developerMode);
  client->SetSettings({.developerMode = true});
  EXPECT_TRUE(client->GetSettings().developerMode);

  // This call drops the earlier defaults instead of merging: game_version had one and is now
  // unknown.
  client->SetDefaults({{"other", 1.5}});
  ExpectValue(*client, "other", "1.5", ValueSource::DefaultValue);
  ExpectValue(*client, "game_version", "", ValueSource::StaticValue);
}

TEST_F(RemoteConfigFixture, FetchInFlightOutlivesItsClient) {
  const std::string url = server.Url("/gated");
  engine::Task<bool> fetch;
  {
    HttpRemoteConfigClient client(pool, url, 5.0);
    fetch = client.FetchAsync(0);
    // The client is destroyed at the end of this block, while the handler is still held. The work
    // on the pool must therefore not depend on the client object.
    gate.AwaitWaiter();
  }
  gate.Open();
  EXPECT_TRUE(FetchResult(fetch));
}

TEST(RemoteConfigClientConstruction, RejectsBadAddressesAndTimeOuts) {
  engine::TaskPool pool{1};
  // Plain http is accepted only for the local host in these tables. The last address merely begins
  // like a loopback address, so a prefix comparison would let it through.
  for (const char* url : {"", "ftp://host/config.json", "config.json", "127.0.0.1/x", "https://",
                          "http://config.example.com/remote.json", "http://127.0.0.1.example.com/"}) {
    SCOPED_TRACE(url);
    EXPECT_THROW(HttpRemoteConfigClient(pool, url, 5.0), std::invalid_argument);
  }
  for (const char* url : {"HTTPS://example.invalid/", "file:///etc/nightlane/remote.json",
                          "http://127.0.0.1:8080/remote.json", "http://localhost/remote.json"}) {
    SCOPED_TRACE(url);
    EXPECT_NO_THROW(HttpRemoteConfigClient(pool, url, 5.0));
  }
  // NaN compares false with every number, so a check such as timeout <= 0 would not catch it.
  for (double timeout : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(timeout);
    EXPECT_THROW(HttpRemoteConfigClient(pool, "https://example.invalid/", timeout),
                 std::invalid_argument);
  }
}

// Many fetches racing each other and main-thread reads and activations.
class RemoteConfigThreads : public RemoteConfigFixture {};

TEST_F(RemoteConfigThreads, ConcurrentFetchesReadsAndActivations) {
  engine::TaskPool wide{4};
  HttpRemoteConfigClient client(wide, server.Url("/flat"), 5.0);
  client.SetDefaults({{"game_version", "1.0.0"}});
  std::vector<engine::Task<bool>> fetches;
  for (int i = 0; i < 16; ++i) fetches.push_back(client.FetchAsync(0));

  int activations = 0;
  bool allDone = false;
  // Each pass activates before it looks at completion, so a fetch that ends in between leaves a
  // set behind; the activation after the loop picks it up.
  while (!allDone) {
    const std::string text = client.GetValue("game_version").StringValue();
    EXPECT_TRUE(text == "1.0.0" || text == "1.5.0") << text;
    if (client.ActivateFetched()) ++activations;
    client.SetSettings({.developerMode = activations % 2 == 0});
    allDone = true;
    for (const auto& f : fetches) allDone = allDone && f.IsCompleted();
  }
  for (const auto& f : fetches) EXPECT_EQ(f.Result(), true);
  if (client.ActivateFetched()) ++activations;
  // The exact number depends on timing, because several fetches may finish between two
  // activations.
  EXPECT_GE(activations, 1);
  EXPECT_FALSE(client.ActivateFetched());
  ExpectValue(client, "game_version", "1.5.0", ValueSource::RemoteValue);
}

}  // namespace
