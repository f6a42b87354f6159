// The window's GPU parts in an OpenGL ES 3.0 context that SDL makes off screen (the "offscreen"
// video driver on an EGL pbuffer), so they run without an X server: the sharpen, bloom and motion
// blur passes against their CPU references, the depth buffer and culling of the world pass with the object-id pass that
// measures it, and the glyph atlas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "app/window/frame_scene.h"
#include "app/window/glyph_atlas.h"
#include "app/window/gpu_meshes.h"
#include "app/window/gpu_post.h"
#include "app/window/object_id_pass.h"
#include "app/window/render_target.h"
#include "app/window/sdl_window.h"
#include "app/window/sprite_batch.h"
#include "app/window/text_renderer.h"
#include "app/window/world_pass.h"
#include "content/default_settings.h"
#include "graphics/bloom.h"
#include "graphics/bloom_renderer.h"
#include "graphics/bloom_shader.h"
#include "graphics/motion_blur.h"
#include "graphics/motion_blur_renderer.h"
#include "graphics/sharpen.h"
#include "graphics/sharpen_renderer.h"
#include "graphics/sharpen_shader.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/renderer.h"
#include "platform/post/post_process_stack.h"
#include "platform/post/profile.h"
#include "platform/post/volume.h"

// This program makes GL contexts in its own process. Mesa's driver keeps allocations it never frees
// after its context is gone, which LeakSanitizer reports from the unloaded driver, with no frame
// of ours to suppress by name; the window host's runs (other processes) still check their leaks.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

using app::window::RenderTarget;

class GpuTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    try {
      window_ = new app::window::SdlWindow({64, 64, "gpu test", false, true});
    } catch (const std::exception& error) {
      skipReason_ = new std::string(error.what());
    }
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    if (!window_) GTEST_SKIP() << "no GL ES 3.0 context off screen: " << *skipReason_;
  }

  // world holds image, as the world pass leaves a frame there; output is the same size, for the post.
  static void PrepareFrame(const post::Image& image, RenderTarget& world, RenderTarget& output) {
    world.Resize(image.width, image.height, false);
    output.Resize(image.width, image.height, false);
    Upload(image, world);
  }
  // Puts image into target's texture, as the world pass leaves a frame there: GL's rows bottom
  // first, so the CPU image's top row goes last.
  static void Upload(const post::Image& image, const RenderTarget& target) {
    glBindTexture(GL_TEXTURE_2D, target.texture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    Flipped(image.pixels, image.width, image.height).data());
  }
  // target's pixels in the CPU image's order (top row first).
  static std::vector<std::uint8_t> Read(const RenderTarget& target) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(target.width()) * target.height() * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return Flipped(pixels, target.width(), target.height());
  }
  static std::vector<std::uint8_t> Flipped(const std::vector<std::uint8_t>& pixels, int width, int height) {
    std::vector<std::uint8_t> flipped(pixels.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)), row,
                  flipped.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)));
    return flipped;
  }

  static inline app::window::SdlWindow* window_ = nullptr;
  static inline std::string* skipReason_ = nullptr;
};

// A stack with the bloom and the motion blur registered and one global volume whose profile a
// test fills.
struct PostScene {
  engine::Engine e{content::DefaultSettings()};
  post::PostProcessStack& stack = e.Extension<post::PostProcessStack>();
  std::shared_ptr<post::PostProcessProfile> profile = std::make_shared<post::PostProcessProfile>();
  PostScene() {
    RegisterMotionBlur(stack);
    RegisterBloom(stack);
    e.CreateObject("volume").AddComponent<post::PostProcessVolume>().sharedProfile = profile;
  }
};

// An image with hard edges, gradients and noise: every branch of the kernel sees saturation.
post::Image TestImage(int width, int height) {
  post::Image image(width, height);
  std::mt19937 random(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = image.At(x, y);
      const bool block = ((x / 9) + (y / 7)) % 2 == 0;
      p[0] = block ? 250 : 5;
      p[1] = static_cast<std::uint8_t>((x * 255) / std::max(width - 1, 1));
      p[2] = static_cast<std::uint8_t>(random() & 0xff);
      p[3] = 255;
    }
  return image;
}

