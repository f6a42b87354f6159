#pragma once
// `nightlane ip`: for support, the public-IP record the game would get, with the same settings
// ("echoServiceUrl", "httpTimeoutSeconds"). Prints the record's three fields, one a line:
//   isSuccess: true | false
//   publicIP: <address> | none
//   result: <the service's answer on one line, control bytes escaped (\n, \x1b, …)> | none
// A failure also logs "Unable to get public ip" at error level, and writes why to err:
//   nightlane ip: could not resolve host example.invalid | timed out after 2 s | answer over 64 KiB | …
// Exit status: 0 when an address was found, 1 otherwise.
#include <ostream>

#include "platform/engine/settings.h"

namespace app {

int RunIpCommand(const engine::Settings& settings, std::ostream& out, std::ostream& err);

}  // namespace app
