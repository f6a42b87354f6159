// A script file: parsed into commands or refused with a ScriptError naming the line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    app::ParseScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.nls");
  } catch (const app::ScriptError&) {
  }
  return 0;
}