// The worst difference per channel between the GPU's frame and the CPU's, reporting the first
// pixel beyond tolerance.
int WorstDifference(const post::Image& cpu, const std::vector<std::uint8_t>& gpu, int tolerance) {
  int worst = 0;
  for (std::size_t i = 0; i < cpu.pixels.size(); ++i) {
    const int difference = std::abs(cpu.pixels[i] - gpu[i]);
    if (difference > tolerance && worst <= tolerance)
      ADD_FAILURE() << "first difference at x " << (i / 4) % static_cast<std::size_t>(cpu.width) << ", y "
                    << i / 4 / static_cast<std::size_t>(cpu.width) << ", channel " << i % 4 << ": CPU "
                    << int(cpu.pixels[i]) << ", GPU " << int(gpu[i]);
    worst = std::max(worst, difference);
  }
  return worst;
}

TEST_F(GpuTest, TheGpuSharpenMatchesTheCpuPassWithinOnePerChannel) {
  // Large enough that the editor's largest _Size (0.0008) reaches past the neighbouring pixel on
  // both axes, so the whole-pixel and the bilinear taps are both exercised.
  constexpr int kWidth = 1700, kHeight = 1300;
  const post::Image source = TestImage(kWidth, kHeight);
  RenderTarget world, output;
  PrepareFrame(source, world, output);

  struct Case {
    float size, intensity;
  } cases[] = {{0.00005f, 0.5f}, {0.0001f, 2}, {0.0003f, 4}, {0.0006f, 1}, {0.0008f, 3}};
  engine::Engine e(content::DefaultSettings());
  auto& stack = e.Extension<post::PostProcessStack>();
  RegisterSharpen(stack);
  auto profile = std::make_shared<post::PostProcessProfile>();
  Sharpen& sharpen = profile->AddSettings<Sharpen>();
  auto& volume = e.CreateObject("volume").AddComponent<post::PostProcessVolume>();
  volume.sharedProfile = profile;
  e.Tick(0.016f);
  app::window::GpuPost gpu;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << ", intensity " << c.intensity);
    sharpen.size.Override(c.size);
    sharpen.intensity.Override(c.intensity);
    gpu.Apply(stack, world, output.framebuffer(), kWidth, kHeight);
    ASSERT_EQ(stack.LastRun().size(), 1u);
    const std::vector<std::uint8_t> gpuPixels = Read(output);
    post::Image cpu(kWidth, kHeight);
    const Sharpen* blended = stack.Blended<Sharpen>();
    ASSERT_EQ(blended->size.value, c.size);
    SharpenRows(blended->size.value, blended->intensity.value, source, cpu, 0, kHeight);
    EXPECT_LE(WorstDifference(cpu, gpuPixels, 1), 1);
    EXPECT_NE(cpu.pixels, source.pixels) << "the case sharpens something";
  }
}

TEST_F(GpuTest, WithNoEffectEnabledTheFrameComesThroughUnchanged) {
  constexpr int kWidth = 40, kHeight = 30;
  const post::Image source = TestImage(kWidth, kHeight);
  RenderTarget world, output;
  PrepareFrame(source, world, output);
  engine::Engine e(content::DefaultSettings());
  auto& stack = e.Extension<post::PostProcessStack>();
  RegisterSharpen(stack);
  EXPECT_FALSE(stack.WillRun());
  app::window::GpuPost gpu;
  gpu.Apply(stack, world, output.framebuffer(), kWidth, kHeight);
  EXPECT_TRUE(stack.LastRun().empty());
  EXPECT_EQ(Read(output), source.pixels);
}

// An effect without a GPU version of every pass (here the bloom with its GLSL taken away) passes
// the frame through at its full size: running its copies alone left its quarter-size
// intermediate as the frame.
TEST_F(GpuTest, AnEffectWithoutAGpuVersionLeavesTheFrameAsItIs) {
  constexpr int kWidth = 64, kHeight = 48;
  const post::Image source = TestImage(kWidth, kHeight);
  RenderTarget world, output;
  PrepareFrame(source, world, output);
  PostScene scene;
  scene.profile->AddSettings<Bloom>();
  post::Shader cpuOnly = BloomShader();
  cpuOnly.gpuPasses.clear();
  scene.stack.shaders().Add(cpuOnly);
  scene.e.Tick(0.016f);
  app::window::GpuPost gpu;
  gpu.Apply(scene.stack, world, output.framebuffer(), kWidth, kHeight);
  ASSERT_EQ(scene.stack.LastRun().size(), 1u) << "the bloom ran";
  EXPECT_EQ(Read(output), source.pixels);
}

