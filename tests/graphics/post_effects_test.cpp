// The bloom and motion-blur passes on their own: what they keep, what they spread, and the safe
// form of bad floats.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "graphics/bloom.h"
#include "graphics/bloom_shader.h"
#include "graphics/motion_blur.h"
#include "graphics/motion_blur_shader.h"
#include "platform/post/command_list.h"
#include "platform/post/property_sheet.h"

namespace {

// A fixed seed makes the bytes the same on every run. Alpha is random too, so comparing whole
// images also checks that alpha is kept.
post::Image Noise(int w, int h, unsigned seed) {
  post::Image image(w, h);
  std::mt19937 random(seed);
  for (auto& byte : image.pixels) byte = static_cast<std::uint8_t>(random() & 0xFF);
  return image;
}

post::Image Flat(int w, int h, std::uint8_t v) {
  post::Image image(w, h);
  // Pixels are four bytes, so indices 3, 7, 11 and so on are alpha and stay opaque.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = i % 4 == 3 ? 255 : v;
  return image;
}

// One bright vertical line at column x on grey 30.
post::Image Line(int w, int h, int x) {
  post::Image image = Flat(w, h, 30);
  for (int y = 0; y < h; ++y) std::fill_n(image.At(x, y), 3, 250);
  return image;
}

// The bloom renderer's draws, run as the stack's command list runs them, in `bands` bands.
post::Image Bloomed(const post::Image& frame, float threshold, float intensity, float radius, int bands = 1) {
  // Four draws make the bloom: the bright parts go into a reduced image, that is blurred across
  // and then down, and the result is added to the untouched frame. The images bright and across
  // swap roles between the two blurs.
  const post::Shader shader = BloomShader();
  post::PropertySheet sheet(shader);
  sheet.SetFloat("_Threshold", threshold);
  sheet.SetFloat("_Intensity", intensity);
  sheet.SetFloat("_Radius", radius);
  post::Image bright, across, out;
  const auto [w, h] = BloomTargetSize(frame.width, frame.height);
  post::CommandList list;
  list.BlitFullscreenTriangle(frame, bright, &sheet, kBloomPrefilter, w, h);
  list.BlitFullscreenTriangle(bright, across, &sheet, kBloomAcross);
  list.BlitFullscreenTriangle(across, bright, &sheet, kBloomDown);
  // The draws run only in the loop below, so bright is still empty here. The sheet must see it as
  // it is when the last draw runs.
  sheet.SetTexture("_BloomTex", bright);
  list.BlitFullscreenTriangle(frame, out, &sheet, kBloomAdd);
  for (const post::BlitCommand& c : list.commands()) {
    // A width or height of 0 means the source's own. The draws run in order, so a source made by
    // an earlier draw already has its final size.
    c.destination->Resize(c.width ? c.width : c.source->width, c.height ? c.height : c.source->height);
    const int rows = c.destination->height;
    // One draw finishes all its bands before the next begins, because a blur may read rows that
    // belong to another band.
    for (int b = 0; b < bands; ++b) {
      // Integer division makes the bands meet without gaps or overlaps: 41 rows in 7 bands split
      // at 0, 5, 11, 17, 23, 29, 35 and 41.
      const int begin = rows * b / bands, end = rows * (b + 1) / bands;
      // A blit with no sheet has no shader to run and just copies the band's rows.
      if (c.sheet)
        c.sheet->shader().passes[static_cast<std::size_t>(c.pass)](*c.sheet, *c.source, *c.destination, begin, end);
      else
        std::copy(c.source->Row(begin), c.source->Row(begin) + (end - begin) * c.source->RowBytes(), c.destination->Row(begin));
    }
  }
  return out;
}

post::Image Blurred(const post::Image& frame, float amount, float samples) {
  post::Image out(frame.width, frame.height);
  MotionBlurRows(amount, samples, frame, out, 0, frame.height);
  return out;
}

TEST(Bloom, NewSettingsHoldTheDefaults) {
  const Bloom b;
  EXPECT_FLOAT_EQ(b.threshold.value, 0.9f);
  EXPECT_FLOAT_EQ(b.intensity.value, 1.5f);
  EXPECT_FLOAT_EQ(b.radius.value, 0.012f);
  EXPECT_FALSE(b.IsEnabledAndSupported()) << "off until a profile switches it on";
}

TEST(Bloom, OnlyWhatIsAboveTheThresholdGlowsAndOnlyWithinTheRadius) {
  const post::Image frame = Line(160, 80, 80);
  EXPECT_EQ(BloomTargetSize(160, 80), (std::pair{40, 20}));
  // The radius is a fraction of the reduced image: 0.1 x 20 = 2. Each of its pixels covers 4 of
  // the frame's, hence the 8.
  EXPECT_EQ(BloomRadiusPixels(0.1f, 40, 20), 2);  // 2 glow pixels: 8 of the frame's
  // A threshold of 0.7 is 178.5 on the byte scale, so the line at 250 glows and the grey at 30
  // does not.
  const post::Image out = Bloomed(frame, 0.7f, 1.0f, 0.1f);
  EXPECT_GT(out.At(84, 40)[0], 30) << "inside the radius";
  EXPECT_GT(out.At(76, 40)[0], 30) << "on both sides";
  // Column 100 is 20 pixels from the line, well past the 8 the glow can reach; columns 76 and 84
  // are only 4 away.
  EXPECT_EQ(out.At(100, 40)[0], 30) << "beyond it";
  EXPECT_GE(out.At(80, 40)[0], 250) << "the line itself only brightens";
  EXPECT_EQ(out.At(84, 40)[3], 255) << "alpha kept";
  // Nothing bright enough: the frame comes back as it was; the day sky stays under the default.
  EXPECT_EQ(Bloomed(Flat(32, 32, 170), 0.7f, 8.0f, 0.05f).pixels, Flat(32, 32, 170).pixels);
  // Blue alone is 230 / 255 = 0.902, just over the default threshold of 0.9, while red is 0.53 and
  // green 0.71. A test on the strongest channel alone would let this sky through.
  post::Image sky = Flat(32, 32, 0);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) sky.At(x, y)[0] = 135, sky.At(x, y)[1] = 181, sky.At(x, y)[2] = 230;
  EXPECT_EQ(Bloomed(sky, Bloom().threshold.value, 8.0f, 0.05f).pixels, sky.pixels);
}

