#pragma once
// Typed build and run settings: compiled-in declarations with defaults, then one JSON settings file,
// then command-line overrides ("key=value"). Every key must be declared; a value of another type is
// refused. Errors are SettingsError with a message that names the key and the source.
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/problem.h"

namespace engine {

struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The values a numeric setting may take, both ends included.
struct NumericRange {
  double min;
  double max;
};

class Settings {
 public:
  using Value = std::variant<bool, int, double, std::string>;

  // Declares a key with its compiled-in default; the default's type is the key's type.
  void Declare(const std::string& key, Value defaultValue);
  // Declares a numeric key with the range its values must stay in: a value outside it is refused
  // wherever it comes from ("setting \"taskThreads\" must be between 1 and 64, got 1000").
  // Throws std::logic_error for a default that is not a number in the range.
  void Declare(const std::string& key, Value defaultValue, NumericRange range);
  // A check of a text key's values: a problem for one it refuses, saying what is wrong with it.
  using TextCheck = std::optional<Problem> (*)(std::string_view value);
  // Declares a text key whose values must pass check, wherever they come from ("setting
  // \"trafficPlacement\" has \"nan:nan\", which is not …"). Throws std::logic_error for a default
  // that fails it.
  void Declare(const std::string& key, std::string defaultValue, TextCheck check);

  // Reads a JSON object of key/value pairs. Unknown keys and ill-typed values throw; nothing is
  // applied from a file that has any error.
  void LoadFile(const std::filesystem::path& path);
  void LoadJson(std::string_view text, std::string_view source);
  // "key=value": the value is parsed as the key's declared type.
  void Override(std::string_view assignment);

  void Set(const std::string& key, Value value);

  bool Has(const std::string& key) const { return values_.count(key) != 0; }
  bool GetBool(const std::string& key) const;
  int GetInt(const std::string& key) const;
  double GetDouble(const std::string& key) const;
  const std::string& GetString(const std::string& key) const;
  const std::map<std::string, Value>& All() const { return values_; }

 private:
  const Value& Get(const std::string& key) const;
  void CheckRange(const std::string& key, const Value& value) const;
  std::map<std::string, Value> values_;
  std::map<std::string, NumericRange> ranges_;
  std::map<std::string, TextCheck> textChecks_;
};

std::string_view TypeName(const Settings::Value& v);

}  // namespace engine
