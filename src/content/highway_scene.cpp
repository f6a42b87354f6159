#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cameras/gameplay_cam_controller.h"
#include "cameras/gameplay_ui_fold.h"
#include "content/car_models.h"
#include "content/road_model.h"
#include "content/scenes.h"
#include "content/sound_clips.h"
#include "content/ui_anchors.h"
#include "highway/race_earnings.h"
#include "highway/road_pooling.h"
#include "highway/touch_button_look.h"
#include "highway/ui_controller.h"
#include "platform/cams/camera_brain.h"
#include "platform/cams/perlin_noise.h"
#include "platform/cams/smooth_path.h"
#include "platform/cams/timeline_director.h"
#include "platform/cams/tracked_dolly.h"
#include "platform/engine/camera.h"
#include "platform/engine/light.h"
#include "platform/engine/reflection_probe.h"
#include "platform/engine/renderer.h"
#include "platform/racing/gameplay_handler.h"
#include "platform/racing/player_car_spawner.h"
#include "platform/racing/race_handler.h"
#include "platform/racing/race_sounds.h"
#include "platform/racing/traffic_spawner.h"
#include "platform/racing/touch_input.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace content {

namespace {

// What tells the day highway from the night one: scene data only, one builder.
struct HighwayLook {
  const char* title;
  engine::Color asphalt;
  engine::Color kerb;
  engine::Color barrier;
  engine::Color fader;
  float probeIntensity;
  engine::Color probeTint;
  int lightmapIndex;  // the baked lightmap the road templates sample
  engine::Color sky;  // the main camera's background colour
  // Light and air: the sun (or moon) as colour × intensity from its pitch and heading, the
  // ambient light, the sky from horizon to top, fog from fogStart to fogEnd metres.
  engine::Color sun;
  float sunPitch, sunHeading;
  engine::Color ambient;
  engine::Color skyTop, skyHorizon;
  float fogStart, fogEnd;
  RoadLook road;
  bool headLightsOn;  // the player car's low beam at the start
  // The bloom: by day its threshold sits above the sky's horizon (its brightest channel 237), or
  // the whole horizon would glow; the night's lamps are small and need more of their glow to show.
  HighwayBloom bloom;
};

constexpr HighwayLook kLooks[] = {
    {"Highway Day", {0.32f, 0.32f, 0.34f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0.6f, 0.62f, 0.65f, 1}, {1, 1, 1, 1}, 1.0f,
     {1, 0.97f, 0.9f, 1}, 0, {0.53f, 0.71f, 0.9f, 1},
     {0.9f, 0.86f, 0.78f, 1}, 50, -30, {0.42f, 0.45f, 0.5f, 1}, {0.3f, 0.5f, 0.85f, 1}, {0.72f, 0.82f, 0.93f, 1},
     200, 1000,
     {{0.93f, 0.93f, 0.9f, 1}, {0.28f, 0.28f, 0.3f, 1}, {0.3f, 0.45f, 0.22f, 1}, {0.35f, 0.35f, 0.37f, 1},
      {0.8f, 0.8f, 0.75f, 1}, {0, 0, 0, 1}, false},
     false, {0.95f, 1.5f}},
    // The night's surfaces are the day's (a little worn): the dark comes from the light.
    {"Highway Night", {0.26f, 0.26f, 0.28f, 1}, {0.7f, 0.7f, 0.65f, 1}, {0.45f, 0.47f, 0.52f, 1}, {0, 0, 0, 1}, 0.35f,
     {0.45f, 0.5f, 0.8f, 1}, 1, {0.02f, 0.03f, 0.07f, 1},
     {0.16f, 0.18f, 0.28f, 1}, 35, 40, {0.07f, 0.075f, 0.1f, 1}, {0.01f, 0.015f, 0.04f, 1}, {0.05f, 0.06f, 0.11f, 1},
     60, 500,
     {{0.75f, 0.75f, 0.7f, 1}, {0.24f, 0.24f, 0.26f, 1}, {0.22f, 0.32f, 0.18f, 1}, {0.35f, 0.36f, 0.4f, 1},
      {0.9f, 0.85f, 0.7f, 1}, {4, 3.4f, 2.4f, 1}, true},
     true, {0.9f, 6.0f}},
};

// The road: templates of one length (the pool's leapfrog is seamless only then), asphalt on the
// "Asphalt" layer, kerbs and barriers on "Road"; each template's materials are shared by its parts.
constexpr float kRoadLength = 100;
constexpr float kRoadWidth = 13.5f;
constexpr int kRoadAmountInPool = 10;

// The intro: the car drives in on the pinned gas towards the bottom camera, shot from above first.
constexpr float kIntroSeconds = 5;
constexpr float kIntroBottomCamZ = 150;
constexpr int kShotPriority = 20;

constexpr engine::Vector2 kScreen = kReferenceScreen;

// The chase camera: the point it looks at, in the car's space, and where it stands from there.
constexpr engine::Vector3 kChaseLookAhead{0, 1.0f, 5};
constexpr engine::Vector3 kChaseOffset{0, 2.6f, -13};

// The HUD, in canvas units from the screen's centre (1080x1920, y up). The car fills the middle of
// the lower half, so the touch buttons keep to the bottom corners and the edge below the car:
//   top row     MENU · pause · the highway's name · CAM
//   under it    score, then the mode's line (time left, the bomb, the oncoming bonus), then the
//               checkpoint's "+15 S"
//   middle      the near-miss banner
//   corners     lights over ◀ ▶ (left), NOS (its meter over it) over BRAKE GAS (right); the
//               distance over the speed between them
constexpr float kTopRowY = 870;
constexpr float kTouchSize = 170;
constexpr float kTouchRowY = -850;        // below the car
constexpr float kTouchUpperRowY = -655;   // beside the car's tail
constexpr float kTouchOuterX = 440, kTouchInnerX = 255;

// Traffic: four lanes across the road's 27 m, a pool of 30 cars in three body colours. The player
// starts on the right-hand inner lane.
constexpr float kLanes[] = {-10.1f, -3.4f, 3.4f, 10.1f};
constexpr float kPlayerStartLane = kLanes[2];
constexpr int kTrafficPoolSize = 30;
// Traffic in four shapes and paints: a saloon, a hatch, a van and an estate, all within the
// footprint the collisions use.
struct TrafficModel {
  engine::Color paint;
  CarShape shape;
};
constexpr TrafficModel kTrafficModels[] = {
    {{0.8f, 0.1f, 0.1f, 1}, {2.2f, 0.95f, 0.3f, 0.72f, 0.98f, 1.42f, 1.45f, 0.7f, 0.16f, 0.35f}},
    {{0.95f, 0.95f, 0.95f, 1}, {2.0f, 0.92f, 0.3f, 0.75f, 1.0f, 1.5f, 1.1f, 0.25f, 0.15f, 0.34f}},
    {{0.15f, 0.3f, 0.7f, 1}, {2.2f, 1.0f, 0.35f, 0.95f, 1.15f, 2.1f, 0.8f, 0.08f, 0.06f, 0.38f}},
    {{0.95f, 0.75f, 0.15f, 1}, {2.2f, 0.95f, 0.3f, 0.72f, 0.98f, 1.45f, 1.4f, 0.15f, 0.14f, 0.35f}},
};
constexpr engine::Vector3 kTrafficHalfExtents{1.0f, 0.75f, 2.2f};

class HighwayBuilder {
 public:
  HighwayBuilder(engine::Engine& e, const HighwayLook& look) : e_(e), look_(look) {}

