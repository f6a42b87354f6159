/*
 * Answers every button's click event with one sound, connecting on enable and making its audio
 * source at Start.
 */
#include "platform/ui/click_sound.h"

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"

namespace ui {

void ClickSound::OnEnable() {
  using Clicked = engine::Delegate<void(Button*)>;
  KeepWhileEnabled(Button::onAnyClick.Connect(Clicked::Bind<&ClickSound::OnClick>(this)));
}

void ClickSound::Start() {
  if (source_) return;
  auto& source = gameObject().AddComponent<media::AudioSource>();
  source.clip = clip;
  source.ignoreListenerPause = true;  // a pause menu's buttons click too
  source_ = &source;
}

void ClickSound::OnClick(Button*) {
  // A click that arrives before Start has made the source is silent.
  if (source_) source_->Play();
}

}  // namespace ui
