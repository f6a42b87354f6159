#pragma once
// A whole start-up on a test engine: the game's splash scene with the build's settings, and the
// session builder's real preferences store in a temporary directory and real HTTP remote-config
// client talking to a loopback server, and a stand-in scene 1 holding one object, "MenuMarker".
//
// The server answers GET /config with the document set by Serve() (status and body), /slow after
// the client's time-out, and /gated only once OpenGate() is called.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "content/default_settings.h"
#include "content/scenes.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/http/loopback_server.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"
#include "startup/fade_manager.h"
#include "startup/splash_controller.h"

namespace splash_test {

inline constexpr const char* kOurVersion = "1.4.2";
inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr double kActivateAt = 2.0 + 1.75;  // the scene's stayTime + fade + loader

inline engine::Settings TestSettings() {
  engine::Settings s = content::DefaultSettings();
  s.Set("applicationVersion", std::string(kOurVersion));
  s.Set("taskThreads", 2);
  return s;
}

class SplashRig {
 public:
  static constexpr double kFetchTimeout = 0.3;

  explicit SplashRig(const std::string& path = "/config") {
    auto& routes = server_.Routes();
    routes.Get("/config", [this](const httplib::Request&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    routes.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      server_.WaitForRelease(std::chrono::seconds(10));
      res.set_content(R"({"game_version": "1.4.2"})", "application/json");
    });
    routes.Get("/gated", [this](const httplib::Request&, httplib::Response& res) {
      gateOpened_.wait_for(std::chrono::seconds(20));
      std::lock_guard lock(mutex_);
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.Start();
    engine::Settings settings = TestSettings();
    settings.Set("fetchTimeoutSeconds", kFetchTimeout);
    session_.emplace(std::move(settings),
                     session::LocalSessionDef{.dataDir = dir_.Path(), .remoteConfigUrl = server_.Url(path)});
    e().scenes().AddScene("Splash", content::BuildSplashScene);
    e().scenes().AddScene("Menu", [](engine::Engine& en) { en.CreateObject("MenuMarker"); });
  }

  ~SplashRig() {
    OpenGate();
    server_.Stop();
    session_.reset();  // the engine joins the fetches before the client goes
  }

  void Serve(std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    status_ = status;
  }
  void OpenGate() {
    std::call_once(gateOnce_, [this] { gate_.set_value(); });
  }

  engine::Engine& e() { return *session_->engine; }
  engine::LogCapture& log() { return log_; }

  // Loads the splash and runs its first frame (Start: the timeline and the fetch begin) at time 0.
  void Boot() {
    e().scenes().LoadSceneImmediate(0);
    e().Tick(0);
  }

  // Runs zero-length frames until the completion handler has run; game time does not move.
  void AwaitAnswer() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (log_.Count("firebase callback called!!!!") == 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no remote answer";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      e().Tick(0);
    }
  }

  // Frames of 1/60 s until game time reaches t.
  void RunUntil(double t) {
    while (e().time().time < t) e().Tick(kFrame);
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) e().Tick(kFrame);
  }

  SplashController& splash() { return *e().FindObjectOfType<SplashController>(true); }
  engine::GameObject& popup() { return splash().popupCanvas->gameObject(); }
  // The loader ("Loading..." and its cup) can be seen: its object is up and its fade has begun.
  bool LoaderShown() {
    const ui::CanvasGroup& loader = *splash().loader;
    return loader.gameObject().activeInHierarchy() && loader.alpha > 0;
  }
  bool MenuShown() { return e().Find("MenuMarker") != nullptr; }

 private:
  store_test::TempDir dir_;
  testing_support::LoopbackServer server_;
  std::promise<void> gate_;
  std::shared_future<void> gateOpened_ = gate_.get_future().share();
  std::once_flag gateOnce_;
  std::mutex mutex_;
  std::string body_ = "{}";
  int status_ = 200;
  engine::LogCapture log_;
  std::optional<session::LocalSession> session_;  // store, engine and remote-config client
};

// A remote document with the given version and marker.
inline std::string Document(const std::string& version, const std::string& marker) {
  return R"({"game_version": ")" + version + R"(", "force_update": ")" + marker +
         R"(", "update_message": "Version )" + version + R"( is out.", "admob_reward_ad_id": "ca-app-pub-1/2",
            "unity_reward_ad_gameid": "4718253", "test_devices_list": "dev-a,dev-b"})";
}

}  // namespace splash_test
