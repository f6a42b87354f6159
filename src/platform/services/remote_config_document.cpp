/*
 * Parses a remote config document into a flat map from key to text. The SAX parser drives
 * TextScalarBuilder, which builds a tree whose scalars are already strings; Read then walks that
 * tree and accepts either a plain object of scalars or a template with parameters and parameter
 * groups. Syntax errors and repeated keys stop the parse through a false return, while documents
 * of the wrong shape throw from Read. ParseRemoteConfigDocument turns both into the document's
 * error text.
 */
#include "platform/services/remote_config_document.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <vector>

namespace services {
namespace {

using Json = nlohmann::json;

// Builds a JSON tree in which every scalar but null is a string holding its text as written, so
// numbers keep their spelling. Objects, arrays and null keep their kind.
class TextScalarBuilder {
 public:
  explicit TextScalarBuilder(Json& root) : root_(root) {}

  bool null() { return Put(nullptr) != nullptr; }
  bool boolean(bool value) { return Put(value ? "true" : "false") != nullptr; }
  bool number_integer(Json::number_integer_t value) {
    return Put(std::to_string(value)) != nullptr;
  }
  bool number_unsigned(Json::number_unsigned_t value) {
    return Put(std::to_string(value)) != nullptr;
  }
  // Uses the raw text rather than the parsed double, so 1.50 stays "1.50". Integers too large for
  // 64 bits also arrive here and keep all their digits.
  bool number_float(Json::number_float_t, const Json::string_t& raw) { return Put(raw) != nullptr; }
  bool string(Json::string_t& value) { return Put(std::move(value)) != nullptr; }
  bool binary(Json::binary_t&) { return false; }
  bool start_object(std::size_t) {
    Json* object = Put(Json::object());
    if (object == nullptr) return false;
    // Later values are attached to the innermost open container, the last pointer in open_.
    open_.push_back(object);
    return true;
  }
  bool key(Json::string_t& key) {
    // Held until the value arrives. A nested object may overwrite it, because Put has already used
    // the outer key by then.
    key_ = std::move(key);
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    Json* array = Put(Json::array());
    if (array == nullptr) return false;
    open_.push_back(array);
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const Json::exception& error) {
    error_ = "remote config document is not JSON: " + std::string(error.what());
    return false;
  }

  // Why parsing stopped: not JSON, or a key given twice in one object.
  const std::string& Error() const { return error_; }

 private:
  // Element pointers stay valid: objects are node-based maps, and an array only grows while none
  // of its elements is open. nullptr (parsing stops) when the key is already in its object.
  Json* Put(Json value) {
    // Nothing is open only for the top-level value, which becomes the root.
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    // Stops {"a":1,"a":2} here; plain assignment would silently keep the last value.
    if (parent.contains(key_)) {
      error_ = "key \"" + key_ + "\" is given twice";
      return nullptr;
    }
    Json& slot = parent[key_];
    slot = std::move(value);
    return &slot;
  }

  Json& root_;
  std::vector<Json*> open_;
  std::string key_;
  std::string error_;
};

const char* KindName(const Json& j) {
  if (j.is_null()) return "null";
  if (j.is_object()) return "an object";
  if (j.is_array()) return "an array";
  return "a scalar";
}

[[noreturn]] void Reject(const std::string& message) { throw std::invalid_argument(message); }

// The string test accepts numbers and booleans as well, since the builder stored them as text.
// Repeats within one object never get this far, so a failed emplace means the same parameter
// appears in two places, such as two groups.
void Add(std::map<std::string, std::string>& values, const std::string& key, const Json& value) {
  if (!value.is_string()) {
    Reject("value of \"" + key + "\" must be text, a number or a boolean, not " + KindName(value));
  }
  if (!values.emplace(key, value.get<std::string>()).second) {
    Reject("key \"" + key + "\" is given twice");
  }
}

void ReadParameters(std::map<std::string, std::string>& values, const Json& parameters,
                    const std::string& where) {
  if (!parameters.is_object()) Reject(where + " must be an object");
  for (const auto& [key, parameter] : parameters.items()) {
    if (!parameter.is_object()) Reject("parameter \"" + key + "\" must be an object");
    const auto found = parameter.find("defaultValue");
    // A parameter with no defaultValue is left out of the result and is not an error.
    if (found == parameter.end()) continue;
    const Json& defaultValue = *found;
    if (!defaultValue.is_object()) Reject("defaultValue of \"" + key + "\" must be an object");
    // A value wins even if useInAppDefault is also present. Without one, useInAppDefault must be
    // true, compared as text because the builder turned booleans into strings; the key is then
    // left out of the map. False is rejected.
    if (const auto value = defaultValue.find("value"); value != defaultValue.end()) {
      Add(values, key, *value);
    } else if (const auto inApp = defaultValue.find("useInAppDefault");
               inApp == defaultValue.end() || *inApp != "true") {
      Reject("defaultValue of \"" + key + "\" has neither value nor useInAppDefault");
    }
  }
}

std::map<std::string, std::string> Read(const Json& root) {
  if (!root.is_object()) {
    Reject(std::string("remote config document must be a JSON object, not ") + KindName(root));
  }
  std::map<std::string, std::string> values;
  const auto parameters = root.find("parameters");
  const auto groups = root.find("parameterGroups");
  // Only an object under one of these names marks a template, so {"parameters":"5"} is a plain
  // document with a key called parameters. Once one name qualifies, the other must be an object
  // too if present, and further top-level keys are ignored.
  const bool isTemplate = (parameters != root.end() && parameters->is_object()) ||
                          (groups != root.end() && groups->is_object());
  if (!isTemplate) {
    for (const auto& [key, value] : root.items()) Add(values, key, value);
    return values;
  }
  if (parameters != root.end()) ReadParameters(values, *parameters, "\"parameters\"");
  if (groups != root.end()) {
    if (!groups->is_object()) Reject("\"parameterGroups\" must be an object");
    for (const auto& [name, group] : groups->items()) {
      if (!group.is_object()) Reject("parameter group \"" + name + "\" must be an object");
      if (const auto inner = group.find("parameters"); inner != group.end()) {
        // Groups add to the same map as the top-level parameters; the group name appears only in
        // error messages.
        ReadParameters(values, *inner, "parameters of group \"" + name + "\"");
      }
    }
  }
  return values;
}

}  // namespace

RemoteConfigDocument ParseRemoteConfigDocument(std::string_view text) {
  RemoteConfigDocument document;
  Json root;
  TextScalarBuilder builder(root);
  try {
    // A false return means the builder has already recorded the reason.
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
      document.error = builder.Error();
      return document;
    }
    // Assigned only when Read finishes, so one bad entry rejects the whole document rather than
    // giving part of it.
    document.values = Read(root);
    document.ok = true;
  } catch (const std::exception& e) {
    document.values.clear();
    document.error = e.what();
  }
  return document;
}

}  // namespace services
