// The window host's parts that need no display: text markup and UTF-8, the generated meshes, what
// a frame collects of the world (items, materials, lights), the key map and the PNG writer.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/window/frame_scene.h"
#include "app/window/input_router.h"
#include "app/window/png_writer.h"
#include "app/window/text_renderer.h"
#include "app/window/view_frustum.h"
#include "content/car_models.h"
#include "content/scenes.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/light.h"
#include "platform/engine/renderer.h"
#include "platform/racing/player_car_catalogue.h"

namespace {

namespace fs = std::filesystem;
using app::window::TextRun;

// Flattens the runs into one string, so a whole parse compares with a literal. An empty run that
// starts a line still shows as "/|", which keeps a blank line visible in the result.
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
  // One vector serves the whole table, so the expectations hold only if ParseMarkup replaces what
  // the previous case left in it instead of appending.
  std::vector<TextRun> runs;
  for (const Case& c : cases) {
    app::window::ParseMarkup(c.text, runs);
    EXPECT_EQ(Describe(runs), c.runs) << c.text;
  }
}

TEST(TextMarkup, Utf8DecodesAndMalformedBytesReadAsReplacements) {
  // The expected values follow from UTF-8's bit layout: e2 82 ac carries the bits 2, 02 and 2c,
  // and 2 << 12 | 2 << 6 | 0x2c is 0x20ac.
  struct Case {
    const char* text;
    std::vector<char32_t> codePoints;
  } cases[] = {
      {"AB", {'A', 'B'}},
      {"\xc3\xa9", {0xe9}},                       // é
      {"\xe2\x82\xac", {0x20ac}},                 // €
      {"\xf0\x9f\x9a\x97", {0x1f697}},            // a car
      {"\xc3", {0xfffd}},                         // cut short
      {"\x80z", {0xfffd, 'z'}},                   // a stray continuation byte
      {"\xe2\x28\xa1", {0xfffd, '(', 0xfffd}},    // a broken sequence resumes at the next byte
  };
  for (const Case& c : cases) {
    std::vector<char32_t> out;
    const std::string_view text = c.text;
    // The loop has no step of its own: NextCodePoint moves i on, and must do so by at least one
    // byte even for malformed input, or the loop would not end.
    for (std::size_t i = 0; i < text.size();) out.push_back(app::window::NextCodePoint(text, i));
    EXPECT_EQ(out, c.codePoints) << c.text;
  }
}

// Every triangle of a convex shape faces away from the shape's centre: back-face culling then
// keeps exactly the faces towards the camera.
void ExpectOutwardFaces(const engine::Mesh& mesh, engine::Vector3 centre) {
  // These two assertions return from this helper only, not from the calling test. They come first
  // because an empty index list would pass the loop unchecked, and a count not divisible by three
  // would be read past its end.
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
    const engine::Vector3 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                          c = mesh.vertices[mesh.indices[t + 2]].position;
    // The order of the corners sets the direction of this product. A triangle collapsed to a line
    // gives zero, which fails the strict comparisons below too.
    const engine::Vector3 n = engine::Vector3::Cross(b - a, c - a);
    // From a centre inside a convex shape the way to a triangle's centroid leads outwards, so the
    // sign alone decides. The box face at x = 1.5 lies 0.5 beyond the centre and needs a normal
    // with positive x.
    EXPECT_GT(engine::Vector3::Dot(n, (a + b + c) / 3.0f - centre), 0) << mesh.name << " triangle " << t / 3;
    EXPECT_GT(engine::Vector3::Dot(n, mesh.vertices[mesh.indices[t]].normal), 0) << "the stored normal agrees";
  }
}

TEST(MeshBuilder, ShapesAreClosedAndWoundOutwards) {
  ExpectOutwardFaces(*engine::MeshBuilder("box").Box({1, 2, 3}, {0.5f, 1, 2}, 0).Build(), {1, 2, 3});
  ExpectOutwardFaces(*engine::MeshBuilder("wheel").CylinderX({0, 0.4f, 1}, 0.4f, 0.1f, 12, 0, 1).Build(), {0, 0.4f, 1});
  // A side profile given clockwise and the same counter-clockwise build the same outward prism.
  const std::vector<engine::Vector2> profile{{-2, 0}, {2, 0}, {2, 0.7f}, {0.5f, 1}, {-1.5f, 1}};
  std::vector<engine::Vector2> reversed(profile.rbegin(), profile.rend());
  // The point handed over only has to lie inside the prism, not at its exact middle: the sign test
  // works from any inner point.
  ExpectOutwardFaces(*engine::MeshBuilder("body").Prism(profile, 1, 0.8f, 0, 0).Build(), {0, 0.5f, 0});
  ExpectOutwardFaces(*engine::MeshBuilder("body").Prism(reversed, 1, 0.8f, 0, 0).Build(), {0, 0.5f, 0});
}

