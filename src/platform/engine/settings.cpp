#include "platform/engine/settings.h"

#include <charconv>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

std::string_view TypeName(const Settings::Value& v) {
  switch (v.index()) {
    case 0: return "boolean";
    case 1: return "integer";
    case 2: return "number";
    default: return "string";
  }
}

void Settings::Declare(const std::string& key, Value defaultValue) { values_[key] = std::move(defaultValue); }

const Settings::Value& Settings::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) throw SettingsError("unknown setting \"" + key + "\"");
  return it->second;
}

void Settings::Set(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) throw SettingsError("unknown setting \"" + key + "\"");
  if (it->second.index() == 2 && value.index() == 1) value = static_cast<double>(std::get<int>(value));
  if (it->second.index() != value.index()) {
    throw SettingsError("setting \"" + key + "\" must be a " + std::string(TypeName(it->second)) +
                        ", got a " + std::string(TypeName(value)));
  }
  it->second = std::move(value);
}

bool Settings::GetBool(const std::string& key) const { return std::get<bool>(Get(key)); }
int Settings::GetInt(const std::string& key) const { return std::get<int>(Get(key)); }
double Settings::GetDouble(const std::string& key) const { return std::get<double>(Get(key)); }
const std::string& Settings::GetString(const std::string& key) const { return std::get<std::string>(Get(key)); }

void Settings::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SettingsError("cannot read settings file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  LoadJson(text.str(), path.string());
}

void Settings::LoadJson(std::string_view text, std::string_view source) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw SettingsError(std::string(source) + ": not valid JSON");
  if (!doc.is_object()) throw SettingsError(std::string(source) + ": must be a JSON object of settings");
  Settings staged = *this;
  for (auto& [key, v] : doc.items()) {
    Value value;
    if (v.is_boolean()) value = v.get<bool>();
    else if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX)
      value = static_cast<int>(v.get<long long>());
    else if (v.is_number()) value = v.get<double>();
    else if (v.is_string()) value = v.get<std::string>();
    else throw SettingsError(std::string(source) + ": setting \"" + key + "\" has an unsupported value");
    try {
      staged.Set(key, std::move(value));
    } catch (const SettingsError& e) {
      throw SettingsError(std::string(source) + ": " + e.what());
    }
  }
  *this = std::move(staged);
}

void Settings::Override(std::string_view assignment) {
  auto eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) {
    throw SettingsError("override \"" + std::string(assignment) + "\" must be key=value");
  }
  std::string key(assignment.substr(0, eq));
  std::string text(assignment.substr(eq + 1));
  const Value& current = Get(key);
  auto bad = [&] {
    return SettingsError("setting \"" + key + "\" must be a " + std::string(TypeName(current)) + ", got \"" +
                         text + "\"");
  };
  switch (current.index()) {
    case 0:
      if (text == "true" || text == "1") Set(key, true);
      else if (text == "false" || text == "0") Set(key, false);
      else throw bad();
      break;
    case 1: {
      int v = 0;
      auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (ec != std::errc() || p != text.data() + text.size()) throw bad();
      Set(key, v);
      break;
    }
    case 2: {
      try {
        std::size_t used = 0;
        double v = std::stod(text, &used);
        if (used != text.size()) throw bad();
        Set(key, v);
      } catch (const std::logic_error&) {
        throw bad();
      }
      break;
    }
    default: Set(key, text);
  }
}

}  // namespace engine