  void Build() {
    engine::Engine::BuildScope scope(e_);
    auto* probe = Environment();
    auto& pooling = Road(probe);
    (void)pooling;
    auto& spawnPoint = e_.CreateObject("spawnPoint");
    spawnPoint.transform().localPosition = {kPlayerStartLane, 0, 0};
    auto& carSpawner = e_.CreateObject("PlayerCarSpawner").AddComponent<racing::PlayerCarSpawner>();
    carSpawner.spawnPoint = &spawnPoint;
    carSpawner.headLightsOn = look_.headLightsOn;
    // The chase view looks at a point ahead of the car, so the car sits in the screen's lower half
    // with the road open to the horizon above it (see Cameras).
    carSpawner.tpsAnchorOffset = kChaseLookAhead;
    auto& controller = Cameras();
    auto& gameplay = e_.CreateObject("GameplayHandler").AddComponent<racing::GameplayHandler>();
    gameplay.raceStartEvent = &GameplayCamController::onCompleteIntroGamplayCutScene;
    // After the camera rig: a crash's slowed time lasts until the orbit step of the next frame.
    engine::GameObject& raceObject = e_.CreateObject("RaceHandler");
    auto& race = raceObject.AddComponent<racing::RaceHandler>();
    auto& raceSounds = raceObject.AddComponent<racing::RaceSounds>();
    raceSounds.crashClip = clips::kCrash;
    raceSounds.nearMissClip = clips::kNearMiss;
    race.rules = racing::DefaultRaceRules();
    race.gameplayHandler = &gameplay;
    race.traffic = &Traffic();
    race.menuSceneIndex = kMainMenuScene;
    race.gameObject().AddComponent<RaceEarnings>();  // after the race: see race_earnings.h
    Hud(controller, race);
  }

