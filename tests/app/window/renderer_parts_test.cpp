// The window host's parts that need no display: text markup, the world's projection and drawing
// order, the key map and the PNG writer.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/window/camera_pose.h"
#include "app/window/drawable_boxes.h"
#include "app/window/input_router.h"
#include "app/window/png_writer.h"
#include "app/window/text_renderer.h"
#include "app/window/world_renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/renderer.h"

namespace {

namespace fs = std::filesystem;
using app::window::TextRun;

std::string Describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (const TextRun& r : runs) {
    if (r.lineBreak) out += "/";
    out += r.bold ? "[" + std::string(r.text) + "]" : std::string(r.text);
    out += "|";
  }
  return out;
}

TEST(TextMarkup, BoldRunsAndLinesSplitTheText) {
  struct Case {
    const char* text;
    const char* runs;  // bold in [], a new line starts with /, runs end with |
  } cases[] = {
      {"plain", "plain|"},
      {"<b>Update available</b>", "[Update available]|"},
      {"Buy <b>10000</b> coins", "Buy |[10000]| coins|"},
      {"BUY FOR\n25000", "BUY FOR|/25000|"},
      {"<b>one\ntwo</b>", "[one]|/[two]|"},
      {"unclosed <b>bold", "unclosed |[bold]|"},
      {"stray </b>end", "stray |end|"},
      {"a\n\nb", "a|/|/b|"},
  };
  std::vector<TextRun> runs;
  for (const Case& c : cases) {
    app::window::ParseMarkup(c.text, runs);
    EXPECT_EQ(Describe(runs), c.runs) << c.text;
  }
}

// A unit cube at z = distance in front of a camera at the origin looking down +z.
app::window::DrawBox Cube(float distance, engine::Color color, engine::Color emission = engine::Color::Black()) {
  app::window::DrawBox box;
  for (int i = 0; i < 8; ++i)
    box.corners[static_cast<std::size_t>(i)] = {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, distance + (i & 4 ? 0.5f : -0.5f)};
  box.color = color;
  box.emission = emission;
  return box;
}

app::window::CameraPose Ahead() { return app::window::LookAt({0, 0, 0}, {0, 0, 1}, 60); }

TEST(WorldTriangles, ABoxAheadIsDrawnCentredAndOneBehindIsNot) {
  std::vector<SDL_Vertex> v;
  app::window::BuildWorldTriangles({Cube(5, {1, 0, 0, 1})}, Ahead(), 540, 960, v);
  ASSERT_EQ(v.size(), 6u) << "only the face towards the camera: two triangles";
  float minX = 1e9f, maxX = -1e9f;
  for (const SDL_Vertex& p : v) {
    minX = std::min(minX, p.position.x);
    maxX = std::max(maxX, p.position.x);
  }
  EXPECT_NEAR((minX + maxX) / 2, 270, 0.5f);

  app::window::BuildWorldTriangles({Cube(-5, {1, 0, 0, 1})}, Ahead(), 540, 960, v);
  EXPECT_TRUE(v.empty());
}

TEST(WorldTriangles, NearThingsAreDrawnAfterFarOnes) {
  std::vector<SDL_Vertex> v;
  app::window::BuildWorldTriangles({Cube(4, {0, 1, 0, 1}), Cube(20, {0, 0, 1, 1})}, Ahead(), 540, 960, v);
  ASSERT_FALSE(v.empty());
  EXPECT_GT(v.front().color.b, 0) << "the far blue box first";
  EXPECT_GT(v.back().color.g, 0) << "the near green box last, over it";
}

TEST(WorldTriangles, ABoxCrossingTheNearPlaneIsClippedNotSmeared) {
  // Beside the camera, from just behind it (z 0.05, inside the near plane) to 1.05 ahead.
  app::window::DrawBox box = Cube(0.55f, {1, 1, 1, 1});
  for (auto& c : box.corners) c.x += 0.8f;
  std::vector<SDL_Vertex> v;
  app::window::BuildWorldTriangles({box}, Ahead(), 540, 960, v);
  ASSERT_FALSE(v.empty()) << "its side towards the camera is drawn";
  for (const SDL_Vertex& p : v) {
    EXPECT_GE(p.position.x, 270) << "stays right of the centre: nothing wraps through the camera";
    EXPECT_LT(std::abs(p.position.y - 480), 960 * 8) << "bounded by the near plane";
  }
}

