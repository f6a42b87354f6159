#pragma once
// The table `nightlane settings` and the console's `setting` print: every declared key with its
// type, its compiled-in default and the value in effect (after the settings file and --set).
#include <ostream>
#include <string>

#include "platform/engine/settings.h"

namespace app {

// A value as a settings file spells it: strings in JSON quotes (so an empty one shows), numbers and
// booleans bare.
std::string FormatSettingValue(const engine::Settings::Value& value);

// One row per key of defaults, sorted by key, with a header row. A key missing from effective
// shows its default.
void PrintSettings(const engine::Settings& defaults, const engine::Settings& effective, std::ostream& out);

}  // namespace app