 private:
  engine::ReflectionProbe* Environment() {
    auto& camera = e_.CreateObject("Main Camera");
    auto& lens = camera.AddComponent<engine::Camera>();
    lens.isMainCamera = true;
    lens.farClipPlane = 1500;
    lens.backgroundColor = look_.sky;
    camera.AddComponent<cams::CameraBrain>();
    auto& sky = e_.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>();
    sky.ambientLight = look_.ambient;
    sky.skyTop = look_.skyTop;
    sky.skyHorizon = look_.skyHorizon;
    sky.fog = true;
    sky.fogStart = look_.fogStart;
    sky.fogEnd = look_.fogEnd;
    engine::GameObject& sunObject = e_.CreateObject("Sun");
    sunObject.transform().localRotation = engine::Quaternion::Euler(look_.sunPitch, look_.sunHeading, 0);
    auto& sun = sunObject.AddComponent<engine::Light>();
    sun.type = engine::LightType::Directional;
    sun.color = look_.sun;
    AddHighwayPostProcess(e_, camera, look_.bloom);
    auto& probeObject = e_.CreateObject("reflectionProbe");
    probeObject.transform().localPosition = {0, 6, 0};
    auto& probe = probeObject.AddComponent<engine::ReflectionProbe>();
    probe.size = {60, 30, 100};
    probe.intensity = look_.probeIntensity;
    probe.tint = look_.probeTint;
    return &probe;
  }

  std::shared_ptr<engine::Material> Material(const std::string& name, engine::Color color) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->SetColor("_Color", color);
    return m;
  }

  engine::Renderer& Part(engine::GameObject& road, const char* name, const char* layer, engine::Vector3 centre,
                         engine::Vector3 extents, std::shared_ptr<engine::Material> material, float lightmapX) {
    engine::GameObject& o = e_.CreateObject(name, &road.transform());
    o.layer = engine::LayerMask::NameToLayer(layer);
    o.isStatic = true;
    auto& r = o.AddComponent<engine::Renderer>();
    r.localBounds = {centre, extents};
    r.sharedMaterials = {std::move(material)};
    r.lightmapIndex = look_.lightmapIndex;
    r.lightmapScaleOffset = {0.5f, 0.5f, lightmapX, 0};
    return r;
  }

  // A part drawn from a mesh: its bounds are the mesh's.
  engine::Renderer& MeshPart(engine::GameObject& road, const char* name, const char* layer,
                             std::shared_ptr<const engine::Mesh> mesh,
                             std::vector<std::shared_ptr<engine::Material>> materials, float lightmapX) {
    engine::Renderer& r = Part(road, name, layer, {}, {}, nullptr, lightmapX);
    r.localBounds = mesh->bounds();
    r.geometry = std::move(mesh);
    r.sharedMaterials = std::move(materials);
    return r;
  }

