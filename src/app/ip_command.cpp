#include "app/ip_command.h"

#include <string>

#include "net/network_utils.h"
#include "platform/engine/text.h"

namespace app {
namespace {

// The answer comes from a service outside the game: a terminal must not obey its control bytes.
std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  engine::AppendEscaped(out, text);
  return out;
}

}  // namespace

int RunIpCommand(const engine::Settings& settings, std::ostream& out, std::ostream& err) {
  using HelperUtils::Network::EchoService;
  using HelperUtils::Network::NetworkUtils;
  const HelperUtils::Network::PublicIPLookup lookup = NetworkUtils::LookUpPublicIP(EchoService::FromSettings(settings));
  const HelperUtils::Network::PublicIPData& data = lookup.record;
  if (!lookup.failure.empty()) err << "nightlane ip: " << lookup.failure << '\n';
  out << "isSuccess: " << (data.isSuccess ? "true" : "false") << "\n";
  out << "publicIP: " << data.publicIP.value_or("none") << "\n";
  out << "result: " << (data.result ? OneLine(*data.result) : std::string("none")) << "\n";
  return data.isSuccess ? 0 : 1;
}

}  // namespace app
