#pragma once
// The splash scene's controller: a fixed timeline (stay, fade to black, loader in, hand-off) runs
// beside the remote-configuration answer, and the activation step joins the two.
//
// Timeline, in game time from Start:
//   stayTime           LoadNextScene    fade to black over 1.25 s
//   stayTime + 1.25 s  FadeBlackScreen  loader opacity to 1 over 0.5 s
//   stayTime + 1.75 s  ActivateScene    show the armed update pop-up, or release the held load
//
// The answer decides (see OnRemoteConfigFetched):
//   fetch failed                      no update; held load started
//   remote version == ours            no update; held load started
//   versions differ, marker stored
//     and equal to the remote one     optional update: held load started, pop-up with cancel
//   versions differ, otherwise        mandatory update: pop-up without cancel, no load, and the
//                                     loader hidden from then on (nothing loads)
//
// An answer that arrives after ActivateScene has run completes the hand-off at once (releases the
// held load or shows the armed pop-up), so the splash can never wait forever.
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

// Handler type of SplashController::onFirebaseRemoteConfigCallbackComplete.
using OnFireBaseRemoteConfigCallbackComplete = engine::Delegate<void()>;

class SplashController : public engine::Behaviour<SplashController> {
  static inline engine::Event<> remoteConfigCallbackComplete_;  // raised by the splash alone
  friend struct SplashControllerTestPeer;  // tests stand in for a finished splash

 public:
  // Raised once per splash run when the remote answer has been handled (fresh or not), after the
  // ad-network values are stored. Safe to subscribe and unsubscribe from any thread.
  static inline engine::EventSink<> onFirebaseRemoteConfigCallbackComplete{remoteConfigCallbackComplete_};

  std::shared_ptr<engine::AsyncOperation> asop;  // held load of the next scene; null until started
  float stayTime = 0;                            // scene data
  engine::Ref<ui::CanvasGroup> loader;
  engine::Ref<ui::Canvas> popupCanvas;
  engine::Ref<ui::Text> messageText;
  engine::Ref<ui::Button> confirmationButton;
  engine::Ref<ui::Button> cancelButton;
  engine::Ref<ui::Image> cupLoadingImage;  // scene reference only
  bool shouldUpdateGame = false;

  // The game's page in the Android app store (setting "playStoreUrl").
  std::string playStoreURL() const;

  void Start() override;
  void VisitRefs(engine::RefVisitor& v) override;

  // Opens playStoreURL; the pop-up stays.
  void GotoStore();

  // Timeline steps, each scheduled by name through delayed invocation.
  void LoadNextScene();
  void FadeBlackScreen();
  void ActivateScene();

  // Starts loading the scene after the active one with activation withheld; kept in asop.
  void LoadSceneAsync();

  // Completion handler of the remote fetch; status is true when fresh values became active.
  void OnRemoteConfigFetched(bool status);

 private:
  // A fresh answer: stores the ad-network values, raises the completion event, decides on an
  // update and stores the remote marker.
  void DecideOnFreshAnswer();
  // Versions differ. Optional (held load, cancel shown) when the marker is stored and unchanged;
  // otherwise mandatory (no load, loader hidden; cancel hidden when a marker was stored, else left
  // as it is).
  void ArmUpdatePopup(bool markerStored, bool markerUnchanged);
  // Shows the armed pop-up, or releases the held load.
  void CompleteHandOff();
  void DismissPopup();

  bool activationStepRan_ = false;
};
