#pragma once
// The UI's click: plays clip once for every button click anywhere (Button::onAnyClick) while it is
// enabled, from an audio source it adds to its own object at Start (heard the same everywhere and
// through the listener's pause, so a pause menu clicks; a quick second click starts it again).
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/media/audio_source.h"

namespace ui {

class Button;

class ClickSound : public engine::Behaviour<ClickSound> {
 public:
  std::string clip;

  void OnEnable() override;
  void Start() override;
  void VisitRefs(engine::RefVisitor& v) override { v(source_); }

 private:
  void OnClick(Button* button);
  engine::Ref<media::AudioSource> source_;
};

}  // namespace ui