TEST(MeshBuilder, VerticesKeepTheirSlotAndBoundsSpanThem) {
  // The boxes span x from -1 to 1 and from 2 to 4, together -1 to 4: centre 1.5 and half size 2.5.
  // Box arguments and bounds both hold half sizes.
  const auto mesh = engine::MeshBuilder("two").Box({0, 0, 0}, {1, 1, 1}, 0).Box({3, 0, 0}, {1, 1, 1}, 4).Build();
  EXPECT_EQ(mesh->vertices.front().slot, 0);
  EXPECT_EQ(mesh->vertices.back().slot, 4);
  EXPECT_EQ(mesh->bounds().center, (engine::Vector3{1.5f, 0, 0}));
  EXPECT_EQ(mesh->bounds().extents, (engine::Vector3{2.5f, 1, 1}));
  // Two points enclose no area. Build still returns a mesh that can be dereferenced, only without
  // vertices, so a degenerate profile does not hand the caller a null.
  EXPECT_TRUE(engine::MeshBuilder("degenerate").Prism({{0, 0}, {1, 0}}, 1, 1, 0, 0).Build()->vertices.empty());
}

TEST(CarModels, EveryCatalogueCarIsBodyCabinWheelsAndLampsInItsPaint) {
  engine::Engine e;
  content::CreateCarCatalogue(e);
  for (const auto& car : e.Extension<racing::PlayerCarCatalogue>().playerCars) {
    const engine::GameObject& prefab = *car.playerCar.Get();
    SCOPED_TRACE(prefab.name());
    const auto* body = prefab.GetComponent<engine::Renderer>();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->geometry, nullptr) << "a generated body, not a box";
    std::set<int> slots;
    for (const auto& v : body->geometry->vertices) slots.insert(v.slot);
    EXPECT_EQ(slots, (std::set<int>{content::kPaintSlot, content::kGlassSlot, content::kTrimSlot}));
    // A slot number doubles as the index into sharedMaterials, so the slots stored in the vertices
    // and the order of the material list must change together.
    const engine::Color paint = body->sharedMaterials[content::kPaintSlot]->GetColor("_Color");
    const engine::Color glass = body->sharedMaterials[content::kGlassSlot]->GetColor("_Color");
    EXPECT_GT(paint.r + paint.g + paint.b, glass.r + glass.g + glass.b) << "the glass is darker than the paint";
    EXPECT_GT(paint.r + paint.g + paint.b, 0.5f) << "no car is black";
    int wheels = 0;
    for (const engine::Transform* child : prefab.transform().children())
      if (child->gameObject().name().starts_with("wheel")) ++wheels;
    EXPECT_EQ(wheels, 4);
    EXPECT_NE(prefab.transform().Find("tailLightMesh")->gameObject().GetComponent<engine::Renderer>()->geometry, nullptr);
    EXPECT_NE(prefab.transform().Find("headLightMesh")->gameObject().GetComponent<engine::Renderer>()->geometry, nullptr);
    EXPECT_NE(prefab.transform().Find("headLight")->gameObject().GetComponent<engine::Light>(), nullptr);
  }
  for (const char* wheel : {"Wheel_Stock", "Wheel_Sport", "Wheel_Turbine", "Wheel_DeepDish"})
    EXPECT_NE(content::NamedMesh(wheel), nullptr) << wheel;
  // An unknown name gives null and not a fallback mesh, so a caller can tell the two apart.
  EXPECT_EQ(content::NamedMesh("Wheel_Unknown"), nullptr);
}