  // Street lamps: one post a side, staggered, so a lamp stands every half copy.
  void LampPosts(engine::GameObject& road, const std::string& base) {
    static const auto mesh = LampPostMesh(9, 3.2f);
    auto metal = Material(base + "_lampPost", look_.road.metal);
    auto lamp = Material(base + "_lamp", look_.road.lamp);
    lamp->SetColor("_EmissionColor", look_.road.lampEmission);
    const float postX = kRoadWidth + 2.3f;
    for (float side : {-1.0f, 1.0f}) {
      engine::Renderer& post =
          MeshPart(road, side < 0 ? "lampPostLeft" : "lampPostRight", "Environment", mesh, {metal, lamp}, 0.5f);
      engine::Transform& t = post.transform();
      t.localPosition = {side * postX, 0, side < 0 ? kRoadLength * 0.25f : kRoadLength * 0.75f};
      // The arm reaches +x: the left post's turns round to reach over the road too.
      if (side < 0) t.localRotation = engine::Quaternion::Euler(0, 180, 0);
      engine::GameObject& bulb = e_.CreateObject("lamp", &t);
      bulb.transform().localPosition = {2.9f, 8.5f, 0};
      auto& light = bulb.AddComponent<engine::Light>();
      light.type = engine::LightType::Point;
      light.color = {1, 0.82f, 0.6f, 1};
      light.intensity = 1.6f;
      light.range = 26;
      light.SetEnabled(look_.road.lampsLit);
    }
  }

  engine::GameObject& RoadTemplate(const char* name, float z, bool withSign) {
    static const auto surface = RoadSurfaceMesh(kRoadLength, kRoadWidth, 0.05f);
    static const auto rail = GuardRailMesh(kRoadLength);
    static const auto verge = VergeMesh(kRoadLength, kRoadWidth + 3.3f, kRoadWidth + 140);
    engine::GameObject& road = e_.CreateObject(name);
    road.transform().localPosition = {0, 0, z};
    road.isStatic = true;
    const std::string base = name;
    auto asphalt = Material(base + "_asphalt", look_.asphalt);
    auto paint = Material(base + "_paint", look_.road.marking);
    auto shoulder = Material(base + "_shoulder", look_.road.shoulder);
    auto kerb = Material(base + "_kerb", look_.kerb);
    auto barrier = Material(base + "_barrier", look_.barrier);
    const float half = kRoadLength / 2;
    MeshPart(road, "asphalt", "Asphalt", surface, {asphalt, paint, shoulder}, 0);
    Part(road, "kerbLeft", "Road", {-kRoadWidth - 1.5f, 0.1f, half}, {0.5f, 0.1f, half}, kerb, 0.5f);
    Part(road, "kerbRight", "Road", {kRoadWidth + 1.5f, 0.1f, half}, {0.5f, 0.1f, half}, kerb, 0.5f);
    MeshPart(road, "barrierLeft", "Environment", rail, {barrier}, 0.5f).transform().localPosition = {-kRoadWidth - 3, 0, 0};
    // The right rail is the left one turned round: its posts stay on the verge's side.
    engine::Renderer& right = MeshPart(road, "barrierRight", "Environment", rail, {barrier}, 0.5f);
    right.transform().localPosition = {kRoadWidth + 3, 0, kRoadLength};
    right.transform().localRotation = engine::Quaternion::Euler(0, 180, 0);
    MeshPart(road, "verge", "Environment", verge, {Material(base + "_ground", look_.road.ground)}, 0.5f);
    LampPosts(road, base);
    if (withSign) Part(road, "gantry", "Environment", {0, 6, half}, {kRoadWidth + 3, 0.5f, 0.4f}, barrier, 0.5f);
    return road;
  }

  RoadPooling& Road(engine::ReflectionProbe* probe) {
    engine::GameObject& a = RoadTemplate("RoadA", 0, false);
    engine::GameObject& b = RoadTemplate("RoadB", kRoadLength, true);
    auto& pooling = e_.CreateObject("RoadPooling").AddComponent<RoadPooling>();
    pooling.roadAmountInPool = kRoadAmountInPool;
    pooling.asphaltLayer = engine::LayerMask::GetMask({"Asphalt"});
    pooling.roadObjects = {{&a}, {&b}};
    pooling.roadWidth = kRoadWidth;
    pooling.reflectionProbe = probe;
    return pooling;
  }

