/*
 * Reads the test-money switch once, at construction, and hands out the instance kept as the
 * current engine's extension.
 */
#include "platform/racing/template_settings.h"

namespace racing {

TemplateSettings::TemplateSettings(engine::Engine& e)
    : testMoney(e.settings().Has("testMoney") && e.settings().GetBool("testMoney")) {}

TemplateSettings& TemplateSettings::Instance() { return engine::Engine::Current().Extension<TemplateSettings>(); }

}  // namespace racing