// Lamps on a night road: dark noise with a few full-white and brake-red blobs, one at the edge.
post::Image NightImage(int width, int height) {
  post::Image image(width, height);
  std::mt19937 random(11);
  for (std::size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random() % 60);
  auto lamp = [&](int cx, int cy, int r, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    for (int y = std::max(cy - r, 0); y <= std::min(cy + r, height - 1); ++y)
      for (int x = std::max(cx - r, 0); x <= std::min(cx + r, width - 1); ++x) {
        std::uint8_t* p = image.At(x, y);
        p[0] = red, p[1] = green, p[2] = blue;
      }
  };
  lamp(width / 3, height / 2, 3, 255, 255, 255);
  lamp(2 * width / 3, height / 2 + 5, 2, 255, 20, 10);
  lamp(width - 1, 4, 2, 250, 240, 235);
  lamp(width / 2, height - 2, 1, 255, 255, 255);
  return image;
}

// The GPU twins of the bloom and motion-blur passes give the CPU references' bytes (tolerance 0:
// both work in the same integers), on frames whose sides are not multiples of the bloom's 4×4
// blocks, so the bottom and right blocks are partial and the rows' direction matters. At 263 × 258
// some of the glow's bilinear taps round to a whole next pixel (weight 256 of 256), in both axes.
TEST_F(GpuTest, TheGpuBloomAndMotionBlurGiveTheCpuPassesBytes) {
  for (const auto& [width, height] : {std::pair{203, 157}, std::pair{263, 258}}) {
    SCOPED_TRACE(testing::Message() << "frame " << width << "x" << height);
    const post::Image source = NightImage(width, height);
    RenderTarget world, output;
    PrepareFrame(source, world, output);
    PostScene scene;
    Bloom& bloom = scene.profile->AddSettings<Bloom>();
    MotionBlur& blur = scene.profile->AddSettings<MotionBlur>();
    struct Case {
      bool bloom, blur;
      float threshold, intensity, radius, speed, samples;
    } cases[] = {
        {true, false, 0.9f, 1.5f, 0.012f, 0, 8},   // the defaults
        {true, false, 0.5f, 8.0f, 0.05f, 0, 8},    // wide and strong, over the noise too
        {true, false, 0.0f, 0.3f, 0.002f, 0, 8},   // everything glows a little
        {false, true, 0.9f, 1.5f, 0.012f, 50, 8},  // 180 km/h
        {false, true, 0.9f, 1.5f, 0.012f, 120, 32},
        {false, true, 0.9f, 1.5f, 0.012f, 7, 3},
        {true, true, 0.8f, 2.0f, 0.02f, 90, 8},  // both: the streaks, then their glow
    };
    app::window::GpuPost gpu;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "bloom " << c.bloom << " " << c.threshold << "/" << c.intensity << "/"
                                      << c.radius << ", blur " << c.blur << " " << c.speed << "/" << c.samples);
      bloom.enabled.Override(c.bloom);
      bloom.threshold.Override(c.threshold);
      bloom.intensity.Override(c.intensity);
      bloom.radius.Override(c.radius);
      blur.enabled.Override(c.blur);
      blur.cameraSpeed.Override(c.speed);
      blur.sampleCount.Override(c.samples);
      scene.e.Tick(0.016f);
      gpu.Apply(scene.stack, world, output.framebuffer(), width, height);
      ASSERT_EQ(scene.stack.LastRun().size(), (c.bloom ? 1u : 0u) + (c.blur ? 1u : 0u));
      const std::vector<std::uint8_t> gpuPixels = Read(output);
      post::Image cpu;
      scene.stack.Render(source, cpu);
      ASSERT_EQ(cpu.width, width);
      EXPECT_EQ(WorstDifference(cpu, gpuPixels, 0), 0);
      EXPECT_NE(cpu.pixels, source.pixels) << "the case changes the frame";
    }
  }
}

