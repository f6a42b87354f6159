#include "graphics/sharpen.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "graphics/sharpen_renderer.h"
#include "graphics/sharpen_shader.h"
#include "platform/engine/engine.h"
#include "platform/post/post_process_stack.h"

namespace {

post::Image Flat(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  post::Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = image.At(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
  return image;
}

// Grey level lo left of column `at`, hi from it on: one vertical edge.
post::Image Edge(int w, int h, int at, std::uint8_t lo, std::uint8_t hi) {
  post::Image image = Flat(w, h, lo, lo, lo, 255);
  for (int y = 0; y < h; ++y)
    for (int x = at; x < w; ++x) std::fill_n(image.At(x, y), 3, hi);
  return image;
}

post::Image Sharpened(const post::Image& source, float size, float intensity) {
  post::Image out(source.width, source.height);
  SharpenRows(size, intensity, source, out, 0, source.height);
  return out;
}

TEST(Sharpen, NewSettingsHoldTheDefaultsInTheirRanges) {
  const Sharpen s;
  EXPECT_FLOAT_EQ(s.size.value, 0.0001f);
  EXPECT_FLOAT_EQ(s.size.min, 0.00005f);
  EXPECT_FLOAT_EQ(s.size.max, 0.0008f);
  EXPECT_FLOAT_EQ(s.intensity.value, 2.0f);
  EXPECT_FLOAT_EQ(s.intensity.min, 0.5f);
  EXPECT_FLOAT_EQ(s.intensity.max, 4.0f);
  EXPECT_FALSE(s.size.overrideState);
  EXPECT_FALSE(s.intensity.overrideState);
}

TEST(Sharpen, EnabledTestIsTheSwitchAlone) {
  Sharpen s;
  s.enabled.value = true;
  s.intensity.value = 0;  // whatever the values
  s.size.value = -1;
  EXPECT_TRUE(s.IsEnabledAndSupported());
  s.enabled.value = false;
  s.intensity.value = 2;
  EXPECT_FALSE(s.IsEnabledAndSupported());
}

TEST(SharpenShader, AFlatImageIsUnchangedAtEverySizeAndIntensity) {
  const post::Image flat = Flat(17, 9, 10, 128, 250, 255);
  for (float size : {0.00005f, 0.0001f, 0.0008f, 0.05f, 0.3f, 5.0f})
    for (float intensity : {0.5f, 2.0f, 4.0f, 8.0f}) {
      SCOPED_TRACE(testing::Message() << size << " " << intensity);
      EXPECT_EQ(Sharpened(flat, size, intensity).pixels, flat.pixels);
    }
}

TEST(SharpenShader, AnEdgeOvershootsOnBothSidesMoreWithMoreIntensity) {
  // 20 px wide: a size of 0.05 puts the taps one whole pixel away.
  const post::Image edge = Edge(20, 4, 10, 100, 150);
  int lastDark = 100, lastBright = 150;
  for (float intensity : {0.5f, 1.0f, 2.0f, 4.0f}) {
    SCOPED_TRACE(intensity);
    const post::Image out = Sharpened(edge, 0.05f, intensity);
    const int dark = out.At(9, 1)[0], bright = out.At(10, 1)[0];
    EXPECT_LT(dark, lastDark);
    EXPECT_GT(bright, lastBright);
    // c ± intensity × (50 / 4): one of the four taps crosses the edge.
    EXPECT_NEAR(dark, 100 - intensity * 12.5f, 1.0f);
    EXPECT_NEAR(bright, 150 + intensity * 12.5f, 1.0f);
    EXPECT_EQ(out.At(3, 1)[0], 100);  // away from the edge nothing moves
    EXPECT_EQ(out.At(16, 1)[0], 150);
    EXPECT_EQ(out.At(9, 1)[3], 255);  // a flat alpha stays flat
    lastDark = dark;
    lastBright = bright;
  }
}

TEST(SharpenShader, SubPixelSizesSharpenInProportionToTheOffset) {
  // 1000 px wide: 0.0005 puts the taps half a pixel away, so the tap across the edge reads half
  // of the step and the overshoot is half that of a whole-pixel offset (0.001).
  const post::Image edge = Edge(1000, 3, 500, 100, 140);
  const int half = Sharpened(edge, 0.0005f, 4.0f).At(500, 1)[0];
  const int whole = Sharpened(edge, 0.001f, 4.0f).At(500, 1)[0];
  EXPECT_EQ(whole, 140 + 40);
  EXPECT_EQ(half, 140 + 20);
}

TEST(SharpenShader, ResultsSaturatePerChannel) {
  post::Image edge = Edge(20, 3, 10, 5, 250);
  const post::Image out = Sharpened(edge, 0.05f, 4.0f);
  EXPECT_EQ(out.At(9, 1)[0], 0);
  EXPECT_EQ(out.At(10, 1)[0], 255);
}

TEST(SharpenShader, EdgesOfTheImageClampTheirTaps) {
  // An edge along the image's border: a tap outside repeats the border pixel, so the border column
  // of a flat half sees no change and the image edge itself adds no overshoot.
  post::Image image = Edge(6, 6, 1, 0, 200);
  const post::Image out = Sharpened(image, 0.2f, 1.0f);  // taps a whole pixel away
  EXPECT_EQ(out.At(5, 0)[0], 200);
  EXPECT_EQ(out.At(5, 5)[0], 200);
  EXPECT_EQ(out.At(0, 0)[0], 0);  // 0 − overshoot saturates
  EXPECT_GT(out.At(1, 3)[0], 200);

  for (int w : {1, 2, 3}) {  // images narrower than the taps
    SCOPED_TRACE(w);
    const post::Image tiny = Flat(w, 2, 7, 7, 7, 7);
    EXPECT_EQ(Sharpened(tiny, 0.0008f, 4.0f).pixels, tiny.pixels);
    EXPECT_EQ(Sharpened(tiny, 3.0f, 4.0f).pixels, tiny.pixels);
  }
}

TEST(SharpenShader, MatchesTheFormulaOnNoiseIncludingTheBorders) {
  // A plain floating-point reading of the contract, against the fixed-point shader.
  std::mt19937 random(3);
  post::Image noise(37, 23);
  for (auto& b : noise.pixels) b = static_cast<std::uint8_t>(random() & 0xFF);
  for (float size : {0.0001f, 0.013f, 0.05f, 0.11f}) {
    SCOPED_TRACE(size);
    const post::Image out = Sharpened(noise, size, 1.5f);
    auto sample = [&](double x, double y, int ch, bool horizontal) {
      const double p = horizontal ? x : y;
      const int lo = static_cast<int>(std::floor(p));
      const double f = p - lo;
      auto at = [&](int i) {
        const int limit = horizontal ? noise.width - 1 : noise.height - 1;
        i = std::clamp(i, 0, limit);
        return horizontal ? noise.At(i, static_cast<int>(y))[ch] : noise.At(static_cast<int>(x), i)[ch];
      };
      return at(lo) * (1 - f) + at(lo + 1) * f;
    };
    const double dx = size * noise.width, dy = size * noise.height;
    int worst = 0;
    for (int y = 0; y < noise.height; ++y)
      for (int x = 0; x < noise.width; ++x)
        for (int ch = 0; ch < 4; ++ch) {
          const double c = noise.At(x, y)[ch];
          const double mean = (sample(x - dx, y, ch, true) + sample(x + dx, y, ch, true) +
                               sample(x, y - dy, ch, false) + sample(x, y + dy, ch, false)) / 4;
          const int expected = static_cast<int>(std::clamp(std::lround(c + 1.5 * (c - mean)), 0L, 255L));
          worst = std::max(worst, std::abs(expected - out.At(x, y)[ch]));
        }
    // Weights are whole 32nds of a pixel: a few steps of rounding at most.
    EXPECT_LE(worst, 4);
  }
}

TEST(SharpenShader, EveryVectorLoopGivesTheBytesOfThePortableOne) {
  // Widths that leave tails of every length after the 32- and 64-byte steps; sizes under and over
  // one pixel on each axis, so every variant of each loop runs.
  std::mt19937 random(21);
  for (SharpenKernel kernel : {SharpenKernel::Avx512, SharpenKernel::Avx2}) {
    if (!SharpenKernelAvailable(kernel)) continue;  // this processor lacks it
    for (int w : {9, 40, 77, 130}) {
      post::Image noise(w, 50);
      for (auto& b : noise.pixels) b = static_cast<std::uint8_t>(random() & 0xFF);
      for (float size : {0.0001f, 0.004f, 0.015f, 0.03f, 0.2f})
        for (float intensity : {0.5f, 2.0f, 4.0f, 8.0f}) {
          SCOPED_TRACE(testing::Message() << static_cast<int>(kernel) << " " << w << " " << size << " " << intensity);
          post::Image vector(w, 50), portable(w, 50);
          SharpenRows(size, intensity, noise, vector, 0, 50, kernel);
          SharpenRows(size, intensity, noise, portable, 0, 50, SharpenKernel::Portable);
          ASSERT_EQ(vector.pixels, portable.pixels);
        }
    }
  }
}

TEST(SharpenShader, ADestinationOfAnotherSizeIsLeftAlone) {
  const post::Image edge = Edge(8, 8, 4, 0, 255);
  post::Image small(4, 4);
  SharpenRows(0.1f, 2.0f, edge, small, 0, 8);
  EXPECT_EQ(small.pixels, std::vector<std::uint8_t>(4 * 4 * 4, 0));
}

TEST(SharpenShader, NonFiniteFloatsGiveAPlainCopy) {
  const post::Image edge = Edge(8, 8, 4, 0, 255);
  EXPECT_EQ(Sharpened(edge, std::numeric_limits<float>::quiet_NaN(), 2).pixels, edge.pixels);
  EXPECT_EQ(Sharpened(edge, 0.1f, std::numeric_limits<float>::infinity()).pixels, edge.pixels);
}

class SharpenStackTest : public ::testing::Test {
 protected:
  SharpenStackTest() {
    RegisterSharpen(stack());
    profile = std::make_shared<post::PostProcessProfile>();
    sharpen = &profile->AddSettings<Sharpen>();
    e.CreateObject("PostProcess").AddComponent<post::PostProcessVolume>().sharedProfile = profile;
  }
  post::PostProcessStack& stack() { return e.Extension<post::PostProcessStack>(); }

  engine::Engine e;
  std::shared_ptr<post::PostProcessProfile> profile;
  Sharpen* sharpen = nullptr;
};

TEST_F(SharpenStackTest, IsListedAsSharpenAfterTheBuiltInsAndAllowedInTheSceneView) {
  EXPECT_EQ(stack().EffectMenu().back(), "Sharpen");
  const post::Image edge = Edge(20, 4, 10, 100, 150);
  post::Image out;
  stack().Render(edge, out, /*sceneView=*/true);
  ASSERT_EQ(stack().LastRun().size(), 1u);
  EXPECT_EQ(*stack().LastRun()[0], "Sharpen");
}

TEST_F(SharpenStackTest, RendererPassesSizeAndIntensityToTheSheetAndDrawsPassZero) {
  sharpen->size.Override(0.05f);  // clamped to the editor's range
  sharpen->size.value = 0.05f;    // a direct write is not
  sharpen->intensity.Override(3);
  const post::Image edge = Edge(20, 4, 10, 100, 150);
  post::Image out;
  stack().Render(edge, out);

  const post::Shader* shader = stack().shaders().Find(kSharpenShaderName);
  ASSERT_NE(shader, nullptr);
  EXPECT_TRUE(std::string_view(shader->name).ends_with("PostProcessing/Sharpen"));
  post::PropertySheet* sheet = stack().propertySheets().Get(shader);
  EXPECT_FLOAT_EQ(sheet->GetFloat("_Size"), 0.05f);
  EXPECT_FLOAT_EQ(sheet->GetFloat("_Inten"), 3.0f);
  EXPECT_EQ(out.pixels, Sharpened(edge, 0.05f, 3.0f).pixels);
}

TEST_F(SharpenStackTest, WithTheSwitchOffTheDestinationIsAPlainCopy) {
  sharpen->enabled.value = false;
  sharpen->size.Override(0.0008f);
  sharpen->intensity.Override(4);
  const post::Image edge = Edge(20, 4, 10, 100, 150);
  post::Image out(3, 3);
  stack().Render(edge, out);
  EXPECT_TRUE(stack().LastRun().empty());
  EXPECT_EQ(out.width, 20);
  EXPECT_EQ(out.pixels, edge.pixels);
}

TEST_F(SharpenStackTest, BandsOverTheTaskPoolGiveTheSameFrameThreads) {
  std::mt19937 random(9);
  post::Image noise(64, 61);
  for (auto& b : noise.pixels) b = static_cast<std::uint8_t>(random() & 0xFF);
  sharpen->size.Override(0.0008f);
  post::Image single, banded;
  stack().Render(noise, single);
  stack().SetParallel(&e.tasks(), 5);
  stack().Render(noise, banded);
  EXPECT_EQ(banded.pixels, single.pixels);
}

}  // namespace