  cams::VirtualCamera& Camera(const char* name, engine::Vector3 at, int priority) {
    engine::GameObject& o = e_.CreateObject(name);
    o.transform().localPosition = at;
    auto& c = o.AddComponent<cams::VirtualCamera>();
    c.SetPriority(priority);
    return c;
  }

  GameplayCamController& Cameras() {
    // Chase view: 8 m behind and 3.6 m above the car, looking 5 m ahead of it; on a 540x960
    // screen the car covers about a tenth of it, between the middle and the buttons.
    auto& tps = Camera("tpsCamera", {0, 3, -7}, 10);
    tps.followOffset = kChaseOffset;
    auto& com = Camera("comCamera", {0, 1, 0}, 10);
    com.followOffset = {0, 0, 0};
    auto& orbit = Camera("orbitCamera", {0, 3, -8}, 10);
    orbit.gameObject().AddComponent<cams::TrackedDolly>();
    auto& top = Camera("introTopCam", {0, 30, -20}, 0);
    auto& bottom = Camera("introBottomCam", {2.5f, 0.6f, kIntroBottomCamZ}, 0);
    auto& noise = bottom.gameObject().AddComponent<cams::MultiChannelPerlin>();
    noise.profile.position = {std::vector<cams::NoiseChannel>{{0.9f, 0.15f}, {2.3f, 0.05f}},
                              std::vector<cams::NoiseChannel>{{1.1f, 0.12f}, {2.9f, 0.04f}},
                              std::vector<cams::NoiseChannel>{}};
    noise.profile.rotation = {std::vector<cams::NoiseChannel>{{0.7f, 0.8f}}, std::vector<cams::NoiseChannel>{{0.5f, 0.6f}},
                              std::vector<cams::NoiseChannel>{{0.9f, 0.5f}}};
    noise.frequencyGain = 0;

    auto& path = e_.CreateObject("orbitPath").AddComponent<cams::SmoothPath>();
    path.transform().localPosition = {0, 2.5f, 0};
    path.SetLooped(true);
    constexpr float kRadius = 7;
    std::vector<engine::Vector3> ring;
    for (int i = 0; i < 8; ++i) {
      const float angle = static_cast<float>(i) * 3.14159265f / 4;
      ring.push_back({kRadius * std::sin(angle), 0, -kRadius * std::cos(angle)});
    }
    path.SetWaypoints(std::move(ring));

    auto& director = e_.CreateObject("introCutSceneDirector").AddComponent<cams::TimelineDirector>();
    director.duration = kIntroSeconds;
    director.offShotPriority = 0;
    director.shots = {{&top, 0, 2.5f, kShotPriority}, {&bottom, 2.5f, kIntroSeconds, kShotPriority}};
    director.SetMoves({{&top.gameObject(), 0, 2.5f, {0, 30, -20}, {0, 14, 60}}});

    auto& controller = e_.CreateObject("GameplayCamController").AddComponent<GameplayCamController>();
    controller.tpsCamera = &tps;
    controller.comCamera = &com;
    controller.orbitCamera = &orbit;
    controller.introTopCam = &top;
    controller.introBottomCam = &bottom;
    controller.orbitPath = &path;
    controller.introCutSceneDirector = &director;
    return controller;
  }

  engine::GameObject& Ui(const std::string& name, engine::GameObject* parent, engine::Vector2 at,
                         engine::Vector2 size) {
    engine::GameObject& o = e_.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto& rect = o.AddComponent<ui::RectTransform>();
    rect.anchoredPosition = at;
    rect.sizeDelta = size;
    return o;
  }

