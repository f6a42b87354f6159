/*
 * Joins two independent runs, a chain of delayed calls and the remote answer, through three pieces
 * of shared state: whether the activation step has run, whether an update is armed, and the held
 * load. The answer sets the update flag and starts any load, while the timeline fades the screen
 * and marks its last step. Whichever run ends last completes the hand-off.
 */
#include "startup/splash_controller.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/encrypted_prefs.h"
#include "platform/store/prefs.h"
#include "platform/tween/widget_tweens.h"
#include "settings/prefs_encrypted_keys.h"
#include "startup/fade_manager.h"
#include "startup/firebase_helper_controller.h"
#include "startup/firebase_remote_config_data.h"

namespace {

using Config = FirebaseHelper::RemoteConfig::FirebaseRemoteConfigData;

std::string RemoteText(const std::string& key) {
  FirebaseHelper::FirebaseHelperController* helper = FirebaseHelper::FirebaseHelperController::Instance();
  // Without a controller each key reads as empty text.
  return helper ? helper->GetRemoteConfigValue(key).StringValue() : std::string();
}

void SetObjectActive(engine::Component* c, bool active) {
  if (c) c->gameObject().SetActive(active);
}

}  // namespace

std::string SplashController::playStoreURL() const { return engine().settings().GetString("playStoreUrl"); }

void SplashController::VisitRefs(engine::RefVisitor& v) {
  v(loader);
  v(popupCanvas);
  v(messageText);
  v(confirmationButton);
  v(cancelButton);
  v(cupLoadingImage);
}

void SplashController::Start() {
  // Scheduled before the fetch, so a slow answer holds up the hand-off but not the fade.
  Invoke(&SplashController::LoadNextScene, "LoadNextScene", stayTime);
  FirebaseHelper::FirebaseHelperController* helper = FirebaseHelper::FirebaseHelperController::Instance();
  if (!helper) {
    engine::Log::Error("SplashController: no FirebaseHelperController; going on without remote configuration");
    // Taking the failed-fetch path starts the held load now; the timeline releases it at its end.
    OnRemoteConfigFetched(false);
    return;
  }
  // The answer may come after this splash is gone (the scene replaced by someone else): drop it then.
  engine::Ref<SplashController> self(this);
  helper->FetchRemoteConfigurtionAsync([self](bool status) {
    if (SplashController* splash = self.Get()) splash->OnRemoteConfigFetched(status);
  });
}

void SplashController::OnRemoteConfigFetched(bool status) {
  engine::Log::Info("firebase callback called!!!!");
  if (status) {
    DecideOnFreshAnswer();
  } else {
    remoteConfigCallbackComplete_.Raise();
    shouldUpdateGame = false;
    LoadSceneAsync();
  }
  // When the timeline is still running, its last step completes the hand-off instead.
  if (activationStepRan_) CompleteHandOff();
}

void SplashController::DecideOnFreshAnswer() {
  // These are stored before the event is raised, so a listener reading them there gets the fresh
  // values.
  for (const std::string* key : {&Config::admob_reward_ad_id, &Config::unity_reward_ad_gameid,
                                 &Config::test_devices_list}) {
    store::Prefs::SetString(*key, RemoteText(*key));
  }
  const std::string remoteMarker = RemoteText(Config::force_update);
  remoteConfigCallbackComplete_.Raise();

  const std::string latestVersion = RemoteText(Config::game_version);
  engine::Log::Info("latest version: " + latestVersion);
  // Versions are compared as text, without order: a remote "1.2" against our "1.3" counts as
  // different too.
  if (latestVersion == engine().app().version()) {
    shouldUpdateGame = false;
    LoadSceneAsync();
  } else {
    const std::string& markerKey = PrefsEncryptedKeys::_FORCE_UPDATE_INCREMENTAL;
    const std::string storedMarker = store::Prefs::GetString(markerKey);
    engine::Log::Info(remoteMarker + " --- " + storedMarker);
    ArmUpdatePopup(store::Prefs::HasKey(markerKey), remoteMarker == storedMarker);
  }
  store::EncryptedPrefs::SetString(PrefsEncryptedKeys::_FORCE_UPDATE_INCREMENTAL, remoteMarker);
}

void SplashController::ArmUpdatePopup(bool markerStored, bool markerUnchanged) {
  // With no marker stored the update is mandatory, whatever the comparison says.
  const bool optional = markerStored && markerUnchanged;
  shouldUpdateGame = true;
  // This load stays held behind the pop-up until the player cancels.
  if (optional) LoadSceneAsync();
  if (messageText) messageText->text = RemoteText(Config::update_message);
  if (confirmationButton) {
    confirmationButton->onClick.AddListener(ui::UnityAction::Bind<&SplashController::GotoStore>(this));
  }
  if (optional) {
    SetObjectActive(cancelButton.Get(), true);
    if (cancelButton) cancelButton->onClick.AddListener(ui::UnityAction::Bind<&SplashController::DismissPopup>(this));
  } else if (markerStored) {
    SetObjectActive(cancelButton.Get(), false);
  }
  // A mandatory update loads nothing: its loader ("Loading...") would tell the player otherwise,
  // under the pop-up. The loader's fade still runs, unseen.
  if (!optional) SetObjectActive(loader.Get(), false);
}

void SplashController::LoadSceneAsync() {
  // A build without a scene after the splash gets no load (the engine logs why) and stays here.
  asop = engine().scenes().LoadSceneAsync(engine().scenes().activeSceneIndex() + 1);
  // Otherwise the next scene could take over as soon as it had loaded, in the middle of the fade
  // or under the pop-up.
  if (asop) asop->allowSceneActivation = false;
}

void SplashController::LoadNextScene() {
  if (FadeManager* fade = FadeManager::instance.Get()) {
    fade->Fade(true, 1.25f);
  } else {
    engine::Log::Error("SplashController: no FadeManager; the screen is not faded");
  }
  // This delay equals the fade's duration, so change both together or the loader appears before
  // the screen is black. It runs even when there is no fade, which keeps the timeline going.
  Invoke(&SplashController::FadeBlackScreen, "FadeBlackScreen", 1.25f);
}

void SplashController::FadeBlackScreen() {
  // The 0.5 s here and in the next delay also belong together.
  if (ui::CanvasGroup* group = loader.Get()) tween::FadeAlpha(*group, 1.0f, 0.5f);
  Invoke(&SplashController::ActivateScene, "ActivateScene", 0.5f);
}

void SplashController::ActivateScene() {
  // If the answer is still out, no update is armed and no load exists, so the call below does
  // nothing; this flag then tells the answer's handler to finish.
  activationStepRan_ = true;
  CompleteHandOff();
}

void SplashController::CompleteHandOff() {
  // The update is tested first because an optional one has a held load as well, which must wait
  // for the player's choice.
  if (shouldUpdateGame) {
    SetObjectActive(popupCanvas.Get(), true);
  } else if (asop) {
    asop->allowSceneActivation = true;
  }
}

void SplashController::GotoStore() { engine().app().OpenURL(playStoreURL()); }

void SplashController::DismissPopup() {
  SetObjectActive(popupCanvas.Get(), false);
  // The load is null when no scene follows the splash; the pop-up then just closes.
  if (asop) asop->allowSceneActivation = true;
}
