#include "app/ip_command.h"

#include <string>

#include "net/network_utils.h"

namespace app {
namespace {

std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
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
