#pragma once
// The game's wrapper of the remote-configuration and push-messaging clients. One controller lives
// for the whole run: the first one created becomes Instance and is kept across scene loads; a
// later one destroys its own object (after registering the same defaults again).
//
// The clients are the host's services (engine().Service<...>()). Without a remote-config service
// the controller uses a local store of the defaults: fetches complete with false, reads give the
// defaults. Without a push service the push handlers are simply never called.
//
// Main thread only, apart from the push handlers, which only log and may run on any thread.
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"
#include "platform/services/push_messaging_client.h"
#include "platform/services/remote_config_client.h"
#include "startup/local_defaults_config.h"

namespace FirebaseHelper {

class FirebaseHelperController : public engine::Behaviour<FirebaseHelperController> {
  using Singleton = engine::SceneSingleton<FirebaseHelperController, engine::DuplicatePolicy::KeepFirst>;

 public:
  // The controller in use in the current engine; null before the first one is created or once it
  // is destroyed.
  static FirebaseHelperController* Instance() { return Singleton::Get(); }

  void Awake() override;
  void OnEnable() override;  // subscribes to the push client while enabled

  // Fetches with a cache expiry of 0 (always asks the source) and returns at once. On the main
  // thread, once the fetch has ended whatever its outcome, activates the fetched values and
  // passes the activation result to onCompleteCallback (when given): true exactly when a freshly
  // fetched set became active.
  void FetchRemoteConfigurtionAsync(std::function<void(bool)> onCompleteCallback);

  // The last activated remote value of key, else its registered default.
  services::ConfigValue GetRemoteConfigValue(const std::string& key) const;

  // Adds one default and registers the whole map again. Throws std::invalid_argument naming the
  // key when it is already present; nothing changes then.
  void AddRemoteConfigDefault(const std::string& key, services::ConfigVariant value);
  // Adopts defaultSets and registers it.
  void SetRemoteConfigDefaults(services::RemoteConfigDefaults defaultSets);
  // Registers the held map again (after editing it through GetRemoteConfigDefaults()).
  void SetRemoteConfigDefaults();
  // The held map itself; edits reach the client at the next registration.
  services::RemoteConfigDefaults& GetRemoteConfigDefaults() { return remoteConfigDefaultSets; }

  // Developer mode = developerMode && (!debugModeOnly || development build).
  void SetDeveloperMode(bool developerMode, bool debugModeOnly);

  void OnTokenReceived(const void* sender, const services::TokenReceivedEventArgs& token);
  void OnMessageReceived(const void* sender, const services::MessageReceivedEventArgs& e);

 private:
  using TokenDelegate = engine::Delegate<void(const void*, const services::TokenReceivedEventArgs&)>;
  using MessageDelegate = engine::Delegate<void(const void*, const services::MessageReceivedEventArgs&)>;
  // Equal to every other binding of this controller's handler, so one unsubscribes the other.
  TokenDelegate TokenHandler();
  MessageDelegate MessageHandler();

  services::RemoteConfigClient& Client();
  const services::RemoteConfigClient& Client() const;

  services::RemoteConfigDefaults remoteConfigDefaultSets;
  LocalDefaultsConfig localDefaults_;
};

}  // namespace FirebaseHelper
