#pragma once
// The remote-configuration client used when the host provides none: it keeps the registered
// defaults and never has remote values, so every fetch completes with false and every read gives
// the default.
#include "platform/services/remote_config_client.h"

namespace FirebaseHelper {

class LocalDefaultsConfig final : public services::RemoteConfigClient {
 public:
  void SetDefaults(const services::RemoteConfigDefaults& defaults) override { defaults_ = defaults; }
  engine::Task<bool> FetchAsync(double) override {
    engine::Task<bool> task;
    task.SetResult(false);
    return task;
  }
  bool ActivateFetched() override { return false; }
  services::ConfigValue GetValue(const std::string& key) const override {
    auto it = defaults_.find(key);
    if (it == defaults_.end()) return {};
    return {services::ConfigVariantText(it->second), services::ValueSource::DefaultValue};
  }
  services::ConfigSettings GetSettings() const override { return settings_; }
  void SetSettings(services::ConfigSettings settings) override { settings_ = settings; }

 private:
  services::RemoteConfigDefaults defaults_;
  services::ConfigSettings settings_;
};

}  // namespace FirebaseHelper
