#include "platform/post/post_process_stack.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"

namespace {

// A test effect whose pass adds "_Add" to every red byte, so the order and inputs of effects show.
class Tint final : public post::EffectSettings<Tint> {
 public:
  post::FloatParameter amount{10.0f, 0.0f, 100.0f};
  post::BoolParameter flag{false};
  void OwnParameters(post::ParameterList& list) override { list(amount, flag); }
};

void AddRed(const post::PropertySheet& sheet, const post::Image& source, post::Image& destination, int begin,
            int end) {
  const int add = static_cast<int>(sheet.GetFloat("_Add"));
  for (int y = begin; y < end; ++y)
    for (int x = 0; x < source.width; ++x) {
      const std::uint8_t* in = source.At(x, y);
      std::uint8_t* out = destination.At(x, y);
      out[0] = static_cast<std::uint8_t>(std::min(in[0] + add, 255));
      out[1] = in[1];
      out[2] = in[2];
      out[3] = in[3];
    }
}

class TintRenderer final : public post::PostProcessEffectRenderer<Tint> {
 public:
  void Render(post::PostProcessRenderContext& context) override {
    post::PropertySheet* sheet = context.propertySheets->Get(context.shaders->Find("Hidden/Test/Tint"));
    if (sheet) sheet->SetFloat("_Add", settings().amount.value);
    context.command->BlitFullscreenTriangle(*context.source, *context.destination, sheet, 0);
  }
};

// A second effect type, registered before the tint but at a later stage.
class Late final : public post::EffectSettings<Late> {};
class LateRenderer final : public post::PostProcessEffectRenderer<Late> {
 public:
  void Render(post::PostProcessRenderContext& context) override {
    context.command->BlitFullscreenTriangle(*context.source, *context.destination,
                                            context.propertySheets->Get(context.shaders->Find("Hidden/Test/Tint")), 0);
  }
};

post::Image Filled(int w, int h, std::uint8_t value) {
  post::Image image(w, h);
  std::fill(image.pixels.begin(), image.pixels.end(), value);
  return image;
}

class StackTest : public ::testing::Test {
 protected:
  StackTest() {
    stack().shaders().Add({"Hidden/Test/Tint", {&AddRed}});
    stack().RegisterCustomEffect<Late, LateRenderer>("Late", post::EffectEvent::AfterStack, false);
    stack().RegisterCustomEffect<Tint, TintRenderer>("Tint", post::EffectEvent::BeforeStack, true);
  }
  post::PostProcessStack& stack() { return e.Extension<post::PostProcessStack>(); }

  post::PostProcessVolume& Volume(std::shared_ptr<post::PostProcessProfile> profile, float weight = 1,
                                  float priority = 0) {
    auto& v = e.CreateObject("Volume").AddComponent<post::PostProcessVolume>();
    v.sharedProfile = std::move(profile);
    v.weight = weight;
    v.priority = priority;
    return v;
  }

  int RedAfterRender(bool sceneView = false) {
    const post::Image source = Filled(4, 3, 100);
    post::Image destination;
    stack().Render(source, destination, sceneView);
    EXPECT_EQ(destination.width, 4);
    EXPECT_EQ(destination.height, 3);
    return destination.At(3, 2)[0];
  }