TEST(Bloom, BandsGiveTheSameBytesAsOnePass) {
  // Neither 57 nor 41 divides evenly by 4 or 7, so the reduced image and the bands both have
  // uneven remainders.
  const post::Image frame = Noise(57, 41, 3);
  EXPECT_EQ(Bloomed(frame, 0.5f, 2.0f, 0.05f, 1).pixels, Bloomed(frame, 0.5f, 2.0f, 0.05f, 7).pixels);
}

TEST(Bloom, BadFloatsTakeTheirSafeForm) {
  const post::Image frame = Noise(33, 17, 5);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(Bloomed(frame, nan, 2.0f, 0.05f).pixels, frame.pixels) << "a non-finite threshold keeps nothing";
  EXPECT_EQ(Bloomed(frame, 0.5f, nan, 0.05f).pixels, frame.pixels) << "a non-finite intensity adds nothing";
  EXPECT_EQ(Bloomed(frame, 0.5f, 2.0f, inf).pixels, Bloomed(frame, 0.5f, 2.0f, 0.0f).pixels) << "1 px radius";
  EXPECT_EQ(Bloomed(frame, 0.5f, 1e9f, 0.05f).pixels, Bloomed(frame, 0.5f, 8.0f, 0.05f).pixels) << "clamped to 8";
  // 10 x 17 would be 170 pixels; a quarter of 17, rounded down, caps it at 4.
  EXPECT_EQ(BloomRadiusPixels(10.0f, 33, 17), 4) << "at most a quarter of the smaller side";
  // A quarter of one pixel would round to nothing, so the target size has a floor of 1.
  EXPECT_EQ(BloomTargetSize(1, 1), (std::pair{1, 1}));
}

TEST(MotionBlur, StreakLengthFollowsTheCameraSpeed) {
  MotionBlur m;
  EXPECT_FLOAT_EQ(m.StreakAmount(), 0) << "standing still";
  m.cameraSpeed.Override(50);
  EXPECT_NEAR(m.StreakAmount(), 0.06f, 1e-6f);
  m.shutterAngle.Override(0);
  EXPECT_FLOAT_EQ(m.StreakAmount(), 0);
  m.shutterAngle.Override(360);
  // In proportion to speed, 120 in place of 50 takes 0.06 to 0.144; the wider shutter accounts for
  // the rest of 0.192.
  m.cameraSpeed.Override(1000);  // capped at 120 m/s by the range
  EXPECT_NEAR(m.StreakAmount(), 0.192f, 1e-6f);
}

TEST(MotionBlur, ThingsStreakAwayFromTheCentreWhichStaysSharp) {
  // The centre is at column 50, so for this line outwards means to the right.
  const post::Image frame = Line(101, 51, 95);  // a bright line near the right edge
  const post::Image out = Blurred(frame, 0.2f, 8);
  EXPECT_LT(out.At(95, 25)[0], 250) << "the line is smeared";
  // A pixel gathers colour from places nearer the centre: 99 looks back across the line at 95,
  // while 90 looks away from it and stays at 30.
  EXPECT_GT(out.At(99, 25)[0], 30) << "outwards, as the road streams past";
  EXPECT_EQ(out.At(90, 25)[0], 30) << "never towards the centre";
  EXPECT_EQ(Blurred(Flat(40, 30, 77), 0.3f, 16).pixels, Flat(40, 30, 77).pixels);
  // An odd size has an exact middle pixel, (20, 20), whose distance from the centre is 0, so no
  // amount can move its taps.
  const post::Image noise = Noise(41, 41, 9);
  EXPECT_EQ(0, std::memcmp(Blurred(noise, 0.5f, 32).At(20, 20), noise.At(20, 20), 4)) << "the centre pixel";
}

TEST(MotionBlur, NoAmountOrBadFloatsCopy) {
  const post::Image frame = Noise(30, 20, 11);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each pair spoils one input: no amount, a negative one, a NaN amount and a NaN sample count.
  for (auto [amount, samples] : {std::pair{0.0f, 8.0f}, std::pair{-1.0f, 8.0f}, std::pair{nan, 8.0f}, std::pair{0.2f, nan}})
    EXPECT_EQ(Blurred(frame, amount, samples).pixels, frame.pixels) << amount << " " << samples;
  EXPECT_EQ(Blurred(frame, 9.0f, 100).pixels, Blurred(frame, 0.5f, 32).pixels) << "clamped to 0.5 and 32 taps";
}

}  // namespace