// What a player sees: with bloom on, a lamp's light spreads onto the dark road round it and the
// far road stays as it was; motion blur at speed smears a lamp near the edge outwards.
TEST_F(GpuTest, OnTheGpuALampGlowsWithBloomAndStreaksWithMotionBlur) {
  constexpr int kWidth = 120, kHeight = 200;
  post::Image source(kWidth, kHeight);
  for (std::size_t i = 0; i < source.pixels.size(); ++i) source.pixels[i] = i % 4 == 3 ? 255 : 20;
  for (int y = 28; y < 32; ++y)
    for (int x = 98; x < 102; ++x) std::fill_n(source.At(x, y), 3, 255);  // a lamp up to the right
  RenderTarget world, output;
  PrepareFrame(source, world, output);
  PostScene scene;
  Bloom& bloom = scene.profile->AddSettings<Bloom>();
  MotionBlur& blur = scene.profile->AddSettings<MotionBlur>();
  app::window::GpuPost gpu;
  auto frame = [&](bool bloomOn, bool blurOn) {
    bloom.enabled.Override(bloomOn);
    blur.enabled.Override(blurOn);
    blur.cameraSpeed.Override(60);
    scene.e.Tick(0.016f);
    gpu.Apply(scene.stack, world, output.framebuffer(), kWidth, kHeight);
    post::Image image(kWidth, kHeight);
    image.pixels = Read(output);
    return image;
  };
  const post::Image glow = frame(true, false);
  EXPECT_GT(glow.At(96, 30)[0], 40) << "beside the lamp, 2 px out";
  EXPECT_GT(glow.At(100, 26)[1], 40) << "above it";
  EXPECT_EQ(glow.At(20, 150)[0], 20) << "the far road is untouched";
  EXPECT_EQ(glow.At(100, 30)[0], 255);
  const post::Image streak = frame(false, true);
  EXPECT_LT(streak.At(98, 28)[0], 255) << "the lamp is smeared";
  EXPECT_GT(streak.At(103, 27)[0], 20) << "outwards, away from the middle";
  EXPECT_EQ(streak.At(95, 33)[0], 20) << "not towards the middle";
  EXPECT_EQ(streak.At(60, 100)[0], 20) << "the middle stays sharp";
}

// A camera at the origin looking down +z at a small red box 5 m ahead in front of a wide blue
// wall 20 m ahead, the wall made first: the depth buffer, not the order, decides what shows.
struct BoxesAhead {
  engine::Engine e;
  engine::GameObject* wall;
  engine::GameObject* box;
  BoxesAhead() {
    engine::GameObject& camera = e.CreateObject("Main Camera");
    auto& lens = camera.AddComponent<engine::Camera>();
    lens.isMainCamera = true;
    lens.nearClipPlane = 0.1f;
    wall = &Box("wall", {0, 0, 20}, {30, 30, 0.5f}, {0, 0, 1, 1});
    box = &Box("box", {0, 0, 5}, {0.5f, 0.5f, 0.5f}, {1, 0, 0, 1});
    e.Tick(0.016f);
  }
  engine::GameObject& Box(const char* name, engine::Vector3 at, engine::Vector3 extents, engine::Color colour) {
    engine::GameObject& o = e.CreateObject(name);
    o.transform().localPosition = at;
    auto& r = o.AddComponent<engine::Renderer>();
    r.localBounds = {{0, 0, 0}, extents};
    r.MakeMaterial(name).SetColor("_Color", colour);
    return o;
  }
};

// The world pass's frame of an engine's world in a size × size target with depth.
struct WorldFrame {
  app::window::FrameScene scene;
  app::window::GpuMeshes meshes;
  app::window::WorldPass pass;
  RenderTarget target;
  // Read is GpuTest's: the frame's pixels, top row first.
  template <class Read>
  std::vector<std::uint8_t> Draw(const engine::Engine& e, int size, Read read) {
    app::window::CollectFrameScene(e, nullptr, scene);
    target.Resize(size, size, true);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    pass.Draw(scene, meshes, size, size);
    return read(target);
  }
};

TEST_F(GpuTest, TheDepthBufferDecidesWhatIsSeenAndTheIdPassMeasuresIt) {
  constexpr int kSize = 64;
  BoxesAhead world;
  WorldFrame frame;
  const std::vector<std::uint8_t> pixels = frame.Draw(world.e, kSize, &Read);
  app::window::FrameScene& scene = frame.scene;
  app::window::GpuMeshes& meshes = frame.meshes;
  app::window::WorldPass& pass = frame.pass;
  const std::uint8_t* centre = &pixels[(static_cast<std::size_t>(kSize / 2) * kSize + kSize / 2) * 4];
  EXPECT_GT(centre[0], 100) << "the near red box in the middle";
  EXPECT_LT(centre[2], 60);
  const std::uint8_t* corner = &pixels[(4 * kSize + 4) * 4];
  EXPECT_GT(corner[2], 100) << "the blue wall around it";

  app::window::ObjectIdPass ids;
  // 1 m at 5 m with a 60° field of view: (1 / (2 × 5 × tan 30°))² of the square frame.
  const double expected = std::pow(1 / (2 * 5 * std::tan(3.14159265 / 6)), 2);
  EXPECT_NEAR(ids.VisibleFraction(scene, *world.box, pass, meshes, kSize, kSize), expected, 0.02);
  EXPECT_NEAR(ids.VisibleFraction(scene, *world.wall, pass, meshes, kSize, kSize), 1 - expected, 0.02);

  world.box->transform().localPosition = {0, 0, 25};  // behind the wall now
  app::window::CollectFrameScene(world.e, nullptr, scene);
  EXPECT_EQ(ids.VisibleFraction(scene, *world.box, pass, meshes, kSize, kSize), 0);
}

