// A settings file and a --set flag over the shipped declarations: applied or refused with a
// SettingsError, never a crash or an out-of-range value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/default_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Settings settings = content::DefaultSettings();
  try {
    settings.LoadJson(text, "fuzz.json");
  } catch (const engine::SettingsError&) {
  }
  try {
    settings.Override(text);
  } catch (const engine::SettingsError&) {
  }
  const int tier = settings.GetInt("graphicsTier");
  if (tier < 1 || tier > 3) __builtin_trap();
  return 0;
}
