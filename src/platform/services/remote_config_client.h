#pragma once
// The remote-configuration client as the game sees it, shaped like a hosted remote-config SDK:
// defaults registered in the app, a background fetch, an explicit activation, and reads that see
// the active remote value or else the default.
//
// Contract shared by every implementation:
//  - GetValue returns the last activated remote value of a key, else its registered default, else
//    an empty StaticValue. A fetch alone changes no read: only ActivateFetched does.
//  - FetchAsync never throws and never faults its task: the task completes with true when a set
//    of values was fetched (or a cached one reused, see cacheExpirySeconds), false otherwise.
//    cacheExpirySeconds <= 0 always asks the source.
//  - ActivateFetched returns true only when a fetched set that was not yet active became active.
//  - Every member is safe to call from any thread; the game calls them on the main thread while
//    fetch results arrive on pool threads.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/task.h"

namespace services {

// A default as the game registers it. Its text form (ConfigVariantText) is what reads return:
// text as is, booleans "true"/"false", integers in decimal, doubles as their shortest decimal
// text that reads back to the same value ("0.5", "2", "1e+100").
using ConfigVariant = std::variant<std::string, bool, long long, double>;
using RemoteConfigDefaults = std::map<std::string, ConfigVariant>;

std::string ConfigVariantText(const ConfigVariant& value);

enum class ValueSource {
  StaticValue,   // neither a remote value nor a default: empty text
  DefaultValue,  // the registered default
  RemoteValue,   // the active fetched value
};

class ConfigValue {
 public:
  ConfigValue() = default;
  ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

  std::string StringValue() const { return text_; }
  // The raw bytes of the text form.
  std::vector<std::uint8_t> ByteArrayValue() const { return {text_.begin(), text_.end()}; }
  ValueSource Source() const { return source_; }

 private:
  std::string text_;
  ValueSource source_ = ValueSource::StaticValue;
};

struct ConfigSettings {
  bool developerMode = false;
};

class RemoteConfigClient {
 public:
  virtual ~RemoteConfigClient() = default;

  // Replaces every registered default with this map.
  virtual void SetDefaults(const RemoteConfigDefaults& defaults) = 0;
  virtual engine::Task<bool> FetchAsync(double cacheExpirySeconds) = 0;
  virtual bool ActivateFetched() = 0;
  virtual ConfigValue GetValue(const std::string& key) const = 0;
  virtual ConfigSettings GetSettings() const = 0;
  virtual void SetSettings(ConfigSettings settings) = 0;
};

}  // namespace services
