/*
 * Checks that ImageEffects_SSAO keeps the stored SSAO value, the active flag of the profile's
 * ambient occlusion and the colour of its button in step, at the start and on each press.
 * BuildToggle wires a button, the component and a post-process volume together and runs a frame;
 * AoInPlay then asks the rendering stack itself whether the effect is on. Stored 0 is off and 1 is
 * on, while another value such as 2 leaves effect and colour as the scene made them.
 */
#include "graphics/image_effects_ssao.h"

#include <gtest/gtest.h>

#include "graphics/settings_screen.h"
#include "platform/post/post_process_stack.h"

namespace {

using graphics_test::kOff;
using graphics_test::kOn;
using graphics_test::kSceneColour;
using graphics_test::SettingsScreen;

struct Toggle {
  ImageEffects_SSAO* component;
  ui::Button* button;
  post::AmbientOcclusion* ao;  // null for a profile without it
};

Toggle BuildToggle(SettingsScreen& screen, bool profileHasAo = true) {
  Toggle t{};
  screen.Build([&](engine::Engine& e) {
    auto profile = std::make_shared<post::PostProcessProfile>();
    if (profileHasAo) {
      t.ao = &profile->AddSettings<post::AmbientOcclusion>();
      t.ao->intensity.Override(1);
    }
    auto& volume = e.CreateObject("postProcess").AddComponent<post::PostProcessVolume>();
    volume.sharedProfile = profile;
    t.button = &screen.Button("OnClick");
    // The component shares the button's object and is given no button field here; the first test
    // checks that its sprite ends up being this button.
    t.component = &t.button->gameObject().AddComponent<ImageEffects_SSAO>();
    t.component->enabledColor = kOn;
    t.component->disabledColor = kOff;
    t.component->postProcess = &volume;
    // The listener holds a Ref and looks the component up on each press, so a press after the
    // component has gone does nothing.
    const engine::Ref<ImageEffects_SSAO> target = t.component;
    t.button->onClick.AddSceneListener(ui::UnityAction::From([target] {
      if (ImageEffects_SSAO* c = target.Get()) c->OnClick();
    }));
  });
  screen.Frame();
  return t;
}

// Whether the stack runs ambient occlusion with the volume as it stands.
bool AoInPlay(SettingsScreen& screen) {
  // The blended settings are read after a fresh render so that they reflect the volume as it is
  // now. One pixel is enough, since the image itself is not looked at.
  post::PostProcessStack& stack = screen.e().Extension<post::PostProcessStack>();
  post::Image frame(1, 1), out;
  stack.Render(frame, out);
  return stack.Blended<post::AmbientOcclusion>()->IsEnabledAndSupported();
}

TEST(ImageEffects_SSAO, WithNothingStoredTheEffectStartsOffAndTheButtonShowsDisabled) {
  SettingsScreen screen;
  Toggle t = BuildToggle(screen);
  // The key was absent, so a stored 0 means the start wrote it.
  EXPECT_EQ(SettingsScreen::Stored("SSAO"), 0);
  EXPECT_EQ(t.component->ao, t.ao);
  EXPECT_EQ(t.component->sprite.Get(), t.button);
  EXPECT_FALSE(t.ao->active);
  EXPECT_FALSE(AoInPlay(screen));
  EXPECT_EQ(SettingsScreen::ColourOf(*t.button), kOff);
}

TEST(ImageEffects_SSAO, AStoredOnIsAppliedWhenItStarts) {
  SettingsScreen screen({}, {{"SSAO", 1}});
  Toggle t = BuildToggle(screen);
  t.ao->active = false;  // as another toggle may have left it; the start applies the choice again
  // BuildToggle's frame has already started the component; this second call must turn the effect
  // on from the stored 1 alone, without flipping the value.
  t.component->Start();
  EXPECT_TRUE(t.ao->active);
  EXPECT_TRUE(AoInPlay(screen));
  EXPECT_EQ(SettingsScreen::ColourOf(*t.button), kOn);
}

TEST(ImageEffects_SSAO, ClicksFlipTheValueTheColourAndTheEffect) {
  SettingsScreen screen;
  Toggle t = BuildToggle(screen);
  // From the initial off state, three presses go on, off, on, so the third shows that a full round
  // trip leaves the toggle working.
  const struct {
    int stored;
    bool active;
    engine::Color colour;
  } after[] = {{1, true, kOn}, {0, false, kOff}, {1, true, kOn}};
  for (const auto& a : after) {
    t.button->Press();
    EXPECT_EQ(SettingsScreen::Stored("SSAO"), a.stored);
    EXPECT_EQ(t.ao->active, a.active);
    EXPECT_EQ(AoInPlay(screen), a.active);
    EXPECT_EQ(SettingsScreen::ColourOf(*t.button), a.colour);
  }
}

TEST(ImageEffects_SSAO, AValueOutsideZeroAndOneBlocksTheToggle) {
  SettingsScreen screen({}, {{"SSAO", 2}});
  Toggle t = BuildToggle(screen);
  EXPECT_TRUE(t.ao->active);  // left as the scene made it
  // Were 2 taken for on or off, a press would store 0 or 1. The second press rules out a change
  // that only shows up one step later.
  t.button->Press();
  t.button->Press();
  EXPECT_EQ(SettingsScreen::Stored("SSAO"), 2);
  EXPECT_TRUE(t.ao->active);
  EXPECT_EQ(SettingsScreen::ColourOf(*t.button), kSceneColour);
}

TEST(ImageEffects_SSAO, AProfileWithoutAmbientOcclusionStillFlipsAndColours) {
  SettingsScreen screen;
  Toggle t = BuildToggle(screen, /*profileHasAo=*/false);
  // With no ambient occlusion in the profile the component's pointer stays null, and the press
  // below has to get past that and still store and colour.
  EXPECT_EQ(t.component->ao, nullptr);
  t.button->Press();
  EXPECT_EQ(SettingsScreen::Stored("SSAO"), 1);
  EXPECT_EQ(SettingsScreen::ColourOf(*t.button), kOn);
}

}  // namespace
