#include <cctype>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "cameras/main_menu_cam_controller.h"
#include "content/scenes.h"
#include "content/ui_anchors.h"
#include "graphics/graphics_level.h"
#include "graphics/image_effects.h"
#include "graphics/image_effects_ssao.h"
#include "graphics/resolution_changer.h"
#include "graphics/sharpen.h"
#include "menu/coin_balance_label.h"
#include "menu/controller_option.h"
#include "menu/customisation_shop.h"
#include "menu/garage_car_info.h"
#include "menu/main_menu_handler.h"
#include "menu/modification_upgrade.h"
#include "menu/ui_window_fade_handler.h"
#include "monetisation/button_press_controller.h"
#include "platform/cams/camera_brain.h"
#include "platform/cams/smooth_path.h"
#include "platform/cams/timeline_director.h"
#include "platform/cams/tracked_dolly.h"
#include "platform/cams/virtual_camera.h"
#include "platform/engine/camera.h"
#include "platform/engine/light.h"
#include "platform/engine/renderer.h"
#include "platform/post/ambient_occlusion.h"
#include "platform/post/profile.h"
#include "platform/post/volume.h"
#include "platform/racing/customisation_catalogue.h"
#include "platform/racing/mod_handler.h"
#include "platform/ui/button.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/fps_counter.h"
#include "platform/ui/widgets.h"
#include "settings/auto_configuration.h"
#include "settings/sound_settings.h"

namespace content {

namespace {

constexpr engine::Vector2 kScreen = kReferenceScreen;
// The column of menu buttons and the column of game modes on the home panel.
constexpr float kColumnX = 210;
constexpr float kFirstRowY = -260, kRowStep = 130;
constexpr engine::Color kChosenColour{1.0f, 0.75f, 0.1f, 1};   // the highlighted choice
constexpr engine::Color kOtherColour{1, 1, 1, 1};
constexpr engine::Color kEffectOffColour{0.45f, 0.45f, 0.45f, 1};
constexpr engine::Color kFpsColour{0.6f, 1.0f, 0.4f, 1};
// The game modes by index, as the home panel's buttons and the scores panel name them.
constexpr const char* kModeCaptions[] = {"ONE WAY", "TWO WAY", "TIME ATTACK", "BOMB"};

// Builds the menu's widgets under one parent. Buttons are named after the operation they call
// (with its argument); objects a component field refers to are named after the field.
class MenuBuilder {
 public:
  explicit MenuBuilder(engine::Engine& e) : e_(e) {}

  engine::GameObject& Ui(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                         engine::Vector2 size, bool active = true) {
    engine::GameObject& o = e_.CreateObject(name, parent ? &parent->transform() : nullptr);
    auto& rect = o.AddComponent<ui::RectTransform>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    o.SetActive(active);
    return o;
  }

  ui::Text& Label(const std::string& name, engine::GameObject* parent, engine::Vector2 position, std::string text,
                  int fontSize = 32) {
    auto& label = Ui(name, parent, position, {520, 80}).AddComponent<ui::Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    return label;
  }

  ui::Button& Button(const std::string& name, engine::GameObject* parent, engine::Vector2 position,
                     const std::string& caption, std::function<void()> onClick) {
    engine::GameObject& o = Ui(name, parent, position, {320, 96});
    o.AddComponent<ui::Image>().sprite = "button";
    auto& button = o.AddComponent<ui::Button>();
    if (onClick) button.onClick.AddSceneListener(ui::UnityAction::From(std::move(onClick)));
    // The caption spans its button, however the button is sized later: wider, it would take the
    // taps meant for the button beside it.
    if (!caption.empty()) Stretch(Label("Caption", &o, {0, 0}, caption, 30).gameObject());
    return button;
  }

  engine::GameObject& Panel(const std::string& name, engine::GameObject& canvas, bool active) {
    engine::GameObject& panel = Stretch(Ui(name, &canvas, {0, 0}, kScreen, active));
    panel.AddComponent<ui::Image>().sprite = name + "_background";
    return panel;
  }

  // The BACK button in a panel's top-left corner.
  ui::Button& Back(const std::string& name, engine::GameObject& panel, std::function<void()> onClick) {
    ui::Button& back = Button(name, &panel, {190, -90}, "BACK", std::move(onClick));
    Pin(back.gameObject(), kTopLeft);
    return back;
  }

  // A balance label in a panel's top-right corner, a coin before the figure.
  ui::Text& Balance(const std::string& name, engine::GameObject& panel) {
    ui::Text& label = Label(name, &panel, {-200, -90}, "0", 40);
    Pin(label.gameObject(), kTopRight);
    label.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {360, 80};
    Ui("CoinIcon", &label.gameObject(), {-165, 0}, {44, 44}).AddComponent<ui::Image>().sprite = "coin";
    return label;
  }

  // A panel's title, centred under the top row.
  ui::Text& Title(engine::GameObject& panel, std::string text) {
    ui::Text& title = Label("Title", &panel, {0, 700}, std::move(text), 52);
    title.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {900, 90};
    return title;
  }

  void Resize(engine::Component& c, engine::Vector2 size) {
    c.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = size;
  }