TEST(WorldTriangles, EmissionBrightensTheColour) {
  std::vector<SDL_Vertex> dim, bright;
  app::window::BuildWorldTriangles({Cube(5, {0.3f, 0, 0, 1}, {1, 0, 0, 1})}, Ahead(), 540, 960, dim);
  app::window::BuildWorldTriangles({Cube(5, {0.3f, 0, 0, 1}, {5, 0, 0, 5})}, Ahead(), 540, 960, bright);
  ASSERT_FALSE(dim.empty());
  ASSERT_FALSE(bright.empty());
  EXPECT_GT(bright[0].color.r, dim[0].color.r);
  EXPECT_EQ(bright[0].color.r, 255) << "a held brake light saturates";
}

TEST(DrawableBoxes, ActiveRenderersGiveWorldBoxesWithTheirMaterialColours) {
  engine::Engine e;
  engine::GameObject& car = e.CreateObject("Car");
  car.transform().localPosition = {10, 0, 0};
  auto& body = car.AddComponent<engine::Renderer>();
  body.localBounds = {{0, 1, 0}, {1, 1, 2}};
  body.MakeMaterial("body").SetColor("_Color", {0.2f, 0.4f, 0.6f, 1});
  engine::GameObject& light = e.CreateObject("TailLight", &car.transform());
  auto& lamp = light.AddComponent<engine::Renderer>();
  lamp.MakeMaterial("tail").SetColor("_EmissionColor", {5, 0, 0, 5});
  e.CreateObject("Hidden").AddComponent<engine::Renderer>().gameObject().SetActive(false);
  e.Tick(0.016f);

  std::vector<app::window::DrawBox> boxes;
  app::window::CollectBoxes(e, boxes);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].corners[0], (engine::Vector3{9, 0, -2}));
  EXPECT_EQ(boxes[0].corners[7], (engine::Vector3{11, 2, 2}));
  EXPECT_EQ(boxes[0].color, (engine::Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(boxes[1].color, engine::Color::White()) << "no _Color: white";
  EXPECT_EQ(boxes[1].emission, (engine::Color{5, 0, 0, 5}));
}

TEST(KeyMap, KeysStandForTheSceneButtonsByName) {
  struct Case {
    SDL_Keycode key;
    std::vector<std::string_view> names;
  } cases[] = {
      {SDLK_UP, {"GAS"}},         {SDLK_w, {"GAS"}},
      {SDLK_DOWN, {"BRAKE"}},     {SDLK_s, {"BRAKE"}},
      {SDLK_LEFT, {"HANDLING_LEFT"}}, {SDLK_a, {"HANDLING_LEFT"}},
      {SDLK_RIGHT, {"HANDLING_RIGHT"}}, {SDLK_d, {"HANDLING_RIGHT"}},
      {SDLK_SPACE, {}}, {SDLK_n, {"NOS"}}, {SDLK_c, {"SwitchCam"}},
      {SDLK_ESCAPE, {"backPopup", "noButton", "cancelButton", "ResumeGame", "PauseGame", "EnableMenu homeMenu",
                       "BackToMenu"}},
      {SDLK_q, {}},
  };
  for (const Case& c : cases) {
    auto names = app::window::ButtonsForKey(c.key);
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), c.names) << SDL_GetKeyName(c.key);
  }
}

TEST(PngWriter, WritesAnImageLibpngReadsBackAndLeavesNoPartialFile) {
  const fs::path dir = fs::temp_directory_path() / ("nightlane-png-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
  app::window::WritePng(dir / "shot.png", 2, 2, rgba);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "shot.png").c_str()));
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(back, rgba);
  EXPECT_FALSE(fs::exists(dir / "shot.png.part"));

  EXPECT_THROW(app::window::WritePng(dir / "missing-folder" / "x.png", 2, 2, rgba), std::runtime_error);
  EXPECT_THROW(app::window::WritePng(dir / "short.png", 4, 4, rgba), std::runtime_error) << "fewer pixels than the size";
  EXPECT_FALSE(fs::exists(dir / "short.png"));
  fs::remove_all(dir);
}

}  // namespace