// The camera at the origin looks along +z with a 60° field in a square frame: 5 m ahead the view's
// edge lies 5 × tan 30° ≈ 2.89 m to the side; the box is 1 m wide, the wall 20 m ahead.
TEST_F(GpuTest, AnItemOutsideTheViewIsNotDrawnAndTheFrameIsThatOfAWorldWithoutIt) {
  constexpr int kSize = 48;
  auto render = [&](BoxesAhead& world, int* drawn) {
    WorldFrame frame;
    std::vector<std::uint8_t> pixels = frame.Draw(world.e, kSize, &Read);
    if (drawn) *drawn = frame.pass.drawnItems();
    return pixels;
  };
  struct Case {
    const char* where;
    engine::Vector3 at;
    bool drawn;
  };
  const Case cases[] = {
      {"straight ahead", {0, 0, 5}, true},
      {"behind the camera", {0, 0, -5}, false},
      {"past the left edge", {-3.9f, 0, 5}, false},
      {"across the left edge", {-3.1f, 0, 5}, true},
      {"above the top edge", {0, 3.9f, 5}, false},
      {"beyond the far plane", {0, 0, 1200}, false},
  };
  BoxesAhead empty;
  empty.box->SetActive(false);
  const std::vector<std::uint8_t> bare = render(empty, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    BoxesAhead world;
    world.box->transform().localPosition = c.at;
    int drawn = 0;
    const std::vector<std::uint8_t> frame = render(world, &drawn);
    EXPECT_EQ(drawn, c.drawn ? 2 : 1) << "the wall and, when it may show, the box";
    if (c.drawn) {
      EXPECT_NE(frame, bare) << "part of the box shows";
    } else {
      EXPECT_EQ(frame, bare) << "nothing of the box could show";
    }
  }
}

// One quad 5 m ahead, wound so its outward normal faces the camera or faces away.
TEST_F(GpuTest, AFaceTowardsTheCameraIsDrawnAndOneTurnedAwayIsCulled) {
  constexpr int kSize = 32;
  for (bool towards : {true, false}) {
    BoxesAhead world;
    world.wall->SetActive(false);
    auto& r = *world.box->GetComponent<engine::Renderer>();
    const engine::Vector3 a{-1, -1, 0}, b{1, -1, 0}, c{1, 1, 0}, d{-1, 1, 0};
    // a b c d is counter-clockwise seen from -z (the camera's side) by the right-hand rule.
    r.geometry = (towards ? engine::MeshBuilder("quad").Quad(d, c, b, a, 0) : engine::MeshBuilder("quad").Quad(a, b, c, d, 0)).Build();
    ASSERT_LT(r.geometry->vertices[0].normal.z * (towards ? 1 : -1), 0) << "the normal points at the camera";
    app::window::FrameScene scene;
    app::window::CollectFrameScene(world.e, nullptr, scene);
    app::window::GpuMeshes meshes;
    app::window::WorldPass pass;
    app::window::ObjectIdPass ids;
    const double seen = ids.VisibleFraction(scene, *world.box, pass, meshes, kSize, kSize);
    if (towards) {
      EXPECT_GT(seen, 0.05);
    } else {
      EXPECT_EQ(seen, 0);
    }
  }
}

TEST_F(GpuTest, ALabelThatChangesReusesTheGlyphsAlreadyInTheAtlas) {
  app::window::GlyphAtlas atlas(content::DefaultSettings().GetString("fontDir"));
  app::window::TextRenderer text(atlas);
  app::window::SpriteBatch batch;
  batch.Begin(540, 960);
  text.Draw("SCORE 1234", {0, 0, 540, 100}, 40, {255, 255, 255, 255}, batch);
  const std::size_t glyphs = atlas.glyphCount();
  EXPECT_EQ(glyphs, 10u) << "S C O R E, a space and four digits";
  text.Draw("SCORE 4321", {0, 0, 540, 100}, 40, {255, 255, 255, 255}, batch);
  text.Draw("<b>SCORE</b> 1234", {0, 0, 540, 100}, 40, {255, 255, 255, 255}, batch);
  EXPECT_EQ(atlas.glyphCount(), glyphs + 5) << "only the bold letters are new";
  batch.End(atlas.texture());
}

}  // namespace
