/*
 * Checks that the bloom and motion-blur toggles of ImageEffects carry the stored choices through
 * to what the post-processing stack really draws. Options builds a stack with both effects
 * registered, a volume and the two buttons; its Run renders a small test frame and returns the
 * names of the effects that ran, leaving the picture in out. The tests compare those names, the
 * stored keys, the button colours and finally the pixels around a lamp.
 */
#include "graphics/image_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/bloom_renderer.h"
#include "graphics/motion_blur_renderer.h"
#include "graphics/settings_screen.h"
#include "platform/post/post_process_stack.h"

namespace {

using graphics_test::kOff;
using graphics_test::kOn;
using graphics_test::SettingsScreen;

// The options' two toggles over a volume holding bloom and motion blur (both inactive, as the
// scenes author them), on a stack with both effects registered.
struct Options {
  explicit Options(std::map<std::string, int> stored) : screen({}, std::move(stored)) {
    auto& stack = screen.e().Extension<post::PostProcessStack>();
    // Motion blur is registered before bloom, although the profile below adds bloom first. The
    // tests expect the effects to run in the order used here.
    RegisterMotionBlur(stack);
    RegisterBloom(stack);
    screen.Build([&](engine::Engine& e) {
      auto profile = std::make_shared<post::PostProcessProfile>();
      Bloom& bloom = profile->AddSettings<Bloom>();
      bloom.active = false;
      bloom.radius.Override(0.05f);  // 3 px of this small frame
      profile->AddSettings<MotionBlur>().active = false;
      // A new MotionBlur has a camera speed that gives a streak of 0, so a speed is set to give
      // the pass something to draw.
      profile->GetSetting<MotionBlur>()->cameraSpeed.Override(50);
      auto& volume = e.CreateObject("postProcess").AddComponent<post::PostProcessVolume>();
      volume.sharedProfile = profile;
      toggles = &e.CreateObject("ImageEffects").AddComponent<ImageEffects>();
      toggles->enabledColor = kOn;
      toggles->disabledColor = kOff;
      toggles->postProcess = &volume;
      toggles->bloomButton = &screen.Button("BloomOnClick");
      toggles->motionBlurButton = &screen.Button("MotionBlurOnClick");
    });
    screen.Frame();
  }
  // The effects the stack runs over a small frame with one lamp in it, and the frame it makes.
  std::vector<std::string> Run() {
    post::Image frame(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        std::uint8_t* p = frame.At(x, y);
        // The lamp is a 4 by 4 square, columns and rows 30 to 33, in the middle of the 64 by 64
        // frame.
        const bool lamp = x >= 30 && x < 34 && y >= 30 && y < 34;
        p[0] = lamp ? 255 : 20, p[1] = lamp ? 230 : 20, p[2] = lamp ? 120 : 20, p[3] = 255;
      }
    auto& stack = screen.e().Extension<post::PostProcessStack>();
    stack.Render(frame, out);
    // LastRun hands out pointers to names; the strings are copied so that results of several runs
    // can be compared.
    std::vector<std::string> ran;
    for (const std::string* name : stack.LastRun()) ran.push_back(*name);
    return ran;
  }
  // The lookup is by object name and its result is dereferenced unchecked, so the name must be one
  // the constructor made.
  ui::Button& Button(const std::string& name) { return *screen.e().Find(name)->GetComponent<ui::Button>(); }

  SettingsScreen screen;
  ImageEffects* toggles = nullptr;
  // Each Run writes here, so pointers taken with At hold only until the next Run.
  post::Image out;
};

TEST(ImageEffects, TheStoredChoicesDecideWhatTheStackRuns) {
  struct Case {
    std::map<std::string, int> stored;
    std::vector<std::string> runs;
  } cases[] = {
      {{}, {}},
      {{{"Bloom", 1}}, {"Bloom"}},
      {{{"MotionBlur", 1}}, {"Motion Blur"}},
      {{{"Bloom", 1}, {"MotionBlur", 1}}, {"Motion Blur", "Bloom"}},
      {{{"Bloom", 7}, {"MotionBlur", -1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.stored));
    Options o(c.stored);
    EXPECT_EQ(o.Run(), c.runs);
    // Only an exact 1 gives kOn. A stored 7 gives kOff, not the scene's colour, and leaves the
    // effect out of the run.
    EXPECT_EQ(SettingsScreen::ColourOf(o.Button("BloomOnClick")), c.stored.count("Bloom") && c.stored.at("Bloom") == 1 ? kOn : kOff);
  }
}

TEST(ImageEffects, ClicksFlipTheKeysAndTheStack) {
  Options o({{"Bloom", 0}});
  EXPECT_EQ(SettingsScreen::Stored("MotionBlur"), 0) << "written when absent";
  // Bloom is driven through a real button press and motion blur by calling its method directly, so
  // both routes into the component are used.
  o.Button("BloomOnClick").onClick.AddSceneListener(ui::UnityAction::Bind(o.toggles, &ImageEffects::BloomOnClick));
  o.Button("BloomOnClick").Press();
  EXPECT_EQ(SettingsScreen::Stored("Bloom"), 1);
  EXPECT_EQ(SettingsScreen::ColourOf(o.Button("BloomOnClick")), kOn);
  EXPECT_EQ(o.Run(), std::vector<std::string>{"Bloom"});
  o.toggles->MotionBlurOnClick();
  EXPECT_EQ(SettingsScreen::Stored("MotionBlur"), 1);
  EXPECT_EQ(o.Run(), (std::vector<std::string>{"Motion Blur", "Bloom"}));
  o.toggles->BloomOnClick();
  o.toggles->MotionBlurOnClick();
  EXPECT_EQ(SettingsScreen::Stored("Bloom"), 0);
  EXPECT_EQ(SettingsScreen::Stored("MotionBlur"), 0);
  EXPECT_EQ(SettingsScreen::ColourOf(o.Button("MotionBlurOnClick")), kOff);
  EXPECT_TRUE(o.Run().empty());
}

// With bloom on, the lamp lights its surroundings; off, the frame passes unchanged.
TEST(ImageEffects, BloomMakesTheLampGlow) {
  Options off({{"Bloom", 0}});
  off.Run();
  Options on({{"Bloom", 1}});
  on.Run();
  const std::uint8_t* near = on.out.At(35, 32);  // two pixels right of the lamp
  const std::uint8_t* far = on.out.At(5, 5);
  EXPECT_EQ(off.out.At(35, 32)[0], 20);
  // The background is 20, so a limit of 24 asks for a visible glow and not just a rounding step.
  EXPECT_GT(near[0], 24);
  EXPECT_GT(near[1], near[2]) << "the glow keeps the lamp's hue";
  EXPECT_EQ(far[0], 20) << "nothing reaches the corner";
  // The lamp's red is already 255, so adding the glow has to saturate; a wrapped byte would come
  // out dark.
  EXPECT_EQ(on.out.At(31, 31)[0], 255);
  EXPECT_EQ(on.out.At(31, 31)[3], 255);
}

}  // namespace
