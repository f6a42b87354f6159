#include "app/game_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/default_settings.h"
#include "platform/engine/component.h"
#include "platform/http/http_client.h"
#include "platform/services/push_messaging_client.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"

namespace {

namespace fs = std::filesystem;

// Leaves the push client and stores a value as its scene graph goes, like the game's components.
class LeavesAtShutdown : public engine::Behaviour<LeavesAtShutdown> {
 public:
  using TokenDelegate = engine::Delegate<void(const void*, const services::TokenReceivedEventArgs&)>;

  void OnEnable() override {
    push_ = engine().Service<services::PushMessagingClient>();
    push_->TokenReceived.Subscribe(Handler());
  }
  void OnDisable() override { push_->TokenReceived.Unsubscribe(Handler()); }
  void OnDestroy() override { store::Prefs::SetInt("leftAtShutdown", 7); }
  void OnToken(const void*, const services::TokenReceivedEventArgs&) {}

 private:
  TokenDelegate Handler() { return TokenDelegate::Bind(this, &LeavesAtShutdown::OnToken); }
  services::PushMessagingClient* push_ = nullptr;
};

class GameSessionTest : public ::testing::Test {
 protected:
  GameSessionTest() : dir(fs::temp_directory_path() / ("nightlane-session-" + std::to_string(::getpid()))) {
    fs::remove_all(dir);
  }
  ~GameSessionTest() override { fs::remove_all(dir); }

  engine::Settings Settings() const {
    engine::Settings s = content::DefaultSettings();
    s.Set("dataDir", dir.string());
    return s;
  }

  fs::path dir;
};

TEST_F(GameSessionTest, SceneGraphGoesBeforeTheServicesAndTheStoreSavesWhatItWrote) {
  {
    app::GameSession session(Settings());
    session.engine().CreateObject("leaver").AddComponent<LeavesAtShutdown>();
    session.engine().Tick(1 / 60.f);
    session.Shutdown();
    EXPECT_EQ(store::Prefs::Current(), nullptr);
  }
  store::PrefsStore reopened(dir);
  EXPECT_EQ(reopened.Encrypted().GetInt("leftAtShutdown"), 7);
}

TEST_F(GameSessionTest, UnusableRemoteConfigSettingNamesTheKeyAndLeavesTheLogAsItWas) {
  struct Case {
    const char* key;
    engine::Settings::Value value;
  };
  const Case cases[] = {
      {"remoteConfigUrl", std::string("ftp://config.example.com/remote.json")},
      {"remoteConfigUrl", std::string("http://config.example.com/remote.json")},
      {"fetchTimeoutSeconds", 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    engine::LogCapture log;
    try {
      engine::Settings settings = Settings();
      settings.Set(c.key, c.value);  // refused here when outside the key's range
      app::GameSession session(std::move(settings));
      ADD_FAILURE() << "started";
    } catch (const engine::SettingsError& e) {
      EXPECT_NE(std::string(e.what()).find("setting \"" + std::string(c.key) + "\""), std::string::npos) << e.what();
    }
    engine::Log::Info("after the failed start");
    EXPECT_TRUE(log.Contains("after the failed start"));
  }
}

TEST_F(GameSessionTest, EmbeddedRemoteConfigIsFoundUnderAnyContentPath) {
  const fs::path content = dir / "content dir #2 100%";
  fs::create_directories(content);
  std::ofstream(content / "remote_config.json") << R"({"game_version": "9.0.0"})";
  engine::Settings settings = Settings();
  settings.Set("contentDir", content.string());
  http::Request request;
  request.url = app::ResolveRemoteConfigUrl(settings);
  const http::Response response = http::Get(request);
  EXPECT_TRUE(response.transportOk) << request.url << ": " << response.error;
  EXPECT_EQ(response.body, R"({"game_version": "9.0.0"})");
}

}  // namespace

// A purchase approved in an earlier run but never answered (the game died between the store's
// approval and the credit, or the data was wiped with it open) comes back while the splash plays.
// On a fresh install it must pay on top of the starting coins, not read an unset balance.
TEST_F(GameSessionTest, AnOpenPurchaseDeliveredOnAFreshInstallsSplashPaysOnTopOfTheStartingCoins) {
  fs::create_directories(dir);
  {
    std::ofstream journal(dir / "sandbox_store_transactions.json");
    journal << R"({"transactions": [{"transactionId": "earlier-1",
                  "productId": "com.vexlomstudio.nightlane.65kcoins", "awaitingConfirmation": false}]})";
  }
  app::GameSession session(Settings());
  session.Boot();
  for (int i = 0; i < 30; ++i) session.engine().Tick(1 / 60.f);
  EXPECT_EQ(session.engine().scenes().activeSceneIndex(), 0) << "the delivery is meant to land on the splash";
  EXPECT_EQ(store::Prefs::GetInt("Currency"), 5000 + 65000);
  session.Shutdown();

  store::PrefsStore reopened(dir);
  EXPECT_EQ(reopened.Encrypted().GetInt("Currency"), 5000 + 65000);
}

#include <chrono>

#include "platform/http/loopback_server.h"

namespace {

// Quitting while the remote config still trickles in (a fetch time-out of 1000 s) ends the
// session at once: the fetch is cancelled, the pool joins, the store saves.
TEST_F(GameSessionTest, ShuttingDownCancelsAFetchStillInFlight) {
  testing_support::LoopbackServer server;
  server.Routes().Get("/remote.json", [&server](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [&server](std::size_t sent, httplib::DataSink& sink) {
      server.WaitForRelease(std::chrono::milliseconds(50));
      return sent < 100000 && sink.is_writable() && sink.write(" ", 1);
    });
  });
  server.Start();
  engine::Settings settings = Settings();
  settings.Set("remoteConfigUrl", server.Url("/remote.json"));
  settings.Set("fetchTimeoutSeconds", 1000.0);
  app::GameSession session(std::move(settings));
  session.Boot();
  for (int i = 0; i < 30; ++i) session.engine().Tick(1 / 60.f);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the fetch is under way
  ASSERT_GT(session.engine().tasks().InFlight(), 0) << "no fetch in flight to cancel";

  const auto began = std::chrono::steady_clock::now();
  session.Shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10))
      << "shutdown waited for the fetch instead of cancelling it";
}

}  // namespace
