/*
 * Holds named settings whose declared default fixes the type, and checks later values against it.
 * Declare registers a key, optionally with a range or text check. LoadFile, LoadJson and Override
 * turn outside text into a Value and pass it to Set, which checks type and limits before it
 * stores. Keys must therefore be declared before a file or flag can name them. A bad range or
 * checked default throws std::logic_error; an unknown key or bad value throws SettingsError.
 */
#include "platform/engine/settings.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

std::string_view TypeName(const Settings::Value& v) {
  // The case numbers follow the order of the types in Settings::Value, as do the tests against 1
  // and 2 further down; reordering the variant breaks them all.
  switch (v.index()) {
    case 0: return "boolean";
    case 1: return "integer";
    case 2: return "number";
    default: return "string";
  }
}

namespace {

std::string WithArticle(std::string_view typeName) {
  return (typeName == "integer" ? "an " : "a ") + std::string(typeName);
}

// Reads never convert: GetDouble on an integer setting throws. The error names the wanted type by
// wrapping a default T in a Value.
template <class T>
const T& Typed(const Settings::Value& v, const std::string& key) {
  if (const T* t = std::get_if<T>(&v)) return *t;
  throw SettingsError("setting \"" + key + "\" is " + WithArticle(TypeName(v)) + ", not " +
                      WithArticle(TypeName(Settings::Value(T{}))));
}

}  // namespace

void Settings::Declare(const std::string& key, Value defaultValue) { values_[key] = std::move(defaultValue); }

void Settings::Declare(const std::string& key, Value defaultValue, NumericRange range) {
  if (defaultValue.index() != 1 && defaultValue.index() != 2)
    throw std::logic_error("setting \"" + key + "\": only a number has a range");
  const double v = defaultValue.index() == 1 ? std::get<int>(defaultValue) : std::get<double>(defaultValue);
  // Written as a negation so that a NaN default is refused too, since comparisons with NaN are
  // false.
  if (!(v >= range.min && v <= range.max))
    throw std::logic_error("setting \"" + key + "\": the default is outside its own range");
  ranges_[key] = range;
  values_[key] = std::move(defaultValue);
}

void Settings::Declare(const std::string& key, std::string defaultValue, TextCheck check) {
  if (check(defaultValue)) throw std::logic_error("setting \"" + key + "\": the default fails its own check");
  textChecks_[key] = check;
  values_[key] = std::move(defaultValue);
}

namespace {

std::string Number(double v) {
  std::ostringstream text;
  // The default precision of 6 would print 1234567 as 1.23457e+06 in an error; 15 digits keep it
  // whole and still print 0.1 as 0.1.
  text.precision(15);
  text << v;
  return text.str();
}

}  // namespace

// Relies on Set having matched the types first: std::get throws on a value of another type.
void Settings::CheckRange(const std::string& key, const Value& value) const {
  if (auto check = textChecks_.find(key); check != textChecks_.end()) {
    if (MaybeProblem problem = check->second(std::get<std::string>(value)))
      throw SettingsError("setting \"" + key + "\" " + problem->text);
    return;
  }
  auto it = ranges_.find(key);
  if (it == ranges_.end()) return;
  const double v = value.index() == 1 ? std::get<int>(value) : std::get<double>(value);
  if (v >= it->second.min && v <= it->second.max) return;
  throw SettingsError("setting \"" + key + "\" must be between " + Number(it->second.min) + " and " +
                      Number(it->second.max) + ", got " + Number(v));
}

const Settings::Value& Settings::Get(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) throw SettingsError("unknown setting \"" + key + "\"");
  return it->second;
}

void Settings::Set(const std::string& key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) throw SettingsError("unknown setting \"" + key + "\"");
  // An int widens for a number setting, so 5 becomes 5.0. The reverse is refused below: an integer
  // setting does not take 5.0.
  if (it->second.index() == 2 && value.index() == 1) value = static_cast<double>(std::get<int>(value));
  if (it->second.index() != value.index()) {
    throw SettingsError("setting \"" + key + "\" must be " + WithArticle(TypeName(it->second)) + ", got " +
                        WithArticle(TypeName(value)));
  }
  // Checked before the store, so a refused value leaves the old one in place.
  CheckRange(key, value);
  it->second = std::move(value);
}

bool Settings::GetBool(const std::string& key) const { return Typed<bool>(Get(key), key); }
int Settings::GetInt(const std::string& key) const { return Typed<int>(Get(key), key); }
double Settings::GetDouble(const std::string& key) const { return Typed<double>(Get(key), key); }
const std::string& Settings::GetString(const std::string& key) const { return Typed<std::string>(Get(key), key); }

void Settings::LoadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SettingsError("cannot read settings file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  LoadJson(text.str(), path.string());
}

namespace {

bool FitsInt(const nlohmann::json& v) {
  // Unsigned values are compared as unsigned: 18446744073709551615 read as int64 would become -1
  // and seem to fit.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
  std::int64_t n = v.get<std::int64_t>();
  return n >= INT32_MIN && n <= INT32_MAX;
}

}  // namespace

void Settings::LoadJson(std::string_view text, std::string_view source) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) throw SettingsError(std::string(source) + ": not valid JSON");
  if (!doc.is_object()) throw SettingsError(std::string(source) + ": must be a JSON object of settings");
  // Entries go into a copy that replaces this object only at the end, so one bad entry leaves the
  // current settings as they were.
  Settings staged = *this;
  for (auto& [key, v] : doc.items()) {
    Value value;
    // The order matters: is_number is also true for integers, so those that fit an int must be
    // caught first. A larger one, such as 3000000000, becomes a double, which Set refuses for an
    // integer setting.
    if (v.is_boolean()) value = v.get<bool>();
    else if (v.is_number_integer() && FitsInt(v)) value = static_cast<int>(v.get<std::int64_t>());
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
  // Errors name the flag as typed, so the player sees which --set was wrong.
  const std::string source = "--set " + std::string(assignment) + ": ";
  auto eq = assignment.find('=');
  if (eq == std::string_view::npos || eq == 0) throw SettingsError(source + "must be key=value");
  // The first '=' splits, so "a=b=c" gives key "a" and text "b=c". "a=" gives empty text, which
  // the boolean and numeric cases below refuse.
  std::string key(assignment.substr(0, eq));
  std::string text(assignment.substr(eq + 1));
  auto it = values_.find(key);
  if (it == values_.end()) throw SettingsError(source + "unknown setting \"" + key + "\"");
  const Value& current = it->second;
  auto bad = [&] {
    return SettingsError(source + "setting \"" + key + "\" must be " + WithArticle(TypeName(current)) + ", got \"" +
                         text + "\"");
  };
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  switch (current.index()) {
    case 0:
      if (text == "true" || text == "1") Set(key, true);
      else if (text == "false" || text == "0") Set(key, false);
      else throw bad();
      break;
    case 1: {
      int v = 0;
      auto [p, ec] = std::from_chars(begin, end, v);
      // from_chars stops at the first character it cannot use: "12x" yields 12 without an error,
      // and p != end catches it. A number too large for int sets ec.
      if (ec != std::errc() || p != end) throw bad();
      Set(key, v);
      break;
    }
    case 2: {
      double v = 0;
      auto [p, ec] = std::from_chars(begin, end, v);
      // from_chars also accepts "inf" and "nan", which a setting without a range would otherwise
      // take.
      if (ec != std::errc() || p != end || !std::isfinite(v)) throw bad();
      Set(key, v);
      break;
    }
    default: Set(key, text);
  }
}

}  // namespace engine
