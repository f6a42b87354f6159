/*
 * Boots the splash scene on a test engine against a loopback config server and checks what it does
 * with an equal version, another version, a failed fetch, a late answer or no service. A test
 * usually sets the answer and any stored marker, boots, waits for the completion handler in
 * zero-length frames and then runs game time to the activation step, so the answer lands at time 0
 * however long the real fetch takes. The late cases turn that order round. Results are read from
 * the preference store, the captured log and the scene's objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "content/splash_rig.h"
#include "platform/session/local_session.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/store/prefs.h"
#include "startup/splash_controller.h"

namespace {

using splash_test::Document;
using splash_test::kActivateAt;
using splash_test::kFrame;
using splash_test::SplashRig;

// The order matters: the probe records one flag per key in this order, and the tests compare the
// flags by position, with force_update last.
const std::vector<std::string> kStoredKeys = {"admob_reward_ad_id", "unity_reward_ad_gameid", "test_devices_list",
                                              "force_update"};

// Records what a subscriber of the completion event finds in the store when it is raised.
class CompletionProbe {
 public:
  // The handler captures this, so a probe must stay where it was built. Declare it after the rig,
  // so that it unsubscribes before the rig is torn down, and before Boot, which starts the fetch.
  CompletionProbe()
      : handler_(OnFireBaseRemoteConfigCallbackComplete::From([this] {
          ++raised;
          admobId = store::Prefs::GetString("admob_reward_ad_id");
          for (const auto& key : kStoredKeys) present.push_back(store::Prefs::HasKey(key));
        })) {
    SplashController::onFirebaseRemoteConfigCallbackComplete.Subscribe(handler_);
  }
  // The event is static and outlives the test; left subscribed, it would call a handler whose
  // probe is gone.
  ~CompletionProbe() { SplashController::onFirebaseRemoteConfigCallbackComplete.Unsubscribe(handler_); }

  int raised = 0;
  std::string admobId;
  std::vector<bool> present;

 private:
  OnFireBaseRemoteConfigCallbackComplete handler_;
};

// Finds the first line equal to the whole text, or gives -1. Positions rather than a yes or no let
// the tests check that two lines are neighbours.
int IndexOf(const std::vector<std::string>& lines, const std::string& text) {
  auto it = std::find(lines.begin(), lines.end(), text);
  return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

TEST(SplashFlow, EqualVersionsHandOffAtTheEndOfTheTimelineAndStoreTheAnswer) {
  SplashRig rig;
  rig.Serve(Document("1.4.2", "4"));
  CompletionProbe probe;
  rig.Boot();
  rig.AwaitAnswer();

  EXPECT_EQ(probe.raised, 1);
  EXPECT_EQ(probe.admobId, "ca-app-pub-1/2") << "subscribers find the ad values already stored";
  EXPECT_EQ(probe.present, (std::vector<bool>{true, true, true, false})) << "the marker is written after the event";
  EXPECT_FALSE(rig.splash().shouldUpdateGame);
  ASSERT_TRUE(rig.splash().asop);
  EXPECT_FALSE(rig.splash().asop->allowSceneActivation);

  // Stops at about 3.733 s, one frame before 3.75 s, so the two halves of the check fall on either
  // side of the activation step.
  rig.RunUntil(kActivateAt - kFrame);
  EXPECT_FALSE(rig.MenuShown()) << "the load is held until the activation step";
  EXPECT_EQ(rig.e().scenes().activeSceneIndex(), 0);
  EXPECT_FALSE(rig.popup().activeSelf());
  rig.RunUntil(kActivateAt);
  EXPECT_TRUE(rig.MenuShown());
  EXPECT_EQ(rig.e().scenes().activeSceneIndex(), 1);
  EXPECT_EQ(probe.raised, 1) << "once per splash run";

  EXPECT_EQ(store::Prefs::GetString("admob_reward_ad_id"), "ca-app-pub-1/2");
  EXPECT_EQ(store::Prefs::GetString("unity_reward_ad_gameid"), "4718253");
  EXPECT_EQ(store::Prefs::GetString("test_devices_list"), "dev-a,dev-b");
  EXPECT_EQ(store::Prefs::GetString("force_update"), "4");

  const auto lines = rig.log().Texts();
  const int called = IndexOf(lines, "firebase callback called!!!!");
  const int version = IndexOf(lines, "latest version: 1.4.2");
  ASSERT_GE(called, 0);
  EXPECT_EQ(version, called + 1);
  EXPECT_EQ(IndexOf(lines, "4 --- "), -1) << "no marker line without a version difference";
}

TEST(SplashFlow, FadeEndsOnExactlyOpaqueBlackAndTheLoaderFadesIn) {
  SplashRig rig;
  rig.Serve(Document("1.4.2", "0"));
  rig.Boot();
  rig.AwaitAnswer();
  auto* fadeImage = rig.e().Find("FadeImage")->GetComponent<ui::Image>();
  rig.RunUntil(2.0);
  FadeManager& fade = *FadeManager::instance;
  ASSERT_TRUE(fade.isInTransition);
  int frames = 0;
  // Starts at -1 so that the check for 0 fails if the loop takes no sample at all.
  float loaderBeforeStep = -1;
  while (fade.isInTransition) {
    EXPECT_LE(fadeImage->color.a, 1.0f);
    // Sampled before the frame is run, and only while time is more than a frame short of 3.25 s,
    // so the last value kept comes from before the loader's start.
    if (rig.e().time().time < 3.25 - kFrame) loaderBeforeStep = rig.splash().loader->alpha;
    rig.RunFrames(1);
    ++frames;
  }
  EXPECT_EQ(fadeImage->color, engine::Color::Black());
  // The fade takes 1.25 s, which is 75 frames at 60 a second; up to two more are allowed.
  EXPECT_GE(frames, 75);
  EXPECT_LE(frames, 77);
  EXPECT_EQ(loaderBeforeStep, 0.0f) << "the loader starts at stayTime + 1.25 s";
  rig.RunUntil(kActivateAt - kFrame);
  EXPECT_GT(rig.splash().loader->alpha, 0.5f);

  // Siblings draw in order: the loader must come after the fade to show on the black screen.
  const engine::Transform& loader = rig.splash().loader->transform();
  ASSERT_EQ(loader.parent(), fadeImage->transform().parent());
  const auto& siblings = loader.parent()->children();
  EXPECT_GT(std::find(siblings.begin(), siblings.end(), &loader),
            std::find(siblings.begin(), siblings.end(), &fadeImage->transform()));
}

// The game's store page, as the build's settings name it.
const char* const kPlayStoreUrl = "https://play.google.com/store/apps/details?id=com.vexlomstudio.nightlane";

struct PopupCase {
  const char* name;
  const char* remoteVersion;
  const char* storedMarker;  // nullptr: none stored (first run)
  bool optional;
  bool cancelActive;  // the test shows the cancel button before the answer
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace; a
// failure then prints the case's name instead of its bytes.
void PrintTo(const PopupCase& c, std::ostream* os) { *os << c.name; }


class SplashUpdatePopup : public ::testing::TestWithParam<PopupCase> {};

TEST_P(SplashUpdatePopup, ArmsThePopupAndShowsItAtTheActivationStep) {
  const PopupCase& c = GetParam();
  SplashRig rig;
  // Goes after the rig, whose session holds the store, and before Boot, since the answer is
  // compared with the marker stored earlier and then replaces it.
  if (c.storedMarker) store::EncryptedPrefs::SetString("force_update", c.storedMarker);
  rig.Serve(Document(c.remoteVersion, "7"));
  rig.Boot();
  SplashController& splash = rig.splash();
  EXPECT_FALSE(rig.popup().activeSelf());
  EXPECT_FALSE(splash.cancelButton->gameObject().activeSelf()) << "the scene hides cancel until an optional update";
  splash.cancelButton->gameObject().SetActive(true);  // so that hiding it shows
  rig.AwaitAnswer();

  EXPECT_TRUE(splash.shouldUpdateGame);
  EXPECT_EQ(splash.messageText->text, std::string("Version ") + c.remoteVersion + " is out.");
  EXPECT_EQ(static_cast<bool>(splash.asop), c.optional) << "only an optional update preloads";
  EXPECT_EQ(store::Prefs::GetString("force_update"), "7") << "every fresh answer stores the marker";
  EXPECT_FALSE(rig.popup().activeSelf());

  // Sampled in each frame up to the activation step, because a loader shown briefly and hidden
  // again would be missed by a check at the end.
  bool loaderSeen = false;
  while (rig.e().time().time < kActivateAt) {
    rig.RunFrames(1);
    loaderSeen = loaderSeen || rig.LoaderShown();
  }
  EXPECT_TRUE(rig.popup().activeSelf());
  EXPECT_EQ(splash.cancelButton->gameObject().activeSelf(), c.cancelActive);
  // "Loading..." is true only while a load runs: the optional update's, never the mandatory one.
  EXPECT_EQ(loaderSeen, c.optional);
  EXPECT_EQ(rig.LoaderShown(), c.optional) << "under the pop-up";

  EXPECT_TRUE(splash.confirmationButton->Press());
  EXPECT_EQ(rig.e().app().openedUrls(), std::vector<std::string>{kPlayStoreUrl});
  EXPECT_TRUE(rig.popup().activeSelf()) << "the store page leaves the pop-up up";

  // The result is left unchecked because the button is hidden when the marker changed. Where the
  // first-run case leaves it active, pressing it must still not lead to the menu.
  splash.cancelButton->Press();
  rig.RunFrames(10);
  EXPECT_EQ(rig.MenuShown(), c.optional);
  if (!c.optional) {
    EXPECT_FALSE(rig.e().scenes().loading());
  }

  const auto lines = rig.log().Texts();
  const std::string markerLine = std::string("7 --- ") + (c.storedMarker ? c.storedMarker : "");
  const int version = IndexOf(lines, std::string("latest version: ") + c.remoteVersion);
  ASSERT_GE(version, 1);
  EXPECT_EQ(lines[version - 1], "firebase callback called!!!!");
  EXPECT_EQ(IndexOf(lines, markerLine), version + 1);
}

// The server's marker is "7" throughout. A stored "7" makes the update optional; none or "6" makes
// it mandatory, and only the changed marker hides a cancel button that was showing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplashUpdatePopup,
    ::testing::Values(PopupCase{"FirstRunIsMandatoryAndLeavesCancelAlone", "2.0.0", nullptr, false, true},
                      PopupCase{"SameMarkerIsOptional", "2.0.0", "7", true, true},
                      PopupCase{"ChangedMarkerIsMandatoryAndHidesCancel", "2.0.0", "6", false, false},
                      PopupCase{"OlderRemoteVersionIsStillPrompted", "1.0.0", nullptr, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
  const char* name;
  const char* path;
  int status;
  const char* body;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }


class SplashFailedFetch : public ::testing::TestWithParam<FailureCase> {};

// The completion event is raised for a failure too, but nothing is stored, not even the defaults,
// and no update is reported.
TEST_P(SplashFailedFetch, OnAFirstRunWritesNothingAndHandsOff) {
  const FailureCase& c = GetParam();
  SplashRig rig(c.path);
  rig.Serve(c.body, c.status);
  CompletionProbe probe;
  rig.Boot();
  rig.AwaitAnswer();

  EXPECT_EQ(probe.raised, 1);
  EXPECT_EQ(probe.present, (std::vector<bool>{false, false, false, false}));
  for (const auto& key : kStoredKeys) EXPECT_FALSE(store::Prefs::HasKey(key)) << key;
  EXPECT_FALSE(rig.splash().shouldUpdateGame);
  EXPECT_EQ(IndexOf(rig.log().Texts(), "latest version: " + std::string(splash_test::kOurVersion)), -1);

  rig.RunUntil(kActivateAt);
  EXPECT_TRUE(rig.MenuShown());
}

// The 500 carries a valid document naming 2.0.0, so reading the body despite the status would show
// up as an update. The /slow route ignores the status and body given here and is held far longer
// than the rig's 0.3 s limit.
INSTANTIATE_TEST_SUITE_P(Cases, SplashFailedFetch,
                         ::testing::Values(FailureCase{"ServerError", "/config", 500, R"({"game_version": "2.0.0"})"},
                                           FailureCase{"NotJson", "/config", 200, "<html>captive portal</html>"},
                                           FailureCase{"SlowerThanTheFetchTimeOut", "/slow", 200, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplashFlow, FailedFetchLeavesAStoredMarkerUnchanged) {
  SplashRig rig;
  store::EncryptedPrefs::SetString("force_update", "5");
  rig.Serve("", 503);
  rig.Boot();
  rig.AwaitAnswer();
  rig.RunUntil(kActivateAt);
  EXPECT_EQ(store::Prefs::GetString("force_update"), "5");
  EXPECT_TRUE(rig.MenuShown());
}

// The missing key falls back to the build's own 1.4.2, which compares equal, so no update is
// offered. Unlike a failed fetch, this answer does store the defaults.
TEST(SplashFlow, GameVersionMissingAtTheServiceReadsOurOwnVersion) {
  SplashRig rig;
  rig.Serve(R"({"force_update": "3"})");
  rig.Boot();
  rig.AwaitAnswer();
  EXPECT_TRUE(rig.log().Contains("latest version: 1.4.2"));
  EXPECT_FALSE(rig.splash().shouldUpdateGame);
  EXPECT_EQ(store::Prefs::GetString("admob_reward_ad_id"), "unused") << "defaults are copied like remote values";
}

// An answer after the activation step completes the hand-off as soon as it arrives.
struct LateCase {
  const char* name;
  int status;
  const char* remoteVersion;
  bool expectPopup;
};
void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }


class SplashLateAnswerThreads : public ::testing::TestWithParam<LateCase> {};

// Runs a second past the activation step with the server's gate closed, then opens it. From there
// the answer itself must bring up the pop-up or allow the scene activation, as the step has
// already passed.
TEST_P(SplashLateAnswerThreads, CompletesTheHandOffWhenItArrives) {
  const LateCase& c = GetParam();
  SplashRig rig("/gated");
  rig.Serve(Document(c.remoteVersion, "1"), c.status);
  CompletionProbe probe;
  rig.Boot();
  rig.RunUntil(kActivateAt + 1.0);
  EXPECT_FALSE(rig.MenuShown());
  EXPECT_FALSE(rig.popup().activeSelf());

  EXPECT_TRUE(rig.LoaderShown()) << "waiting for the answer";
  rig.OpenGate();
  rig.AwaitAnswer();
  EXPECT_EQ(rig.popup().activeSelf(), c.expectPopup) << "shown in the frame the answer arrives";
  EXPECT_EQ(rig.LoaderShown(), !c.expectPopup) << "no \"Loading...\" under a mandatory update";
  if (!c.expectPopup) {
    ASSERT_TRUE(rig.splash().asop);
    EXPECT_TRUE(rig.splash().asop->allowSceneActivation);
    rig.RunFrames(engine::SceneManager::kLoadFrames + 1);
    EXPECT_TRUE(rig.MenuShown());
  }
  rig.RunFrames(10);
  EXPECT_EQ(probe.raised, 1) << "once per splash run, however late";
}

INSTANTIATE_TEST_SUITE_P(Cases, SplashLateAnswerThreads,
                         ::testing::Values(LateCase{"EqualVersions", 200, "1.4.2", false},
                                           LateCase{"FailedFetch", 500, "1.4.2", false},
                                           LateCase{"MandatoryUpdate", 200, "2.0.0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SplashFlow, WithoutARemoteConfigServiceTheDefaultsHandOff) {
  SplashRig rig;
  // Taken away before Boot, whose first frame begins the fetch. The completion handler must still
  // run, or AwaitAnswer would time out.
  rig.e().Provide<services::RemoteConfigClient>(nullptr);
  CompletionProbe probe;
  rig.Boot();
  rig.AwaitAnswer();
  EXPECT_EQ(probe.raised, 1);
  rig.RunUntil(kActivateAt);
  EXPECT_TRUE(rig.MenuShown());
}

}  // namespace

namespace {

// A build whose splash is its last scene has nothing to hand off to: the load is refused (logged)
// and the splash stays, instead of the flow touching a load that does not exist.
TEST(SplashFlow, WithoutASceneAfterTheSplashTheSplashStays) {
  // Built by hand because SplashRig always adds a scene 1. The log comes first so that it captures
  // everything from the session's creation on and is destroyed last.
  engine::LogCapture log;
  store_test::TempDir dir;
  session::LocalSession session(splash_test::TestSettings(), {.dataDir = dir.Path()});
  engine::Engine& e = *session.engine;
  e.scenes().AddScene("Splash", content::BuildSplashScene);
  e.scenes().LoadSceneImmediate(0);
  while (e.time().time < splash_test::kActivateAt + 1) e.Tick(splash_test::kFrame);
  EXPECT_EQ(e.scenes().activeSceneIndex(), 0);
  EXPECT_TRUE(log.Contains("scene 1 is not in the build"));
}

}  // namespace