  // A touch button named after its type, with its label ("Label", as `tree` shows it).
  UIController& TouchButton(engine::GameObject& group, Type type, engine::Vector2 at, const char* label, int fontSize) {
    engine::GameObject& o = Ui(TypeName(type), &group, at, {kTouchSize, kTouchSize});
    o.AddComponent<ui::Image>().sprite = std::string("button_") + TypeName(type);
    auto& button = o.AddComponent<UIController>();
    button.type = type;
    o.AddComponent<TouchButtonLook>();
    auto& text = Ui("Label", &o, {0, 0}, {kTouchSize - 10, kTouchSize - 10}).AddComponent<ui::Text>();
    text.text = label;
    text.fontSize = fontSize;
    return button;
  }

  ui::Button& Button(const std::string& name, engine::GameObject& parent, engine::Vector2 at, const std::string& caption,
                     const ui::UnityAction& onClick) {
    engine::GameObject& o = Ui(name, &parent, at, {220, 90});
    o.AddComponent<ui::Image>().sprite = "button";
    auto& button = o.AddComponent<ui::Button>();
    button.onClick.AddSceneListener(onClick);
    Ui("Caption", &o, {0, 0}, {220, 90}).AddComponent<ui::Text>().text = caption;
    return button;
  }

  void Hud(GameplayCamController& controller, racing::RaceHandler& race) {
    // Laid out for a portrait phone (1080x1920 canvas units, origin at the centre).
    engine::GameObject& canvas = Ui("HUDCanvas", nullptr, {0, 0}, kScreen);
    canvas.AddComponent<ui::Canvas>();
    ScaleToScreen(canvas);
    auto& title = Ui("Title", &canvas, {90, kTopRowY}, {300, 60}).AddComponent<ui::Text>();
    title.text = look_.title;
    title.fontSize = 28;

    // The three groups are full-screen layers at local position 0 (their home); the fold slides the
    // whole layer, the buttons sit inside it at their places on screen.
    engine::GameObject& left = Ui("leftTransform", &canvas, {0, 0}, kScreen);
    engine::GameObject& right = Ui("rightTransform", &canvas, {0, 0}, kScreen);
    engine::GameObject& bottom = Ui("bottomTransform", &canvas, {0, 0}, kScreen);
    auto& steerLeft = TouchButton(left, Type::HANDLING_LEFT, {-kTouchOuterX, kTouchRowY}, "\u25C0", 64);
    auto& steerRight = TouchButton(left, Type::HANDLING_RIGHT, {-kTouchInnerX, kTouchRowY}, "\u25B6", 64);
    auto& brake = TouchButton(right, Type::BRAKE, {kTouchInnerX, kTouchRowY}, "BRAKE", 36);
    auto& gas = TouchButton(right, Type::GAS, {kTouchOuterX, kTouchRowY}, "GAS", 44);
    auto& nos = TouchButton(bottom, Type::NOS, {kTouchOuterX, kTouchUpperRowY}, "NOS", 44);
    auto& headlight = TouchButton(bottom, Type::HEADLIGHT, {-kTouchOuterX, kTouchUpperRowY}, "LIGHTS", 32);

    auto& input = canvas.AddComponent<racing::TouchInput>();
    input.gasButton = &gas;
    input.brakeButton = &brake;
    input.leftButton = &steerLeft;
    input.rightButton = &steerRight;
    input.nosButton = &nos;
    input.headlightButton = &headlight;

    Button("SwitchCam", canvas, {400, kTopRowY}, "CAM", ui::UnityAction::Bind<&GameplayCamController::SwitchCam>(&controller));
    // Leaving mid-run ends the run: it still counts, pays and records its best.
    Button("BackToMenu", canvas, {-400, kTopRowY}, "MENU", ui::UnityAction::Bind<&racing::RaceHandler::GoToMenu>(&race));
    race.nosButton = &nos.gameObject();
    auto& meter = Ui("nitrousMeter", &bottom, {kTouchOuterX, kTouchUpperRowY + kTouchSize / 2 + 25}, {kTouchSize, 20}).AddComponent<ui::Slider>();
    meter.SetValue(1);
    race.nitrousMeter = &meter;

    RaceUi(canvas, race);

    // The bars sit where their local position puts them: the fold slides it.
    engine::GameObject& barTop = Ui("cinematicTop", &canvas, {0, 0}, {kScreen.x, 120});
    barTop.transform().localPosition = {0, 900, 0};
    barTop.AddComponent<ui::Image>().color = engine::Color::Black();
    engine::GameObject& barBottom = Ui("cinematicBottom", &canvas, {0, 0}, {kScreen.x, 120});
    barBottom.transform().localPosition = {0, -900, 0};
    barBottom.AddComponent<ui::Image>().color = engine::Color::Black();

    engine::GameObject& faderCanvas = Ui("screenFaderParent", nullptr, {0, 0}, kScreen);
    auto& faderParent = faderCanvas.AddComponent<ui::Canvas>();
    ScaleToScreen(faderCanvas);
    faderParent.sortingOrder = 100;
    auto& fader = Ui("screenFader", &faderCanvas, {0, 0}, kScreen).AddComponent<ui::Image>();
    fader.color = look_.fader;

    auto& fold = canvas.AddComponent<GameplayUIFold>();
    fold.leftTransform = left.GetComponent<ui::RectTransform>();
    fold.rightTransform = right.GetComponent<ui::RectTransform>();
    fold.bottomTransform = bottom.GetComponent<ui::RectTransform>();
    fold.cinematicTop = barTop.GetComponent<ui::RectTransform>();
    fold.cinematicBottom = barBottom.GetComponent<ui::RectTransform>();
    fold.screenFader = &fader;
    fold.screenFaderParent = &faderParent;
  }

