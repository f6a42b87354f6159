#pragma once
// A whole start-up on a test engine: the real preferences store in a temporary directory, the real
// HTTP remote-config client talking to a loopback server, a splash scene laid out like the game's
// and a stand-in scene 1 holding one object, "MenuMarker".
//
// The server answers GET /config with the document set by Serve() (status and body), /slow after
// the client's time-out, and /gated only once OpenGate() is called.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/http/loopback_server.h"
#include "platform/services/remote_config_http_client.h"
#include "platform/store/prefs.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"
#include "startup/fade_manager.h"
#include "startup/firebase_helper_controller.h"
#include "startup/splash_controller.h"

namespace startup_test {

inline constexpr const char* kOurVersion = "1.4.2";
inline constexpr const char* kPlayStoreUrl = "https://play.google.com/store/apps/details?id=com.vexlomstudio.nightlane";
inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr double kActivateAt = 2.0 + 1.75;  // stayTime + fade + loader

inline engine::Settings TestSettings(bool developmentBuild = false) {
  engine::Settings s;
  s.Declare("applicationVersion", std::string(kOurVersion));
  s.Declare("developmentBuild", developmentBuild);
  s.Declare("websiteUrl", std::string("https://www.vexlomstudio.com/"));
  s.Declare("primaryAdsGameId", std::string("4718253"));
  s.Declare("playStoreUrl", std::string(kPlayStoreUrl));
  s.Declare("taskThreads", 2);
  return s;
}

// The splash scene's objects, named as in the game. The cancel button starts active here so that
// a test can see whether the flow hides it.
inline void BuildTestSplash(engine::Engine& e) {
  e.CreateObject("FadeImage").AddComponent<ui::Image>().color = engine::Color::Clear();
  auto& loader = e.CreateObject("loader").AddComponent<ui::CanvasGroup>();
  loader.alpha = 0;
  auto& cup = e.CreateObject("cupLoadingImage", &loader.transform()).AddComponent<ui::Image>();
  engine::GameObject& popup = e.CreateObject("popupCanvas");
  auto& canvas = popup.AddComponent<ui::Canvas>();
  auto& message = e.CreateObject("messageText", &popup.transform()).AddComponent<ui::Text>();
  auto& confirm = e.CreateObject("confirmationButton", &popup.transform()).AddComponent<ui::Button>();
  auto& cancel = e.CreateObject("cancelButton", &popup.transform()).AddComponent<ui::Button>();
  popup.SetActive(false);
  e.CreateObject("FadeManager").AddComponent<FadeManager>();
  e.CreateObject("FirebaseHelperController").AddComponent<FirebaseHelper::FirebaseHelperController>();
  auto& splash = e.CreateObject("SplashController").AddComponent<SplashController>();
  splash.stayTime = 2;
  splash.loader = loader;
  splash.popupCanvas = canvas;
  splash.messageText = message;
  splash.confirmationButton = confirm;
  splash.cancelButton = cancel;
  splash.cupLoadingImage = cup;
}

class Gate {
 public:
  void Wait(std::chrono::seconds bound) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, bound, [this] { return open_; });
  }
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
  bool open_ = false;
};

class SplashRig {
 public:
  static constexpr double kFetchTimeout = 0.3;

  explicit SplashRig(const std::string& path = "/config") {
    prefs_ = std::make_unique<store::PrefsStore>(dir_.Path());
    store::Prefs::Attach(prefs_.get());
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
      gate_.Wait(std::chrono::seconds(20));
      std::lock_guard lock(mutex_);
      res.status = status_;
      res.set_content(body_, "application/json");
    });
    server_.Start();
    engine_ = std::make_unique<engine::Engine>(TestSettings());
    client_ = std::make_unique<services::HttpRemoteConfigClient>(engine_->tasks(), server_.Url(path), kFetchTimeout);
    engine_->Provide<services::RemoteConfigClient>(client_.get());
    engine_->scenes().AddScene("Splash", BuildTestSplash);
    engine_->scenes().AddScene("Menu", [](engine::Engine& en) { en.CreateObject("MenuMarker"); });
  }

  ~SplashRig() {
    gate_.Open();
    server_.Stop();
    engine_.reset();  // joins the fetches before the client goes
    client_.reset();
  }

  void Serve(std::string body, int status = 200) {
    std::lock_guard lock(mutex_);
    body_ = std::move(body);
    status_ = status;
  }
  void OpenGate() { gate_.Open(); }

  engine::Engine& e() { return *engine_; }
  engine::LogCapture& log() { return log_; }

  // Loads the splash and runs its first frame (Start: the timeline and the fetch begin) at time 0.
  void Boot() {
    engine_->scenes().LoadSceneImmediate(0);
    engine_->Tick(0);
  }

  // Runs zero-length frames until the completion handler has run; game time does not move.
  void AwaitAnswer() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (log_.Count("firebase callback called!!!!") == 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no remote answer";
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine_->Tick(0);
    }
  }

  // Frames of 1/60 s until game time reaches t.
  void RunUntil(double t) {
    while (engine_->time().time < t) engine_->Tick(kFrame);
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->Tick(kFrame);
  }

  SplashController& splash() { return *engine_->FindObjectOfType<SplashController>(true); }
  engine::GameObject& popup() { return splash().popupCanvas->gameObject(); }
  bool MenuShown() { return engine_->Find("MenuMarker") != nullptr; }

 private:
  store_test::TempDir dir_;
  std::unique_ptr<store::PrefsStore> prefs_;
  testing_support::LoopbackServer server_;
  Gate gate_;
  std::mutex mutex_;
  std::string body_ = "{}";
  int status_ = 200;
  engine::LogCapture log_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<services::HttpRemoteConfigClient> client_;
};

// A remote document with the given version and marker.
inline std::string Document(const std::string& version, const std::string& marker) {
  return R"({"game_version": ")" + version + R"(", "force_update": ")" + marker +
         R"(", "update_message": "Version )" + version + R"( is out.", "admob_reward_ad_id": "ca-app-pub-1/2",
            "unity_reward_ad_gameid": "4718253", "test_devices_list": "dev-a,dev-b"})";
}

}  // namespace startup_test
