#pragma once
// The compiled-in settings of the build: every key a settings file or --set may name.
#include "platform/engine/settings.h"

namespace content {

engine::Settings DefaultSettings();

}  // namespace content