  racing::TrafficSpawner& Traffic() {
    engine::GameObject& templates = e_.CreateObject("trafficTemplates");
    auto& spawner = e_.CreateObject("Traffic").AddComponent<racing::TrafficSpawner>();
    int i = 0;
    for (const TrafficModel& model : kTrafficModels) {
      engine::GameObject& car = e_.CreateObject("TrafficCar" + std::to_string(++i), &templates.transform());
      auto& body = car.AddComponent<engine::Renderer>();
      DressTrafficCar(body, "traffic_" + std::to_string(i), model.shape, model.paint);
      // Indicators at the rear corners (each copy gets materials of its own from the spawner).
      for (const auto& [name, x] : {std::pair{"indicatorLeft", -1.0f}, std::pair{"indicatorRight", 1.0f}}) {
        engine::GameObject& lamp = e_.CreateObject(name, &car.transform());
        lamp.transform().localPosition = {x * (model.shape.halfWidth - 0.2f), model.shape.belt - 0.07f, -model.shape.halfLength - 0.01f};
        auto& glass = lamp.AddComponent<engine::Renderer>();
        glass.localBounds = {{0, 0, 0}, {0.12f, 0.08f, 0.04f}};
        engine::Material& amber = glass.MakeMaterial(std::string("traffic_indicator_") + name);
        amber.SetColor("_Color", {0.7f, 0.4f, 0.05f, 1});
        amber.SetColor("_EmissionColor", engine::Color::Black());
        amber.EnableKeyword("_EMISSION");
      }
      spawner.trafficTemplates.push_back(&car);
    }
    templates.SetActive(false);
    spawner.poolSize = kTrafficPoolSize;
    spawner.lanes.assign(std::begin(kLanes), std::end(kLanes));
    spawner.carHalfExtents = kTrafficHalfExtents;
    spawner.rules = racing::DefaultRaceRules().traffic;
    return spawner;
  }

  ui::Text& Label(const std::string& name, engine::GameObject& parent, engine::Vector2 at, const std::string& text,
                  int size = 36) {
    auto& label = Ui(name, &parent, at, {600, 90}).AddComponent<ui::Text>();
    label.text = text;
    label.fontSize = size;
    return label;
  }

  void Resize(engine::Component& c, engine::Vector2 size) { c.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = size; }

