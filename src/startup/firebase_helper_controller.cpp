/*
 * Puts one interface over remote configuration and push messages. Waking registers the defaults
 * and then the developer setting; fetches, reads and later edits all go through one choice between
 * the host's client and the local store. The map held here is the source of the defaults: a change
 * is made in it first, then the whole map is handed to the client.
 */
#include "startup/firebase_helper_controller.h"

#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/task.h"
#include "startup/firebase_remote_config_data.h"

namespace FirebaseHelper {

void FirebaseHelperController::Awake() {
  Singleton::Claim(*this);
  engine().DontDestroyOnLoad(gameObject());
  // Registered on waking, so a read made before any fetch already finds the defaults.
  SetRemoteConfigDefaults(RemoteConfig::FirebaseRemoteConfigData::GetRemoteConfigDefaults(engine()));
  SetDeveloperMode(true, true);
}

void FirebaseHelperController::OnEnable() {
  services::PushMessagingClient* push = engine().Service<services::PushMessagingClient>();
  if (!push) return;
  // Both connections are tied to the enabled state, so enabling again does not leave a handler
  // subscribed twice.
  KeepWhileEnabled(push->TokenReceived.Connect(TokenHandler()));
  KeepWhileEnabled(push->MessageReceived.Connect(MessageHandler()));
}

FirebaseHelperController::TokenDelegate FirebaseHelperController::TokenHandler() {
  return TokenDelegate::Bind<&FirebaseHelperController::OnTokenReceived>(this);
}

FirebaseHelperController::MessageDelegate FirebaseHelperController::MessageHandler() {
  return MessageDelegate::Bind<&FirebaseHelperController::OnMessageReceived>(this);
}

void FirebaseHelperController::FetchRemoteConfigurtionAsync(std::function<void(bool)> onCompleteCallback) {
  // The continuation must not touch this component: it may be gone by then. A host service
  // outlives the engine; the local defaults never have anything to activate.
  services::RemoteConfigClient* service = engine().Service<services::RemoteConfigClient>();
  // With the local store this task is already complete with false, yet the caller is still
  // answered through the same continuation.
  engine::Task<bool> fetch = Client().FetchAsync(0.0);
  fetch.ContinueOn(engine().mainThread(),
                   [service, callback = std::move(onCompleteCallback)](const engine::Task<bool>&) {
                     // The fetch's own result is ignored: activation alone decides what the caller
                     // hears, and without a service that is false.
                     const bool activated = service != nullptr && service->ActivateFetched();
                     if (callback) callback(activated);
                   });
}

services::ConfigValue FirebaseHelperController::GetRemoteConfigValue(const std::string& key) const {
  // With the local store, a key that has no default gives a default-constructed value, not an
  // error.
  return Client().GetValue(key);
}

void FirebaseHelperController::AddRemoteConfigDefault(const std::string& key, services::ConfigVariant value) {
  // emplace does not overwrite, so a repeated key keeps its first value and the throw comes before
  // the client is touched.
  if (!remoteConfigDefaultSets.emplace(key, std::move(value)).second) {
    throw std::invalid_argument("remote config default \"" + key + "\" is already registered");
  }
  SetRemoteConfigDefaults();
}

void FirebaseHelperController::SetRemoteConfigDefaults(services::RemoteConfigDefaults defaultSets) {
  remoteConfigDefaultSets = std::move(defaultSets);
  SetRemoteConfigDefaults();
}

void FirebaseHelperController::SetRemoteConfigDefaults() { Client().SetDefaults(remoteConfigDefaultSets); }

void FirebaseHelperController::SetDeveloperMode(bool developerMode, bool debugModeOnly) {
  // Starting from the current settings writes the client's other settings back unchanged.
  services::ConfigSettings settings = Client().GetSettings();
  // With both arguments true, as on waking, the mode is on in a development build and off in any
  // other.
  settings.developerMode = developerMode && (!debugModeOnly || engine().app().isDevelopmentBuild());
  Client().SetSettings(settings);
}

void FirebaseHelperController::OnTokenReceived(const void*, const services::TokenReceivedEventArgs& token) {
  engine::Log::Info("Received Registration Token: " + token.Token);
}

void FirebaseHelperController::OnMessageReceived(const void*, const services::MessageReceivedEventArgs& e) {
  const services::PushMessage& message = e.Message;
  engine::Log::Info("FCM from: " + message.From);
  engine::Log::Info("FCM Message Id: " + message.MessageId);
  engine::Log::Info("FCM Message Type: " + message.MessageType);
  engine::Log::Info("FCM Message Raw Data: " + message.RawData);
  engine::Log::Info("FCM Message Data: " + std::to_string(message.Data.size()));
  for (const auto& [key, value] : message.Data) engine::Log::Info("FCM Message Data: " + value);
}

// The service is looked up at each call and not cached. The local store belongs to this
// controller, so a reference to it must not be kept beyond the controller's life.
services::RemoteConfigClient& FirebaseHelperController::Client() {
  if (auto* service = engine().Service<services::RemoteConfigClient>()) return *service;
  return localDefaults_;
}

const services::RemoteConfigClient& FirebaseHelperController::Client() const {
  if (auto* service = engine().Service<services::RemoteConfigClient>()) return *service;
  return localDefaults_;
}

}  // namespace FirebaseHelper
