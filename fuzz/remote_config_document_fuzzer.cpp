// Any bytes from the network: the parser accepts or names the fault, never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/services/remote_config_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  services::RemoteConfigDocument doc =
      services::ParseRemoteConfigDocument(std::string_view(reinterpret_cast<const char*>(data), size));
  if (doc.ok != doc.error.empty()) __builtin_trap();
  return 0;
}