  // A pop-up of the race: `name` is a backdrop over the whole canvas that dims the road and takes
  // every touch, `box` the opaque panel on it that holds the pop-up's texts and buttons.
  struct PopUpParts {
    engine::GameObject& name;
    engine::GameObject& box;
  };
  PopUpParts PopUp(const std::string& name, engine::GameObject& canvas, engine::Vector2 size) {
    engine::GameObject& backdrop = Stretch(Ui(name, &canvas, {0, 0}, kScreen));
    backdrop.AddComponent<ui::Image>().sprite = "popup_backdrop";
    engine::GameObject& box = Ui("Panel", &backdrop, {0, 0}, size);
    box.AddComponent<ui::Image>().sprite = "popup_panel";
    return {backdrop, box};
  }

  void RaceUi(engine::GameObject& canvas, racing::RaceHandler& race) {
    using racing::RaceHandler;
    race.scoreText = &Label("scoreText", canvas, {0, 750}, "SCORE 0", 52);
    race.speedText = &Label("speedText", canvas, {0, kTouchRowY}, "0 KM/H", 44);
    Resize(*race.speedText, {320, 80});
    race.distanceText = &Label("distanceText", canvas, {0, kTouchRowY + 70}, "0.0 KM", 36);
    Resize(*race.distanceText, {320, 60});
    // The mode's own line (one of them shows, by mode) and the checkpoint's message.
    race.timeLeftText = &Label("timeLeftText", canvas, {0, 670}, "TIME 60", 40);
    race.bombText = &Label("bombText", canvas, {0, 670}, "BOMB ARMS AT 50 KM/H", 40);
    race.twoWayBonusText = &Label("twoWayBonusText", canvas, {0, 670}, "ONCOMING +0", 40);
    race.checkpointText = &Label("checkpointText", canvas, {0, 590}, "+15 S", 48);
    race.nearMissText = &Label("nearMissText", canvas, {0, 300}, "NEAR MISS", 52);
    Resize(*race.nearMissText, {900, 90});
    race.pauseButton = &Button("PauseGame", canvas, {-170, kTopRowY}, "II", ui::UnityAction::Bind<&RaceHandler::PauseGame>(&race))
                            .gameObject();
    Resize(*race.pauseButton->GetComponent<ui::Button>(), {120, 90});

    auto [pause, pauseBox] = PopUp("pausePanel", canvas, {800, 560});
    Label("Title", pauseBox, {0, 180}, "PAUSED", 56);
    Button("ResumeGame", pauseBox, {0, 30}, "RESUME", ui::UnityAction::Bind<&RaceHandler::ResumeGame>(&race));
    Button("GoToMenu", pauseBox, {0, -120}, "MENU", ui::UnityAction::Bind<&RaceHandler::GoToMenu>(&race));
    race.pausePanel = &pause;

    auto [over, overBox] = PopUp("gameOverPanel", canvas, {900, 820});
    Label("Title", overBox, {0, 320}, "GAME OVER", 60);
    race.gameOverScoreText = &Label("gameOverScoreText", overBox, {0, 170}, "SCORE\n0", 44);
    Resize(*race.gameOverScoreText, {600, 130});
    race.gameOverBestScoreText = &Label("gameOverBestScoreText", overBox, {0, 20}, "BEST SCORE\n0", 40);
    Resize(*race.gameOverBestScoreText, {600, 120});
    race.newBestText = &Label("newBestText", overBox, {0, -90}, "NEW BEST", 48);
    race.gameOverEarningsText = &Label("gameOverEarningsText", overBox, {0, -180}, "+0 COINS", 44);
    Button("RestartGame", overBox, {-160, -300}, "RESTART", ui::UnityAction::Bind<&RaceHandler::RestartGame>(&race));
    Button("GoToMenu", overBox, {160, -300}, "MENU", ui::UnityAction::Bind<&RaceHandler::GoToMenu>(&race));
    race.gameOverPanel = &over;
  }

  engine::Engine& e_;
  const HighwayLook& look_;
};

}  // namespace

// Build indices 2 (variant 0, day) and 3 (variant 1, night).
void BuildHighwayScene(engine::Engine& e, int variant) {
  const int count = static_cast<int>(std::size(kLooks));
  HighwayBuilder(e, kLooks[variant >= 0 && variant < count ? variant : 0]).Build();
}

}  // namespace content
