/*
 * Renders a configuration default as text by visiting whichever alternative the variant holds.
 */
#include "platform/services/remote_config_client.h"

#include <charconv>
#include <system_error>

namespace services {

std::string ConfigVariantText(const ConfigVariant& value) {
  struct Text {
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(long long n) const { return std::to_string(n); }
    std::string operator()(double d) const {
      char buffer[64];
      // Without a format argument, to_chars ignores the locale and picks the shortest round-trip
      // form, which fits well within 64 characters.
      const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), d);
      return error == std::errc{} ? std::string(buffer, end) : std::string();
    }
  };
  return std::visit(Text{}, value);
}

}  // namespace services
