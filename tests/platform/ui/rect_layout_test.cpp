/*
 * Pins down the arithmetic that places a rectangle inside its parent and the one that derives a
 * canvas scale from the screen size. The layout cases set the five RectTransform fields and
 * compare position and size with hand-worked numbers; the scaler cases change one scaler's match
 * value and the screen row by row.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/widgets.h"

namespace {

using engine::Vector2;
using ui::Rect;

struct LayoutCase {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;
};

// A 1000 × 2000 parent whose lower-left corner is at (100, 50).
constexpr Rect kParent{100, 50, 1000, 2000};

class RectLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(RectLayoutTest, PlacesTheRectangleInItsParent) {
  const LayoutCase& c = GetParam();
  engine::Engine e;
  auto& rect = e.CreateObject("Widget").AddComponent<ui::RectTransform>();
  rect.anchorMin = c.anchorMin;
  rect.anchorMax = c.anchorMax;
  rect.pivot = c.pivot;
  rect.anchoredPosition = c.anchoredPosition;
  rect.sizeDelta = c.sizeDelta;
  const Rect r = ui::LayoutRect(rect, kParent);
  EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.what;
  EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.what;
  EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.what;
  EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.what;
}

// In the first row the anchor point is x = 100 + 0.5 · 1000 = 600, the offset moves the pivot to
// 610, and half the width of 200 to its left gives 510. In the last row 1000 − 3000 is negative,
// so the width becomes 0 and the rectangle shrinks to the parent's centre, x = 600.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayoutTest,
    testing::Values(
        LayoutCase{"centred, offset right and up", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {200, 100}, {510, 1020, 200, 100}},
        LayoutCase{"pinned top-left, pivot in the middle", {0, 1}, {0, 1}, {0.5f, 0.5f}, {150, -60}, {200, 100}, {150, 1940, 200, 100}},
        LayoutCase{"pinned top-right, pivot at its own top-right", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {200, 100}, {900, 1950, 200, 100}},
        LayoutCase{"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, kParent},
        LayoutCase{"stretched with a 40-unit margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -80}, {140, 90, 920, 1920}},
        LayoutCase{"stretched across the bottom, 100 high", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 100}, {100, 80, 1000, 100}},
        LayoutCase{"a margin larger than the parent collapses to nothing", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-3000, -3000},
                   {600, 1050, 0, 0}}));

// Each axis gives a ratio to the reference, and the match value sets the exponents that blend
// them: at 0.5, 540/1080 and 1920/1920 give 0.5^0.5 · 1^0.5 = 0.7071. A width of 0 yields 1
// instead of 0.
TEST(CanvasScalerTest, ScalesByTheGeometricBlendOfWidthAndHeight) {
  engine::Engine e;
  auto& scaler = e.CreateObject("Canvas").AddComponent<ui::CanvasScaler>();
  scaler.referenceResolution = {1080, 1920};
  struct Case {
    float match;
    Vector2 screen;
    float expected;
  } cases[] = {
      {0.5f, {540, 960}, 0.5f},     // same shape, half size
      {0.0f, {540, 1920}, 0.5f},    // width decides
      {1.0f, {540, 1920}, 1.0f},    // height decides
      {0.5f, {540, 1920}, 0.70710678f},  // between: the geometric mean
      {0.5f, {0, 960}, 1.0f},       // a minimised window leaves the scale alone
  };
  for (const Case& c : cases) {
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFactor(c.screen), c.expected, 1e-5f) << c.match << " " << c.screen.x << "x" << c.screen.y;
  }
}

}  // namespace
