#pragma once
// A scene marker with no behaviour of its own.
#include "platform/engine/component.h"

class SystemDataInitializer : public engine::Behaviour<SystemDataInitializer> {
 public:
};