TEST(FrameScene, RenderersGiveItemsWithTheirSlotsMaterialsAndPlaces) {
  engine::Engine e;
  engine::GameObject& car = e.CreateObject("Car");
  car.transform().localPosition = {10, 0, 0};
  auto& body = car.AddComponent<engine::Renderer>();
  body.geometry = engine::MeshBuilder("body").Box({0, 1, 0}, {1, 1, 2}, 0).Build();
  body.localBounds = body.geometry->bounds();
  // This material takes slot 0 and the glass pushed below takes slot 1. The glass gets no _Color,
  // which lets the test see the default.
  body.MakeMaterial("paint").SetColor("_Color", {0.2f, 0.4f, 0.6f, 1});
  auto glass = std::make_shared<engine::Material>();
  glass->SetColor("_EmissionColor", {5, 0, 0, 5});
  body.sharedMaterials.push_back(glass);
  engine::GameObject& box = e.CreateObject("Box", &car.transform());
  box.AddComponent<engine::Renderer>().localBounds = {{0, 0, 1}, {2, 3, 4}};
  engine::GameObject& wheel = e.CreateObject("Wheel", &car.transform());
  wheel.AddComponent<engine::Renderer>().mesh = "Wheel_Sport";
  e.CreateObject("Hidden", &car.transform()).AddComponent<engine::Renderer>().gameObject().SetActive(false);
  e.CreateObject("Off").AddComponent<engine::Renderer>().SetEnabled(false);
  e.Tick(0.016f);

  app::window::FrameScene scene;
  app::window::CollectFrameScene(e, &content::NamedMesh, scene);
  ASSERT_EQ(scene.items.size(), 3u) << "inactive objects and disabled renderers are not drawn";
  const app::window::DrawItem& b = scene.items[0];
  // The item points at the renderer's own smart pointer and holds no copy, so it is usable only
  // while that renderer and its geometry field exist.
  EXPECT_EQ(b.mesh, &body.geometry);
  // A mesh with geometry is placed by the object's transform alone. Were it stretched over its
  // bounds as a plain box is, the origin would land on their centre, (10, 1, 0).
  EXPECT_EQ(b.model.TransformPoint({0, 0, 0}), (engine::Vector3{10, 0, 0}));
  EXPECT_EQ(b.albedo[0], (engine::Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(b.albedo[1], engine::Color::White()) << "no _Color: white";
  EXPECT_EQ(b.emission[1], (engine::Color{5, 0, 0, 5}));
  EXPECT_EQ(b.emission[5], (engine::Color{5, 0, 0, 5})) << "slots past the materials take the last one";
  // A box fills its bounds: the unit box's corner (1, 1, 1) lands on the bounds' corner.
  EXPECT_EQ(scene.items[1].mesh->get(), nullptr);
  // Car position plus bounds centre plus extents, axis by axis: x is 10 + 0 + 2 = 12, y is 0 + 0 +
  // 3 = 3, z is 0 + 1 + 4 = 5.
  EXPECT_EQ(scene.items[1].model.TransformPoint({1, 1, 1}), (engine::Vector3{12, 3, 5}));
  EXPECT_EQ(scene.items[2].mesh, content::NamedMesh("Wheel_Sport"));
  EXPECT_EQ(scene.nearToFar.size(), 3u);
}

TEST(FrameScene, TheSunTheNearestLampsAndTheNearestSpotLightTheWorld) {
  engine::Engine e;
  engine::GameObject& camera = e.CreateObject("Main Camera");
  camera.AddComponent<engine::Camera>().isMainCamera = true;
  // The lamps are created from the farthest, z = 400, to the nearest, z = 20, so keeping the first
  // ones in creation order would fail. With a spacing of 20 the last lamp kept stands at 20 times
  // the limit, which holds while the limit is at most 20.
  for (int i = 0; i < 20; ++i) {
    engine::GameObject& lamp = e.CreateObject("lamp");
    lamp.transform().localPosition = {0, 8, 20.0f * static_cast<float>(20 - i)};
    lamp.AddComponent<engine::Light>().type = engine::LightType::Point;
  }
  for (float z : {60.0f, 3.0f}) {
    engine::GameObject& car = e.CreateObject("car");
    car.transform().localPosition = {0, 0, z};
    car.AddComponent<engine::Light>().type = engine::LightType::Spot;
  }
  engine::GameObject& moon = e.CreateObject("Sun");
  moon.transform().localRotation = engine::Quaternion::Euler(90, 0, 0);  // shining straight down
  auto& light = moon.AddComponent<engine::Light>();
  light.type = engine::LightType::Directional;
  light.color = {0.5f, 0.5f, 1, 1};
  light.intensity = 0.5f;
  e.Tick(0.016f);

  app::window::FrameScene scene;
  app::window::CollectFrameScene(e, nullptr, scene);
  ASSERT_EQ(scene.points.size(), static_cast<std::size_t>(app::window::kMaxPointLights));
  EXPECT_EQ(scene.points.front().position.z, 20) << "nearest the camera first";
  EXPECT_EQ(scene.points.back().position.z, 20.0f * app::window::kMaxPointLights);
  ASSERT_TRUE(scene.hasSpot);
  EXPECT_EQ(scene.spot.position.z, 3);
  EXPECT_NEAR(scene.sunDirection.y, 1, 1e-5f) << "towards the sun: up";
  // Intensity scales alpha as well: 0.5 * 0.5 = 0.25 for red and green, 1 * 0.5 = 0.5 for blue and
  // alpha.
  EXPECT_EQ(scene.sunColor, (engine::Color{0.25f, 0.25f, 0.5f, 0.5f}));
}

// Spheres round boxes placed by rotations, scales and a shear: every corner lies inside.
TEST(ViewFrustum, ABoundingSphereHoldsEveryCornerOfItsPlacedBox) {
  using engine::Quaternion;
  using engine::Vector3;
  app::window::Mat4 shear;
  // A shear lengthens some diagonals: the corner offset (1, 0.25, 3), 3.17 long, becomes (1.625,
  // 0.25, 3), 3.42 long. A radius taken from the scale of 2 alone would leave that corner outside.
  shear.at(0, 1) = 2.5f;  // x += 2.5 y
  const app::window::Mat4 models[] = {
      app::window::Mat4::TRS({1, 2, 3}, Quaternion::Euler(10, 70, -20), {1, 1, 1}),
      app::window::Mat4::TRS({-4, 0, 9}, Quaternion::Euler(0, 45, 0), {3, 0.2f, 7}),
      app::window::Mat4::TRS({0, 1, 0}, Quaternion::Euler(30, 0, 0), {2, 2, 2}) * shear,
  };
  const engine::Bounds box{{0.5f, -1, 2}, {1, 0.25f, 3}};
  for (const app::window::Mat4& model : models) {
    const app::window::Sphere s = app::window::BoundingSphere(model, box);
    for (int corner = 0; corner < 8; ++corner) {
      // The three low bits of the corner number pick the signs: 5 is 101 in binary and gives +x,
      // -y, +z.
      const Vector3 local = box.center + Vector3{corner & 1 ? box.extents.x : -box.extents.x,
                                                 corner & 2 ? box.extents.y : -box.extents.y,
                                                 corner & 4 ? box.extents.z : -box.extents.z};
      EXPECT_LE((model.TransformPoint(local) - s.centre).Magnitude(), s.radius * 1.0001f) << "corner " << corner;
    }
  }
  // A plain scale is met exactly: no sphere bigger than it must be.
  const app::window::Sphere scaled =
      app::window::BoundingSphere(app::window::Mat4::TRS({}, Quaternion::Identity(), {2, 2, 2}), box);
  EXPECT_FLOAT_EQ(scaled.radius, 2 * box.extents.Magnitude());
}

// A camera 2 m up looking along +x, 60° high in a 9:16 frame, clipping at 0.3 m and 100 m.
TEST(ViewFrustum, ASphereIsKeptUnlessItLiesWhollyOutsideOnePlane) {
  app::window::CameraPose camera;
  camera.position = {0, 2, 0};
  camera.forward = {1, 0, 0};
  // With forward along +x and up along +y, right is -z, so the cases on the right have negative z
  // and those on the left positive z.
  camera.right = {0, 0, -1};
  camera.up = {0, 1, 0};
  camera.nearClip = 0.3f;
  const app::window::ViewFrustum view(camera, 100, 9.0f / 16);
  // Half of the 60° angle gives 10 * tan 30°, about 5.77, and the width below comes to about 3.25.
  // The cases place their spheres relative to these edges.
  const float halfHeight = 10 * std::tan(3.14159265f / 6);  // at 10 m ahead
  const float halfWidth = halfHeight * 9 / 16;
  // Ordered comparisons with NaN are false, so the way the test is phrased decides the outcome.
  // The last case fixes it: a sphere with an unknown place is drawn, not dropped.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* where;
    engine::Vector3 centre;
    float radius;
    bool kept;
  };
  // The side planes slant, so a sphere is nearer to them than its offset suggests. 1.1 below the
  // bottom edge is 1.1 * cos 30° = 0.95 from the plane, within the radius of 1, while 1.3 above
  // the top edge is 1.13 away. Sideways the factor is about 0.95, so 1.2 gives 1.14 and 0.9 gives
  // 0.86.
  const Case cases[] = {
      {"ahead", {10, 2, 0}, 1, true},
      {"behind", {-3, 2, 0}, 1, false},
      {"behind, reaching past the near plane", {-0.5f, 2, 0}, 1, true},
      {"past the far plane", {101.5f, 2, 0}, 1, false},
      {"reaching back over the far plane", {100.5f, 2, 0}, 1, true},
      {"right of the right plane", {10, 2, -(halfWidth + 1.2f)}, 1, false},
      {"touching the right plane", {10, 2, -(halfWidth + 0.9f)}, 1, true},
      {"left of the left plane", {10, 2, halfWidth + 1.2f}, 1, false},
      {"above the top plane", {10, 2 + halfHeight + 1.3f, 0}, 1, false},
      {"touching the bottom plane", {10, 2 - halfHeight - 1.1f, 0}, 1, true},
      {"round the camera, short of the near plane", {0, 2, 0}, 0.2f, false},
      {"round the camera, reaching past the near plane", {0, 2, 0}, 0.5f, true},
      {"not a number", {nan, 2, 0}, 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(view.MayShow({c.centre, c.radius}), c.kept) << c.where;
}

TEST(KeyMap, KeysStandForTheSceneButtonsByName) {
  // The lists are compared in order, so moving a name within the Escape list fails the test even
  // when the set of names stays the same. An empty list means the key stands for no button.
  struct Case {
    SDL_Keycode key;
    std::vector<std::string_view> names;
  } cases[] = {
      {SDLK_UP, {"GAS"}},         {SDLK_w, {"GAS"}},
      {SDLK_DOWN, {"BRAKE"}},     {SDLK_s, {"BRAKE"}},
      {SDLK_LEFT, {"HANDLING_LEFT"}}, {SDLK_a, {"HANDLING_LEFT"}},
      {SDLK_RIGHT, {"HANDLING_RIGHT"}}, {SDLK_d, {"HANDLING_RIGHT"}},
      {SDLK_SPACE, {}}, {SDLK_n, {"NOS"}}, {SDLK_c, {"SwitchCam"}},
      {SDLK_ESCAPE,
       {"backPopup", "noButton", "cancelButton", "ResumeGame", "PauseGame", "EnableMenu homeMenu",
        "MenuCanvas/modsSelectionMenu/EnableMenu carSelectionMenu", "MenuCanvas/colorShopMenu/EnableMenu carSelectionMenu",
        "MenuCanvas/wheelShopMenu/EnableMenu carSelectionMenu", "HUDCanvas/gameOverPanel/Panel/GoToMenu",
        "BackToMenu"}},
      {SDLK_q, {}},
  };
  for (const Case& c : cases) {
    auto names = app::window::ButtonsForKey(c.key);
    EXPECT_EQ(std::vector<std::string_view>(names.begin(), names.end()), c.names) << SDL_GetKeyName(c.key);
  }
}

TEST(PngWriter, WritesAnImageLibpngReadsBackAndLeavesNoPartialFile) {
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder.
  const fs::path dir = fs::temp_directory_path() / ("nightlane-png-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Four pixels of four bytes. The last one has alpha 40, so dropping alpha or multiplying it into
  // the colours would change the bytes read back.
  std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 40};
  app::window::WritePng(dir / "shot.png", 2, 2, rgba);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "shot.png").c_str()));
  // The format is chosen between the two read calls: the first fills in the size from the header,
  // PNG_IMAGE_SIZE then needs both to size the buffer, and the second converts into that format. A
  // row stride of 0 means tightly packed rows.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> back(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  EXPECT_EQ(back, rgba);
  EXPECT_FALSE(fs::exists(dir / "shot.png.part"));

  // WritePng reports a folder that does not exist and does not create it. In the next call 4 x 4
  // pixels need 64 bytes and only 16 are given, which must throw without leaving a file behind.
  EXPECT_THROW(app::window::WritePng(dir / "missing-folder" / "x.png", 2, 2, rgba), std::runtime_error);
  EXPECT_THROW(app::window::WritePng(dir / "short.png", 4, 4, rgba), std::runtime_error) << "fewer pixels than the size";
  EXPECT_FALSE(fs::exists(dir / "short.png"));
  fs::remove_all(dir);
}

}  // namespace