  engine::Engine e;
};

TEST_F(StackTest, NoVolumeLeavesTheFrameAPlainCopy) {
  EXPECT_EQ(RedAfterRender(), 100);
  EXPECT_TRUE(stack().LastRun().empty());
  EXPECT_EQ(stack().EffectMenu(), (std::vector<std::string>{"Tint", "Ambient Occlusion", "Late"}));
}

TEST_F(StackTest, AnEffectRunsOnlyWhileItsBlendedSwitchIsOn) {
  auto profile = std::make_shared<post::PostProcessProfile>();
  Tint& tint = profile->AddSettings<Tint>();
  EXPECT_TRUE(tint.enabled.value);  // adding an effect to a profile switches it on
  Volume(profile);
  EXPECT_EQ(RedAfterRender(), 110);

  tint.enabled.value = false;
  EXPECT_EQ(RedAfterRender(), 100);
  tint.enabled.value = true;
  tint.active = false;  // marked inactive: as if the profile did not hold it
  EXPECT_EQ(RedAfterRender(), 100);
}

TEST_F(StackTest, EffectsChainInStageOrderAndCustomOnesAfterTheBuiltIns) {
  auto profile = std::make_shared<post::PostProcessProfile>();
  profile->AddSettings<Late>();
  profile->AddSettings<Tint>().amount.Override(20);
  profile->AddSettings<post::AmbientOcclusion>().intensity.Override(1);  // built in, no renderer here
  Volume(profile);
  EXPECT_EQ(RedAfterRender(), 100 + 20 + 20);  // Late reads Tint's output, with the same sheet
  ASSERT_EQ(stack().LastRun().size(), 2u);
  EXPECT_EQ(*stack().LastRun()[0], "Tint");
  EXPECT_EQ(*stack().LastRun()[1], "Late");
  EXPECT_EQ(stack().propertySheets().size(), 1u);  // one sheet per shader, however often asked

  EXPECT_EQ(RedAfterRender(true), 120);  // Late is not allowed in the scene view
}

TEST_F(StackTest, VolumesBlendOverriddenParametersByWeightInPriorityOrder) {
  auto base = std::make_shared<post::PostProcessProfile>();
  base->AddSettings<Tint>().amount.Override(40);
  auto top = std::make_shared<post::PostProcessProfile>();
  Tint& topTint = top->AddSettings<Tint>();
  topTint.amount.Override(80);
  topTint.flag.Override(true);
  Volume(top, 0.5f, 1);  // enabled first, but blends last by priority
  Volume(base, 1, 0);

  stack().Render(Filled(1, 1, 0), *std::make_unique<post::Image>());
  const Tint* blended = stack().Blended<Tint>();
  ASSERT_NE(blended, nullptr);
  EXPECT_FLOAT_EQ(blended->amount.value, 60);  // 40, then halfway to 80
  EXPECT_TRUE(blended->flag.value);
  EXPECT_TRUE(blended->enabled.value);

  topTint.amount.overrideState = false;  // a parameter not overridden keeps what lies below
  stack().Render(Filled(1, 1, 0), *std::make_unique<post::Image>());
  EXPECT_FLOAT_EQ(stack().Blended<Tint>()->amount.value, 40);
}

TEST_F(StackTest, ADisabledOrWeightlessVolumeTakesNoPart) {
  auto profile = std::make_shared<post::PostProcessProfile>();
  profile->AddSettings<Tint>();
  post::PostProcessVolume& v = Volume(profile);
  v.SetEnabled(false);
  EXPECT_EQ(RedAfterRender(), 100);
  v.SetEnabled(true);
  v.weight = 0;
  EXPECT_EQ(RedAfterRender(), 100);
  v.weight = 1;
  EXPECT_EQ(RedAfterRender(), 110);
  v.sharedProfile.reset();
  EXPECT_EQ(RedAfterRender(), 100);
}

TEST_F(StackTest, AMissingShaderLeavesTheFrameUnchanged) {
  stack().shaders().Add({"Hidden/Test/Tint", {}});  // no pass 0
  auto profile = std::make_shared<post::PostProcessProfile>();
  profile->AddSettings<Tint>();
  Volume(profile);
  EXPECT_EQ(RedAfterRender(), 100);
}

TEST(Parameters, OverrideClampsToTheEditorRangeAndSwitchesTheOverrideOn) {
  post::FloatParameter p{2.0f, 0.5f, 4.0f};
  EXPECT_FALSE(p.overrideState);
  p.Override(9);
  EXPECT_TRUE(p.overrideState);
  EXPECT_FLOAT_EQ(p.value, 4);
  p.Override(0.1f);
  EXPECT_FLOAT_EQ(p.value, 0.5f);
}

TEST(Profile, HoldsOneSettingsObjectPerTypeAndCopiesDeeply) {
  post::PostProcessProfile profile;
  post::AmbientOcclusion* ao = nullptr;
  EXPECT_FALSE(profile.TryGetSettings(ao));
  post::AmbientOcclusion& added = profile.AddSettings<post::AmbientOcclusion>();
  EXPECT_EQ(&profile.AddSettings<post::AmbientOcclusion>(), &added);
  EXPECT_TRUE(profile.TryGetSettings(ao));
  EXPECT_EQ(ao, &added);
  EXPECT_FALSE(added.IsEnabledAndSupported());  // switched on, but no intensity yet
  added.intensity.Override(1);
  EXPECT_TRUE(added.IsEnabledAndSupported());

  post::PostProcessProfile copy(profile);
  copy.GetSetting<post::AmbientOcclusion>()->active = false;
  EXPECT_TRUE(added.active);
  profile.RemoveSettings<post::AmbientOcclusion>();
  EXPECT_FALSE(profile.HasSettings<post::AmbientOcclusion>());
  EXPECT_TRUE(copy.HasSettings<post::AmbientOcclusion>());
}

}  // namespace