 private:
  engine::Engine& e_;
};

struct UpgradeButtonData {
  UpgradeClass upgradeClass;
  const char* name;
  const char* caption;
};

constexpr UpgradeButtonData kUpgradeButtons[] = {
    {UpgradeClass::Speed, "Upgrade Speed", "SPEED"},       {UpgradeClass::Handling, "Upgrade Handling", "HANDLING"},
    {UpgradeClass::Brake, "Upgrade Brake", "BRAKE"},       {UpgradeClass::Siren, "Upgrade Siren", "SIREN"},
    {UpgradeClass::NOS, "Upgrade NOS", "NOS"},             {UpgradeClass::Turbo, "Upgrade Turbo", "TURBO"},
};

void BuildMenuCameras(engine::Engine& e, MenuBuilder& b, std::initializer_list<engine::GameObject*> dragPanels);
void BuildCustomisationShops(MenuBuilder& b, engine::GameObject& colours, engine::GameObject& wheels,
                             const std::function<std::function<void()>(engine::GameObject&)>& enableMenu,
                             engine::GameObject& garage);

}  // namespace

// Build index 1. The first-run configuration comes first so the economy keys exist before the
// garage reads them; the handler's scene data is set here, before anything wakes.
//
//   homeMenu            balance, garage, shop, scores, options, game modes, ad button, outside pages
//   carSelectionMenu    paging, buy/select, garage balance, the upgrades panel
//   modsSelectionMenu   modCarPanel with the six upgrade buttons (re-priced each time it opens)
//   colorShopMenu       the paints for the shown car ("SelectColor N"), clear over the car
//   wheelShopMenu       the wheel sets for the shown car ("SelectWheel N"), clear over the car
//   sceneSelectionMenu  the two highways (build indices 2 and 3)
//   shopMenu            the three coin packs (fades in and out)
//   highScoreMenu       best scores
//   optionsMenu         outside pages, quit, quality buttons, the SSAO toggle ("OnClick"), the
//                       bloom and motion-blur toggles (BloomOnClick, MotionBlurOnClick), the
//                       steering choice (SetControllerType 0 buttons, 1 tilt), the two volumes
//                       (SoundSettings) and the debugPanel of development builds
//   postProcess         the volume with ambient occlusion, bloom, motion blur and sharpen; ResolutionChanger (frame rate)
//   loadingScreen       background and progress bar;  popupMessage  over everything
// The garage the menu's car stands in: a pale floor under it, a backdrop behind, a studio sky and a
// key light from above, so every paint (the darkest too) stands out against its
// surroundings. The key light comes from the side the cutscene camera starts on (+x, +z).
void BuildGarageSet(engine::Engine& e) {
  auto& sky = e.CreateObject("RenderSettings").AddComponent<engine::RenderSettings>();
  sky.ambientLight = {0.45f, 0.45f, 0.5f, 1};
  sky.skyTop = {0.08f, 0.09f, 0.14f, 1};
  sky.skyHorizon = {0.3f, 0.32f, 0.4f, 1};
  engine::GameObject& key = e.CreateObject("keyLight");
  key.transform().localRotation = engine::Quaternion::Euler(50, -120, 0);
  auto& light = key.AddComponent<engine::Light>();
  light.type = engine::LightType::Directional;
  light.intensity = 0.7f;
  auto part = [&e](const char* name, engine::Vector3 centre, engine::Vector3 extents, engine::Color colour) {
    engine::GameObject& o = e.CreateObject(name);
    o.isStatic = true;
    o.layer = engine::LayerMask::NameToLayer("Environment");
    auto& r = o.AddComponent<engine::Renderer>();
    r.localBounds = {centre, extents};
    r.MakeMaterial(std::string("garage_") + name).SetColor("_Color", colour);
  };
  part("garageFloor", {0, -0.05f, 0}, {9, 0.05f, 9}, {0.55f, 0.56f, 0.6f, 1});
  part("garageBackdrop", {0, 4, 9}, {9, 4, 0.1f}, {0.32f, 0.34f, 0.42f, 1});
}

void BuildMainMenuScene(engine::Engine& e) {
  MenuBuilder b(e);
  BuildGarageSet(e);

  engine::GameObject& config = e.CreateObject("AutoConfiguration");
  auto& autoConfiguration = config.AddComponent<AutoConfiguration>();
  // The FPS overlay: a canvas of its own over everything, the counter at the top centre (clear of
  // the panels' BACK buttons and balances). AutoConfiguration and the debug panel switch "afps".
  // One overlay for the whole run, kept across scene loads so that it counts the race's frames
  // too: the menu's first load makes it, a later one finds it.
  engine::GameObject* afps = e.FindPath("FPSCanvas/afps");
  if (!afps) {
    engine::GameObject& fpsCanvas = b.Ui("FPSCanvas", nullptr, {0, 0}, kScreen);
    fpsCanvas.AddComponent<ui::Canvas>().sortingOrder = 50;
    ScaleToScreen(fpsCanvas);
    afps = &Pin(b.Ui("afps", &fpsCanvas, {0, -26}, {220, 44}), {0.5f, 1});
    auto& fpsText = afps->AddComponent<ui::Text>();
    fpsText.text = "FPS";
    fpsText.fontSize = 26;
    fpsText.color = kFpsColour;
    afps->AddComponent<ui::FPSCounter>();
    e.DontDestroyOnLoad(fpsCanvas);
  }
  autoConfiguration.afps = afps;

  // The menu's look: ambient occlusion (switched by the settings screen) and the sharpen pass.
  // The occlusion starts inactive, as a fresh install's choice is off; the toggle applies the
  // stored choice when the settings screen first opens.
  auto menuProfile = std::make_shared<post::PostProcessProfile>();
  auto& ao = menuProfile->AddSettings<post::AmbientOcclusion>();
  ao.intensity.Override(1.0f);
  ao.radius.Override(0.3f);
  ao.active = false;
  AddImageEffectSettings(*menuProfile);
  menuProfile->AddSettings<Sharpen>();
  auto& postProcess = e.CreateObject("postProcess").AddComponent<post::PostProcessVolume>();
  postProcess.sharedProfile = menuProfile;

  auto& resolutionChanger = e.CreateObject("ResolutionChanger").AddComponent<ResolutionChanger>();
  resolutionChanger.targetFPS = 60;
  resolutionChanger.enabledColor = kChosenColour;
  resolutionChanger.disabledColor = kOtherColour;

  engine::GameObject& handlerObject = e.CreateObject("MainMenuHandler");
  MainMenuHandler& h = handlerObject.AddComponent<MainMenuHandler>();
  const engine::Ref<MainMenuHandler> menu = &h;
  // Every scene binding goes through the handler's reference: it reads absent once destroyed.
  auto call = [menu](void (MainMenuHandler::*op)()) {
    return [menu, op] {
      if (MainMenuHandler* m = menu.Get()) (m->*op)();
    };
  };

  e.CreateObject("ModHandler").AddComponent<racing::ModHandler>();

  engine::GameObject& spot = e.CreateObject("carSpawnLocation");
  spot.transform().localPosition = {0, 0, 0};
  spot.transform().localRotation = engine::Quaternion::Euler(0, 140, 0);
  h.carSpawnLocation = &spot;

  engine::GameObject& canvas = b.Ui("MenuCanvas", nullptr, {0, 0}, kScreen);
  canvas.AddComponent<ui::Canvas>();
  ScaleToScreen(canvas);

  engine::GameObject& home = b.Panel("homeMenu", canvas, true);
  engine::GameObject& garage = b.Panel("carSelectionMenu", canvas, false);
  engine::GameObject& mods = b.Panel("modsSelectionMenu", canvas, false);
  engine::GameObject& scenes = b.Panel("sceneSelectionMenu", canvas, false);
  engine::GameObject& shop = b.Panel("shopMenu", canvas, false);
  engine::GameObject& scores = b.Panel("highScoreMenu", canvas, false);
  engine::GameObject& options = b.Panel("optionsMenu", canvas, false);
  engine::GameObject& colours = b.Panel("colorShopMenu", canvas, false);
  engine::GameObject& wheels = b.Panel("wheelShopMenu", canvas, false);
  engine::GameObject& loading = b.Panel("loadingScreen", canvas, false);
  h.colorShopMenu = &colours;
  h.wheelShopMenu = &wheels;
  h.homeMenu = &home;
  h.carSelectionMenu = &garage;
  h.modsSelectionMenu = &mods;
  h.sceneSelectionMenu = &scenes;
  h.shopMenu = &shop;
  h.highScoreMenu = &scores;
  h.optionsMenu = &options;
  h.loadingScreen = &loading;
  // Before the panels' own controls, so the drag areas lie under them.
  BuildMenuCameras(e, b, {&home, &garage, &colours, &wheels});

  auto enableMenu = [menu](engine::GameObject& panel) {
    const engine::Ref<engine::GameObject> target = &panel;
    return [menu, target] {
      if (MainMenuHandler* m = menu.Get()) m->EnableMenu(target.Get());
    };
  };

  // Home.
  h.currency = &b.Balance("currency", home);
  auto row = [](int i) { return kFirstRowY - kRowStep * static_cast<float>(i); };
  b.Button("EnableMenu carSelectionMenu", &home, {-kColumnX, row(0)}, "GARAGE", enableMenu(garage));
  b.Button("EnableMenu shopMenu", &home, {-kColumnX, row(1)}, "SHOP", nullptr);  // bound below with the fade
  b.Button("EnableMenu highScoreMenu", &home, {-kColumnX, row(2)}, "SCORES", enableMenu(scores));
  b.Button("EnableMenu optionsMenu", &home, {-kColumnX, row(3)}, "OPTIONS", enableMenu(options));
  for (int mode = 0; mode < 4; ++mode) {
    b.Button("SelectMode " + std::to_string(mode), &home, {kColumnX, row(mode)},
             kModeCaptions[mode], [menu, mode] {
               if (MainMenuHandler* m = menu.Get()) m->SelectMode(mode);
             });
  }
  engine::GameObject& adButton = Pin(b.Button("AdBtnPressed", &home, {-200, -200}, "FREE COINS", nullptr).gameObject(), kTopRight);
  auto& adController = adButton.AddComponent<ButtonPressController>();
  const engine::Ref<ButtonPressController> ad = &adController;
  adButton.GetComponent<ui::Button>()->onClick.AddSceneListener(ui::UnityAction::From([ad] {
    if (ButtonPressController* c = ad.Get()) c->AdBtnPressed();
  }));

  // Garage.
  h.garageCurrency = &b.Balance("garageCurrency", garage);
  for (auto [name, caption, anchor, x, op] :
       {std::tuple{"NegativeCarIndex", "\u25C0", kLeft, 100.0f, &MainMenuHandler::NegativeCarIndex},
        std::tuple{"PositiveCarIndex", "\u25B6", kRight, -100.0f, &MainMenuHandler::PositiveCarIndex}}) {
    ui::Button& arrow = b.Button(name, &garage, {x, 0}, caption, call(op));
    Pin(arrow.gameObject(), anchor).GetComponent<ui::RectTransform>()->sizeDelta = {140, 140};
  }
  engine::GameObject& buy = Pin(b.Ui("buyCarButton", &garage, {0, 440}, {360, 110}), kBottom);
  b.Button("BuyCar", &buy, {0, 0}, "", call(&MainMenuHandler::BuyCar));
  b.Label("Text", &buy.transform().GetChild(0)->gameObject(), {0, 0}, "", 30);
  h.buyCarButton = &buy;
  engine::GameObject& select = Pin(b.Ui("selectCarButton", &garage, {0, 440}, {360, 110}), kBottom);
  b.Button("SelectCar", &select, {0, 0}, "SELECT", call(&MainMenuHandler::SelectCar));
  h.selectCarButton = &select;
  ui::Button& openMods = b.Button("EnableMenu modsSelectionMenu", &garage, {0, 280}, "UPGRADE", enableMenu(mods));
  Pin(openMods.gameObject(), kBottom);
  engine::GameObject& openPaint =
      Pin(b.Button("EnableMenu colorShopMenu", &garage, {-340, 280}, "PAINT", enableMenu(colours)).gameObject(), kBottom);
  engine::GameObject& openWheels =
      Pin(b.Button("EnableMenu wheelShopMenu", &garage, {340, 280}, "WHEELS", enableMenu(wheels)).gameObject(), kBottom);
  h.ownedCarControls = {&openMods.gameObject(), &openPaint, &openWheels};
  b.Back("EnableMenu homeMenu", garage, enableMenu(home));
  // The card of the car on show, above and below the car.
  auto& card = garage.AddComponent<GarageCarInfo>();
  card.carName = &b.Label("carName", &garage, {0, 690}, "", 56);
  b.Resize(*card.carName, {900, 90});
  card.carPrice = &b.Label("carPrice", &garage, {0, 600}, "", 36);
  for (auto [name, caption, y, bar] : {std::tuple{"speedBar", "SPEED", -300.0f, &card.speedBar},
                                       std::tuple{"handlingBar", "HANDLING", -360.0f, &card.handlingBar},
                                       std::tuple{"brakeBar", "BRAKE", -420.0f, &card.brakeBar}}) {
    b.Resize(b.Label(std::string(caption) + "Caption", &garage, {-280, y}, caption, 28), {260, 56});
    *bar = &b.Ui(name, &garage, {130, y}, {520, 24}).AddComponent<ui::Slider>();
  }
  BuildCustomisationShops(b, colours, wheels, enableMenu, garage);

  // Upgrades.
  engine::GameObject& modPanel = b.Ui("modCarPanel", &mods, {0, 0}, {1000, 1100});
  h.modCarPanel = &modPanel;
  int slot = 0;
  for (const UpgradeButtonData& data : kUpgradeButtons) {
    const engine::Vector2 at{-230.0f + 460.0f * static_cast<float>(slot % 2), 330.0f - 330.0f * static_cast<float>(slot / 2)};
    ui::Button& button = b.Button(data.name, &modPanel, at, data.caption, nullptr);
    auto& upgrade = button.gameObject().AddComponent<ModificationUpgrade>();
    upgrade.upgradeClass = data.upgradeClass;
    upgrade.priceLabel = &b.Label("priceLabel", &button.gameObject(), {0, -70}, "", 28);
    const engine::Ref<ModificationUpgrade> target = &upgrade;
    button.onClick.AddSceneListener(ui::UnityAction::From([target] {
      if (ModificationUpgrade* u = target.Get()) u->OnClick();
    }));
    // Opening the panel re-prices every upgrade for the car on show.
    openMods.onClick.AddSceneListener(ui::UnityAction::From([target] {
      if (ModificationUpgrade* u = target.Get()) u->CarChange();
    }));
    ++slot;
  }
  b.Back("EnableMenu carSelectionMenu", mods, enableMenu(garage));
  b.Title(mods, "UPGRADES");
  b.Balance("modsCurrency", mods).gameObject().AddComponent<CoinBalanceLabel>();

  // Highways.
  b.Button("SelectScene 2", &scenes, {0, 110}, "HIGHWAY DAY", [menu] {
    if (MainMenuHandler* m = menu.Get()) m->SelectScene(kFirstHighwayScene);
  });
  b.Button("SelectScene 3", &scenes, {0, -40}, "HIGHWAY NIGHT", [menu] {
    if (MainMenuHandler* m = menu.Get()) m->SelectScene(kFirstHighwayScene + 1);
  });
  b.Back("EnableMenu homeMenu", scenes, enableMenu(home));
  b.Title(scenes, "CHOOSE A HIGHWAY");

  // Shop.
  auto& shopGroup = shop.AddComponent<ui::CanvasGroup>();
  shopGroup.alpha = 0;
  auto& shopFade = shop.AddComponent<UIWindowFadeHandler>();
  // Scene data: the panel starts inactive, so the handler's Awake has not run when the first
  // click fades it in (the shop opened clear).
  shopFade.canvasGroup = &shopGroup;
  const engine::Ref<UIWindowFadeHandler> fade = &shopFade;
  home.transform().Find("EnableMenu shopMenu")->gameObject().GetComponent<ui::Button>()->onClick.AddSceneListener(
      ui::UnityAction::From([menu, fade, target = engine::Ref<engine::GameObject>(&shop)] {
        if (UIWindowFadeHandler* f = fade.Get()) f->FadeIn(true);
        if (MainMenuHandler* m = menu.Get()) m->EnableMenu(target.Get());
      }));
  const char* const packCaptions[] = {"SMALL PACK", "BIG PACK", "HUGE PACK"};
  engine::Ref<ui::Text>* prices[] = {&h.coinPack1Price, &h.coinPack2Price, &h.coinPack3Price};
  engine::Ref<ui::Text>* amounts[] = {&h.coinPack1amount, &h.coinPack2amount, &h.coinPack3amount};
  void (MainMenuHandler::*buyPack[])() = {&MainMenuHandler::BuyCoinPack1, &MainMenuHandler::BuyCoinPack2,
                                          &MainMenuHandler::BuyCoinPack3};
  for (int pack = 0; pack < 3; ++pack) {
    const std::string n = std::to_string(pack + 1);
    const float y = 360.0f - 340.0f * static_cast<float>(pack);
    ui::Button& button = b.Button("BuyCoinPack" + n, &shop, {200, y}, packCaptions[pack], call(buyPack[pack]));
    *prices[pack] = &b.Label("coinPack" + n + "Price", &button.gameObject(), {0, -90}, "", 28);
    *amounts[pack] = &b.Label("coinPack" + n + "amount", &shop, {-230, y}, "", 40);
    (*amounts[pack])->gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {420, 80};
  }
  b.Back("EnableMenu homeMenu", shop, [menu, fade, target = engine::Ref<engine::GameObject>(&home)] {
    if (UIWindowFadeHandler* f = fade.Get()) f->FadeOut(true);
    if (MainMenuHandler* m = menu.Get()) m->EnableMenu(target.Get());
  });
  b.Title(shop, "COIN SHOP");
  b.Balance("coinShopCurrency", shop).gameObject().AddComponent<CoinBalanceLabel>();

  // Scores.
  // Scores: one row a mode, its name beside its best (two lines for the last two modes).
  b.Title(scores, "BEST SCORES");
  engine::Ref<ui::Text>* bestScores[] = {&h.bestScoreOneWay, &h.bestScoreTwoWay, &h.bestScoreTimeLeft, &h.bestScoreBomb};
  const char* const bestScoreNames[] = {"bestScoreOneWay", "bestScoreTwoWay", "bestScoreTimeLeft", "bestScoreBomb"};
  for (int mode = 0; mode < 4; ++mode) {
    const float y = 420.0f - 230.0f * static_cast<float>(mode);
    b.Resize(b.Label(std::string("ModeName ") + std::to_string(mode), &scores, {-230, y}, kModeCaptions[mode], 40),
             {480, 130});
    *bestScores[mode] = &b.Label(bestScoreNames[mode], &scores, {250, y}, mode < 2 ? "0" : "", 40);
    b.Resize(**bestScores[mode], {420, 130});
  }
  b.Back("EnableMenu homeMenu", scores, enableMenu(home));

  // Options.
  // The outside pages and quit, two by two under the volumes.
  b.Button("RateUs", &options, {-170, 45}, "RATE US", call(&MainMenuHandler::RateUs));
  b.Button("MoreGames", &options, {170, 45}, "MORE GAMES", call(&MainMenuHandler::MoreGames));
  b.Button("HelpUs", &options, {-170, -65}, "HELP", call(&MainMenuHandler::HelpUs));
  b.Button("QuitGame", &options, {170, -65}, "QUIT", call(&MainMenuHandler::QuitGame));
  b.Back("EnableMenu homeMenu", options, enableMenu(home));

  // Options: the two volumes, each a "-" and a "+" either side of its level.
  auto& sound = b.Ui("SoundSettings", &options, {0, 220}, {900, 220}).AddComponent<SoundSettings>();
  const engine::Ref<SoundSettings> volumes = &sound;
  auto volumeRow = [&](const char* label, float y, void (SoundSettings::*down)(), void (SoundSettings::*up)(),
                       const char* downName, const char* upName) -> ui::Text& {
    for (auto [name, op, x, caption] : {std::tuple{downName, down, -330.0f, "-"}, std::tuple{upName, up, 330.0f, "+"}})
      b.Button(name, &sound.gameObject(), {x, y}, caption, [volumes, op = op] {
         if (SoundSettings* s = volumes.Get()) (s->*op)();
       }).gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {150, 96};
    ui::Text& text = b.Label(label, &sound.gameObject(), {0, y}, "", 34);
    text.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {460, 80};
    return text;
  };
  sound.soundVolumeText = &volumeRow("soundVolumeText", 55, &SoundSettings::SoundVolumeDown, &SoundSettings::SoundVolumeUp,
                                     "SoundVolumeDown", "SoundVolumeUp");
  sound.musicVolumeText = &volumeRow("musicVolumeText", -55, &SoundSettings::MusicVolumeDown, &SoundSettings::MusicVolumeUp,
                                     "MusicVolumeDown", "MusicVolumeUp");

  // Options: graphics quality and ambient occlusion.
  engine::GameObject& levelRow = b.Ui("GraphicsLevel", &options, {0, 700}, {700, 120});
  auto& graphicsLevel = levelRow.AddComponent<GraphicsLevel>();
  graphicsLevel.activeColor = kChosenColour;
  graphicsLevel.deactiveColor = kOtherColour;
  const engine::Ref<GraphicsLevel> level = &graphicsLevel;
  engine::Ref<ui::Button>* levelButtons[] = {&graphicsLevel.lowButton, &graphicsLevel.mediumButton,
                                             &graphicsLevel.highButton};
  const char* const levelCaptions[] = {"LOW", "MEDIUM", "HIGH"};
  for (int q = 1; q <= 3; ++q) {
    *levelButtons[q - 1] = &b.Button("SetResolutionQuality " + std::to_string(q), &levelRow,
                                     {-230.0f + 230.0f * static_cast<float>(q - 1), 0}, levelCaptions[q - 1], [level, q] {
                                       if (GraphicsLevel* l = level.Get()) l->SetResolutionQuality(q);
                                     });
    (*levelButtons[q - 1])->gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {210, 96};
  }
  ui::Button& ssaoButton = b.Button("OnClick", &options, {-340, 560}, "SSAO", nullptr);
  auto& ssao = ssaoButton.gameObject().AddComponent<ImageEffects_SSAO>();
  ssao.enabledColor = kChosenColour;
  ssao.disabledColor = kEffectOffColour;
  ssao.postProcess = &postProcess;
  const engine::Ref<ImageEffects_SSAO> ssaoToggle = &ssao;
  ssaoButton.onClick.AddSceneListener(ui::UnityAction::From([ssaoToggle] {
    if (ImageEffects_SSAO* t = ssaoToggle.Get()) t->OnClick();
  }));

  // Options: bloom and motion blur. The toggles' component sits on an object of its own, always
  // active, so the stored choices apply to the menu's look from its first frame.
  auto& effects = e.CreateObject("ImageEffects").AddComponent<ImageEffects>();
  effects.enabledColor = kChosenColour;
  effects.disabledColor = kEffectOffColour;
  effects.postProcess = &postProcess;
  const engine::Ref<ImageEffects> effectToggles = &effects;
  effects.bloomButton = &b.Button("BloomOnClick", &options, {0, 560}, "BLOOM", [effectToggles] {
    if (ImageEffects* t = effectToggles.Get()) t->BloomOnClick();
  });
  effects.motionBlurButton = &b.Button("MotionBlurOnClick", &options, {340, 560}, "MOTION BLUR", [effectToggles] {
    if (ImageEffects* t = effectToggles.Get()) t->MotionBlurOnClick();
  });

  // Options: steering by the on-screen buttons or by tilt, beside RATE US.
  auto& steering = options.AddComponent<ControllerOption>();
  steering.activeColor = kChosenColour;
  steering.deactiveColor = kOtherColour;
  const engine::Ref<ControllerOption> steeringOption = &steering;
  auto setControllerType = [steeringOption](int type) {
    return [steeringOption, type] {
      if (ControllerOption* o = steeringOption.Get()) o->SetControllerType(type);
    };
  };
  steering.buttonsButton = &b.Button("SetControllerType 0", &options, {-340, 400}, "STEER BUTTONS", setControllerType(0));
  steering.tiltButton = &b.Button("SetControllerType 1", &options, {340, 400}, "STEER TILT", setControllerType(1));

  // Options: the debug performance panel (development builds only).
  engine::GameObject& debugPanel = b.Ui("debugPanel", &options, {0, -480}, {900, 680});
  resolutionChanger.debugPanel = &debugPanel;
  const engine::Ref<ResolutionChanger> changer = &resolutionChanger;
  resolutionChanger.fpsButton = &b.Button("FPSOnClick", &debugPanel, {0, 300}, "FPS", [changer] {
    if (ResolutionChanger* c = changer.Get()) c->FPSOnClick();
  });
  resolutionChanger.hardwareTier = &b.Label("hardwareTier", &debugPanel, {0, 200}, "", 26);
  resolutionChanger.screenResolution = &b.Label("screenResolution", &debugPanel, {0, 150}, "", 26);
  resolutionChanger.systemInfo = &b.Label("systemInfo", &debugPanel, {0, -120}, "", 22);
  resolutionChanger.systemInfo->wrap = true;  // device names are as long as their makers like
  b.Resize(*resolutionChanger.systemInfo, {860, 400});

  // Loading.
  auto& loadingBackground = Stretch(b.Ui("loadingScreenBackgroundImage", &loading, {0, 0}, kScreen)).AddComponent<ui::Image>();
  loadingBackground.sprite = "loading_default";
  h.loadingScreenBackgroundImage = &loadingBackground;
  h.loadingBar = &Pin(b.Ui("loadingBar", &loading, {0, 220}, {900, 40}), kBottom).AddComponent<ui::Slider>();
  Pin(b.Label("LoadingText", &loading, {0, 300}, "Loading...", 32).gameObject(), kBottom);
  h.loadingBackgroundImages = {"loading_highway_day", "loading_highway_night", "loading_garage"};

  // Pop-up, over every panel.
  engine::GameObject& popupCanvas = b.Ui("PopupCanvas", nullptr, {0, 0}, kScreen);
  popupCanvas.AddComponent<ui::Canvas>().sortingOrder = 10;
  ScaleToScreen(popupCanvas);
  // popupMessage is the dimmed backdrop over the whole screen, which takes every touch while the
  // pop-up shows, with the opaque panel on it; the message wraps, whatever its length.
  engine::GameObject& popup = Stretch(b.Ui("popupMessage", &popupCanvas, {0, 0}, kScreen, false));
  popup.AddComponent<ui::Image>().sprite = "popup_backdrop";
  h.popupMessage = &popup;
  engine::GameObject& popupPanel = b.Ui("PopupPanel", &popup, {0, 0}, {900, 560});
  popupPanel.AddComponent<ui::Image>().sprite = "popup_panel";
  h.msgPopUpText = &b.Label("msgPopUpText", &popupPanel, {0, 70}, "", 36);
  h.msgPopUpText->wrap = true;
  b.Resize(*h.msgPopUpText, {820, 300});
  h.yesButton = &b.Button("yesButton", &popupPanel, {180, -190}, "YES", nullptr);
  h.noButton = &b.Button("noButton", &popupPanel, {-180, -190}, "NO", nullptr);
  h.backPopup = &b.Button("backPopup", &popupPanel, {0, -190}, "OK", nullptr);

}

namespace {

// Two rows of three item buttons along the bottom, over the car; each with its price label below.
engine::Vector2 ShopSlot(int index) {
  return {-340.0f + 340.0f * static_cast<float>(index % 3), 560.0f - 260.0f * static_cast<float>(index / 3)};
}

ui::Text& ShopPriceLabel(MenuBuilder& b, ui::Button& item) {
  ui::Text& label = b.Label("priceLabel", &item.gameObject(), {0, -80}, "", 28);
  label.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {300, 56};
  return label;
}

void BuildCustomisationShops(MenuBuilder& b, engine::GameObject& colours, engine::GameObject& wheels,
                             const std::function<std::function<void()>(engine::GameObject&)>& enableMenu,
                             engine::GameObject& garage) {
  const auto& catalogue = racing::CustomisationCatalogue::Instance();

  auto& colorShop = colours.AddComponent<ColorShop>();
  const engine::Ref<ColorShop> colorTarget = &colorShop;
  for (int n = 1; n <= static_cast<int>(catalogue.paints.size()); ++n) {
    ui::Button& swatch = b.Button("SelectColor " + std::to_string(n), &colours, ShopSlot(n - 1), "", [colorTarget, n] {
      if (ColorShop* shop = colorTarget.Get()) shop->SelectColor(n);
    });
    Pin(swatch.gameObject(), kBottom);
    auto* image = swatch.gameObject().GetComponent<ui::Image>();
    image->sprite = "";
    image->color = catalogue.PaintAt(n)->material->GetColor("_Color");
    colorShop.priceLabels.push_back(&ShopPriceLabel(b, swatch));
  }
  colorShop.balanceLabel = &b.Balance("shopCurrency", colours);
  b.Back("EnableMenu carSelectionMenu", colours, enableMenu(garage));

  auto& wheelShop = wheels.AddComponent<WheelShop>();
  const engine::Ref<WheelShop> wheelTarget = &wheelShop;
  for (int n = 1; n <= static_cast<int>(catalogue.wheelSets.size()); ++n) {
    // "Wheel_Sport" shows as SPORT.
    std::string caption = catalogue.WheelSetAt(n)->mesh;
    caption.erase(0, caption.find('_') + 1);
    for (char& c : caption) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ui::Button& set = b.Button("SelectWheel " + std::to_string(n), &wheels, ShopSlot(n - 1), caption, [wheelTarget, n] {
      if (WheelShop* shop = wheelTarget.Get()) shop->SelectWheel(n);
    });
    Pin(set.gameObject(), kBottom);
    wheelShop.priceLabels.push_back(&ShopPriceLabel(b, set));
  }
  wheelShop.balanceLabel = &b.Balance("shopCurrency", wheels);
  b.Back("EnableMenu carSelectionMenu", wheels, enableMenu(garage));
}

// Points on a circle round the garage car (which stands at the origin), from +x towards +z.
std::vector<engine::Vector3> RingAroundCar(int count, float radius, float height) {
  std::vector<engine::Vector3> points;
  for (int i = 0; i < count; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    points.push_back({radius * std::cos(angle), height, radius * std::sin(angle)});
  }
  return points;
}

// The garage's cameras, with the controls that switch them and the drag areas that orbit.
//
//   Main Camera          the engine's main camera; its brain puts it at the live virtual camera
//   cutsceneCam          the only shot of the menu cutscene, looking at the car
//   playableDirector     loops a slow pass of cutsceneCam round the car (eight 4 s legs)
//   touchOrbitCam        on a tracked dolly along touchOrbitPath (a loop round the car, starting
//                        at +x and running towards +z)
//   carSelectionCam      a fixed three-quarter view of the car
//   MainMenuCamController  the rig; the buttons of MenuCameraCanvas (a row along the bottom edge,
//                        over every panel, in development builds only: a tester's tool, not the
//                        player's) call its operations
//   TouchOrbitDragArea   a clear full-screen graphic in each of dragPanels, above the panel's
//                        background and below its controls (call this before adding them):
//                        pointer down begins an orbit drag, pointer up ends it
void BuildMenuCameras(engine::Engine& e, MenuBuilder& b, std::initializer_list<engine::GameObject*> dragPanels) {
  constexpr float kLegSeconds = 4;
  constexpr int kLegs = 8;
  // Path positions count waypoints, so the ring's density sets the drag's feel: 48 on a 9 m
  // radius make a unit about 1.2 m, and a 100 px/s drag (10 units/s at the default factor) a lap in
  // under five seconds.
  constexpr int kOrbitWaypoints = 48;

  engine::GameObject& mainCamera = e.CreateObject("Main Camera");
  mainCamera.transform().localPosition = {0, 1.6f, -6};
  mainCamera.AddComponent<engine::Camera>().isMainCamera = true;
  mainCamera.AddComponent<cams::CameraBrain>();

  engine::GameObject& aim = e.CreateObject("cameraLookTarget");
  aim.transform().localPosition = {0, 0.7f, 0};
  auto camera = [&](const char* name, engine::Vector3 at) -> cams::VirtualCamera& {
    engine::GameObject& o = e.CreateObject(name);
    o.transform().localPosition = at;
    auto& c = o.AddComponent<cams::VirtualCamera>();
    c.SetLookAt(&aim.transform());
    return c;
  };

  // Distances that keep the whole car in the portrait screen's narrow width (about 36° across at
  // the cameras' 60° vertical field): side-on, a 4.6 m car wants 9–10 m.
  const std::vector<engine::Vector3> pass = RingAroundCar(kLegs, 10, 2.6f);
  cams::VirtualCamera& cutsceneCam = camera("cutsceneCam", pass[0]);
  auto& director = e.CreateObject("playableDirector").AddComponent<cams::TimelineDirector>();
  director.duration = kLegSeconds * kLegs;
  director.extrapolationMode = cams::DirectorWrapMode::Loop;
  director.offShotPriority = 0;
  director.shots = {{&cutsceneCam, 0, director.duration, 20}};
  std::vector<cams::MoveClip> legs;
  for (int leg = 0; leg < kLegs; ++leg) {
    const float start = kLegSeconds * static_cast<float>(leg);
    legs.push_back({&cutsceneCam.gameObject(), start, start + kLegSeconds, pass[static_cast<std::size_t>(leg)],
                    pass[static_cast<std::size_t>((leg + 1) % kLegs)]});
  }
  director.SetMoves(std::move(legs));

  auto& orbitPath = e.CreateObject("touchOrbitPath").AddComponent<cams::SmoothPath>();
  orbitPath.SetWaypoints(RingAroundCar(kOrbitWaypoints, 9, 2));
  orbitPath.SetLooped(true);
  cams::VirtualCamera& touchOrbitCam = camera("touchOrbitCam", orbitPath.Waypoints()[0]);
  touchOrbitCam.gameObject().AddComponent<cams::TrackedDolly>().path = &orbitPath;
  cams::VirtualCamera& carSelectionCam = camera("carSelectionCam", {-4.9f, 1.8f, -6.3f});

  auto& controller = e.CreateObject("MainMenuCamController").AddComponent<MainMenuCamController>();
  controller.playableDirector = &director;
  controller.touchOrbitCam = &touchOrbitCam;
  controller.carSelectionCam = &carSelectionCam;
  const engine::Ref<MainMenuCamController> rig = &controller;
  auto call = [rig](void (MainMenuCamController::*op)()) {
    return ui::UnityAction::From([rig, op] {
      if (MainMenuCamController* c = rig.Get()) (c->*op)();
    });
  };

  for (engine::GameObject* panel : dragPanels) {
    engine::GameObject& area = b.Ui("TouchOrbitDragArea", panel, {0, 0}, kScreen);
    area.AddComponent<ui::Image>().color = {1, 1, 1, 0};
    auto& drag = area.AddComponent<ui::EventTrigger>();
    drag.onPointerDown.AddSceneListener(call(&MainMenuCamController::BeginOrbitMove));
    drag.onPointerUp.AddSceneListener(call(&MainMenuCamController::EndOrbitMove));
  }

  engine::GameObject& controls = b.Ui("MenuCameraCanvas", nullptr, {0, 0}, kScreen, e.app().isDevelopmentBuild());
  controls.AddComponent<ui::Canvas>().sortingOrder = 1;
  ScaleToScreen(controls);
  struct Control {
    const char* name;
    const char* caption;
    void (MainMenuCamController::*op)();
  };
  const Control buttons[] = {
      {"SetCameraToTouchOrbit", "ORBIT", &MainMenuCamController::SetCameraToTouchOrbit},
      {"SetCameraToCarSelection", "CAR", &MainMenuCamController::SetCameraToCarSelection},
      {"SetCameraToCarSelectionDolly", "CAR VIEW", &MainMenuCamController::SetCameraToCarSelectionDolly},
      {"StartCutscene", "PLAY", &MainMenuCamController::StartCutscene},
      {"StopCutscene", "STOP", &MainMenuCamController::StopCutscene},
  };
  constexpr engine::Vector2 kControlSize{190, 72};
  float x = -400;
  for (const Control& c : buttons) {
    ui::Button& button = b.Button(c.name, &controls, {x, -880}, c.caption, nullptr);
    button.onClick.AddSceneListener(call(c.op));
    button.gameObject().GetComponent<ui::RectTransform>()->sizeDelta = kControlSize;
    button.transform().GetChild(0)->gameObject().GetComponent<ui::RectTransform>()->sizeDelta = kControlSize;
    x += 200;
  }
}

}  // namespace

}  // namespace content
