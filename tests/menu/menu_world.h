/*
 * Turns a WorldOptions value into a running main menu for one test. The MenuWorld constructor
 * starts a session on a temporary directory, writes the stored integers, fills the car and item
 * catalogues and then loads scene 0, whose builder creates the widgets and wires them to the
 * handler. That order matters, since the scene is built on top of the store and the catalogues.
 * Tests act on the handler or press buttons by object name, step the engine with Frames or
 * Seconds, and read the result back by name.
 */
#pragma once
// A small main-menu scene for the menu tests: a fresh store and engine from the session builder, a catalogue of the given cars, the
// panels, pop-up, labels and buttons the handler drives, and a second scene to load ("Race").
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "menu/customisation_shop.h"
#include "menu/main_menu_handler.h"
#include "menu/modification_upgrade.h"
#include "monetisation/iap_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/renderer.h"
#include "platform/racing/customisation_catalogue.h"
#include "platform/racing/mod_applier.h"
#include "platform/racing/mod_handler.h"
#include "platform/racing/player_car_catalogue.h"
#include "platform/racing/template_settings.h"
#include "platform/racing/vehicle_controller.h"
#include "platform/store/prefs.h"
#include "platform/session/local_session.h"
#include "platform/store/prefs_store.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace menu_test {

// The name becomes the prefab's name. Stored keys for a car begin with the name of its clone, as
// in "Car0 (Clone)SpeedLevel".
struct FixtureCar {
  std::string name;
  int price = 0;
  bool unlocked = false;
};

// Tests fill this with designated initialisers, which C++ wants in declaration order, so moving a
// field can break their builds.
struct WorldOptions {
  // The first car costs nothing and counts as owned in the garage, although its unlocked flag
  // stays false.
  std::vector<FixtureCar> cars{{"Car0", 0}, {"Car1", 25000}, {"Car2", 60000}};
  std::map<std::string, int> storedInts;  // written before the scene is built
  // The default points at the local machine, so a connection check in a test does not leave it.
  std::string websiteUrl = "http://127.0.0.1:9/";
  // With an empty list the loading screen keeps the sprite the scene gave it.
  std::vector<std::string> loadingBackgrounds{"loading_a", "loading_b"};
  std::vector<std::string> menuClips;
  std::vector<UpgradeClass> upgrades;  // one upgrade button each under modCarPanel
  // Puts another MainMenuHandler on an object of its own, reached through second().
  bool secondHandler = false;
  bool purchaseManager = false;  // a registered IAPManager (not started)
  // The paint and wheel shops (colorShopMenu, wheelShopMenu) over these items; every car gets a
  // painted body and one wheel.
  std::vector<int> paintPrices;
  // Entry 0 becomes Wheel1, entry 1 Wheel2 and so on. A price in either list builds both shops.
  std::vector<int> wheelPrices;
};

class MenuWorld {
 public:
  // Members are initialised in declaration order: options_ first, because Settings() reads it,
  // then dir_, whose path the session needs.
  explicit MenuWorld(WorldOptions options = {})
      : options_(std::move(options)), session_(Settings(), session::LocalSessionDef{.dataDir = dir_.Path()}) {
    // Written before the scene loads, so the menu starts from these values as if left by an
    // earlier run.
    for (const auto& [key, value] : options_.storedInts) store::Prefs::SetInt(key, value);
    FillCatalogue();
    racing::TemplateSettings::Instance().mainMenuClips = options_.menuClips;
    // Scenes are numbered in the order they are added: the menu is 0, and Race is 1, the index
    // tests pass to SelectScene.
    e().scenes().AddScene("Menu", [this](engine::Engine&) { BuildMenu(); });
    e().scenes().AddScene("Race", [](engine::Engine& en) { en.CreateObject("Race"); });
    // BuildMenu runs during this load and sets handler_, so handler() can be used as soon as the
    // constructor returns.
    e().scenes().LoadSceneImmediate(0);
  }
  // The menu scene's builder captures this, so a copy would share a builder that still points at
  // the first world.
  MenuWorld(const MenuWorld&) = delete;
  MenuWorld& operator=(const MenuWorld&) = delete;

  engine::Engine& e() { return *session_.engine; }
  store::PrefsStore& prefs() { return *session_.prefs; }
  // Valid while the menu scene is loaded; after a switch to Race the handler is gone.
  MainMenuHandler& handler() { return *handler_; }
  MainMenuHandler* second() { return second_.Get(); }
  // Finds inactive objects too, which lets tests inspect hidden panels and buttons. A wrong name
  // throws with that name in the message instead of handing back null, so names have to match
  // those given in BuildMenu.
  engine::GameObject& Object(const std::string& name) {
    engine::GameObject* o = e().FindAny(name);
    if (o == nullptr) throw std::runtime_error("no object " + name);
    return *o;
  }
  // The object must carry a ui::Text. The result refers to the live text, so copy it to compare a
  // value before and after a change.
  const std::string& TextOf(const std::string& name) { return Object(name).GetComponent<ui::Text>()->text; }
  // Looks at the parents as well: an active label under a hidden panel is not shown. ShownPanels
  // asks for the panel's own flag instead.
  bool Shown(const std::string& name) { return Object(name).activeInHierarchy(); }
  // Gives false when the button does not take the press, as with a class that is fully upgraded.
  bool Press(const std::string& name) { return Object(name).GetComponent<ui::Button>()->Press(); }
  // Call it just for classes listed in WorldOptions::upgrades; the slots of the others hold null.
  ModificationUpgrade& Upgrade(UpgradeClass c) { return *upgrades_.at(static_cast<std::size_t>(c)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e().Tick(1 / 60.f);
  }
  // Adding 0.5 rounds to the nearest whole frame: 0.35 s is 21 frames, even if the float product
  // falls a little under 21.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  // Fixes the order of the names in ShownPanels(). The pop-up and the paint and wheel shops are
  // left out, so tests check those by name.
  static const std::vector<std::string>& PanelNames() {
    static const std::vector<std::string> names{"optionsMenu",   "carSelectionMenu", "modsSelectionMenu",
                                                "highScoreMenu", "sceneSelectionMenu", "homeMenu",
                                                "shopMenu",      "loadingScreen"};
    return names;
  }
  std::vector<std::string> ShownPanels() {
    std::vector<std::string> shown;
    for (const auto& name : PanelNames())
      if (Object(name).activeSelf()) shown.push_back(name);
    return shown;
  }

 private:
  // Called while the members are still being initialised, so it may read options_ but not the
  // session or the handler.
  engine::Settings Settings() const {
    engine::Settings s;
    s.Declare("websiteUrl", options_.websiteUrl);
    s.Declare("httpTimeoutSeconds", 2.0);
    s.Declare("playStoreUrl", std::string("https://play.example/details?id=com.vexlomstudio.nightlane"));
    s.Declare("moreGamesPlayStoreUrl", std::string("https://play.example/developer?id=42"));
    s.Declare("appStoreUrl", std::string("https://apps.example/app"));
    s.Declare("moreGamesAppStoreUrl", std::string("https://apps.example/developer"));
    s.Declare("supportUrl", std::string("https://maker.example/support/"));
    // A constant seed, so that runs do not differ through the seed.
    s.Declare("randomSeed", 7);
    s.Declare("taskThreads", 2);
    return s;
  }

  // Needs the session's engine for the prefabs and has to finish before the scene loads, so that
  // the handler finds a full catalogue.
  void FillCatalogue() {
    auto& items = racing::CustomisationCatalogue::Instance();
    // Each paint gets its own shade of red, 0.1 for Paint1 and 0.2 for Paint2, while wheel sets
    // use blue. A test can thus tell from a colour which item was applied.
    for (std::size_t i = 0; i < options_.paintPrices.size(); ++i)
      items.AddPaint("Paint" + std::to_string(i + 1), {0.1f * static_cast<float>(i + 1), 0, 0, 1}, options_.paintPrices[i]);
    for (std::size_t i = 0; i < options_.wheelPrices.size(); ++i)
      items.AddWheelSet("Wheel" + std::to_string(i + 1), {0, 0, 0.1f * static_cast<float>(i + 1), 1}, options_.wheelPrices[i]);
    auto& catalogue = racing::PlayerCarCatalogue::Instance();
    for (const FixtureCar& car : options_.cars) {
      engine::GameObject& prefab = e().CreatePrefab(car.name);
      auto& controller = prefab.AddComponent<racing::VehicleController>();
      // The same three figures go into the catalogue entry below. The garage card tests count on
      // them, so change both places together.
      controller.maximumSpeed = 200;
      controller.handling = 0.5f;
      controller.maximumBrake = 0.5f;
      auto& body = prefab.AddComponent<engine::Renderer>();
      // Grey differs from the paint and wheel colours above, which leaves an unpainted body
      // recognisable.
      body.MakeMaterial(car.name + "_body").SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
      auto& mods = prefab.AddComponent<racing::ModApplier>();
      mods.bodyRenderer = &body;
      // The wheel is a child of the prefab, so it belongs to the car and not to the menu scene.
      mods.wheelRenderers.push_back(&Make("wheel", &prefab).AddComponent<engine::Renderer>());
      // The position in this list is the car index that the handler pages through and stores.
      catalogue.playerCars.push_back({&prefab, 200, 0.5f, 0.5f, car.unlocked, car.price});
    }
  }

  // Scene helpers, public so a test can add its own widgets to the built menu.
 public:
  // A null parent makes a root object. The object is created first and then switched on or off.
  engine::GameObject& Make(const std::string& name, engine::GameObject* parent, bool active = true) {
    engine::GameObject& o = e().CreateObject(name, parent ? &parent->transform() : nullptr);
    o.SetActive(active);
    return o;
  }
  // The default text marks a label nobody has written to yet, so a test can see whether the code
  // under test filled it.
  ui::Text& Label(const std::string& name, engine::GameObject* parent, const std::string& text = "scene") {
    auto& t = Make(name, parent).AddComponent<ui::Text>();
    t.text = text;
    return t;
  }

 private:
  ui::Button& ButtonNamed(const std::string& name, engine::GameObject* parent) {
    return Make(name, parent).AddComponent<ui::Button>();
  }

  // Builds the scene from the top down, parents before children. The handler is added before its
  // fields are set, so what it does on being added cannot rely on them.
  void BuildMenu() {
    engine::GameObject& canvas = Make("Canvas", nullptr);
    auto panel = [&](const std::string& name, bool active) { return &Make(name, &canvas, active); };

    engine::GameObject& holder = Make("MainMenuHandler", nullptr);
    MainMenuHandler& h = holder.AddComponent<MainMenuHandler>();
    handler_ = &h;

    h.optionsMenu = panel("optionsMenu", false);
    h.carSelectionMenu = panel("carSelectionMenu", false);
    h.modsSelectionMenu = panel("modsSelectionMenu", false);
    h.highScoreMenu = panel("highScoreMenu", false);
    h.sceneSelectionMenu = panel("sceneSelectionMenu", false);
    // Home is the one panel that starts shown, and the navigation tests take that as their
    // starting point.
    h.homeMenu = panel("homeMenu", true);
    h.shopMenu = panel("shopMenu", false);
    h.loadingScreen = panel("loadingScreen", false);

    // The pop-up hangs on the canvas and not on a panel, so hiding a panel does not hide it.
    engine::GameObject& popup = Make("popupMessage", &canvas, false);
    h.popupMessage = &popup;
    h.msgPopUpText = &Label("msgPopUpText", &popup, "");
    h.yesButton = &ButtonNamed("yesButton", &popup);
    h.noButton = &ButtonNamed("noButton", &popup);
    h.backPopup = &ButtonNamed("backPopup", &popup);

    h.currency = &Label("currency", h.homeMenu.Get());
    h.garageCurrency = &Label("garageCurrency", h.carSelectionMenu.Get());
    h.coinPack1Price = &Label("coinPack1Price", h.shopMenu.Get());
    h.coinPack2Price = &Label("coinPack2Price", h.shopMenu.Get());
    h.coinPack3Price = &Label("coinPack3Price", h.shopMenu.Get());
    h.coinPack1amount = &Label("coinPack1amount", h.shopMenu.Get());
    h.coinPack2amount = &Label("coinPack2amount", h.shopMenu.Get());
    h.coinPack3amount = &Label("coinPack3amount", h.shopMenu.Get());
    h.bestScoreOneWay = &Label("bestScoreOneWay", h.highScoreMenu.Get());
    h.bestScoreTwoWay = &Label("bestScoreTwoWay", h.highScoreMenu.Get());
    h.bestScoreTimeLeft = &Label("bestScoreTimeLeft", h.highScoreMenu.Get());
    h.bestScoreBomb = &Label("bestScoreBomb", h.highScoreMenu.Get());

    engine::GameObject& buy = Make("buyCarButton", h.carSelectionMenu.Get());
    buy.AddComponent<ui::Button>();
    Label("Text", &buy, "BUY");
    h.buyCarButton = &buy;
    engine::GameObject& select = Make("selectCarButton", h.carSelectionMenu.Get());
    select.AddComponent<ui::Button>();
    h.selectCarButton = &select;
    engine::GameObject& mods = Make("modCarPanel", h.carSelectionMenu.Get());
    h.modCarPanel = &mods;
    h.ownedCarControls = {&Make("openPaintShop", h.carSelectionMenu.Get())};
    // One slot per upgrade class, indexed by the enum's value; a class beyond the sixth needs a
    // larger number here. Assigning also drops pointers from an earlier build of the scene.
    upgrades_.assign(6, nullptr);
    for (UpgradeClass c : options_.upgrades) {
      engine::GameObject& button = Make("Upgrade " + std::to_string(static_cast<int>(c)), &mods);
      button.AddComponent<ui::Button>();
      auto& upgrade = button.AddComponent<ModificationUpgrade>();
      upgrade.upgradeClass = c;
      upgrade.priceLabel = &Label("priceLabel " + std::to_string(static_cast<int>(c)), &button, "");
      // Bound to the button, so Press() on it takes the same path as a player's tap.
      button.GetComponent<ui::Button>()->onClick.AddSceneListener(
          ui::UnityAction::Bind(&upgrade, &ModificationUpgrade::OnClick));
      upgrades_[static_cast<std::size_t>(c)] = &upgrade;
    }

    auto& background = Make("loadingScreenBackgroundImage", h.loadingScreen.Get()).AddComponent<ui::Image>();
    // A marker value: if it is still there after a load has begun, no background was picked.
    background.sprite = "scene_sprite";
    h.loadingScreenBackgroundImage = &background;
    h.loadingBar = &Make("loadingBar", h.loadingScreen.Get()).AddComponent<ui::Slider>();
    h.loadingBackgroundImages = options_.loadingBackgrounds;

    engine::GameObject& spot = Make("carSpawnLocation", nullptr);
    // Off the origin and turned by 90 degrees, so a car left in its default pose can be told from
    // one placed here.
    spot.transform().localPosition = {1, 0, 5};
    spot.transform().localRotation = engine::Quaternion::Euler(0, 90, 0);
    h.carSpawnLocation = &spot;

    Make("ModHandler", nullptr).AddComponent<racing::ModHandler>();

    // Without prices both shop fields of the handler stay unset. With prices in one list, the
    // other shop is built with no price labels.
    if (!options_.paintPrices.empty() || !options_.wheelPrices.empty()) {
      h.colorShopMenu = panel("colorShopMenu", false);
      h.wheelShopMenu = panel("wheelShopMenu", false);
      auto shop = [&](CustomisationShop& s, engine::GameObject& menu, std::size_t count) {
        // Label numbers start at 1, like the item names: "price colorShopMenu1" belongs to Paint1.
        for (std::size_t n = 1; n <= count; ++n) s.priceLabels.push_back(&Label("price " + menu.name() + std::to_string(n), &menu, ""));
        s.balanceLabel = &Label("balance " + menu.name(), &menu, "");
      };
      shop(h.colorShopMenu->AddComponent<ColorShop>(), *h.colorShopMenu, options_.paintPrices.size());
      shop(h.wheelShopMenu->AddComponent<WheelShop>(), *h.wheelShopMenu, options_.wheelPrices.size());
    }
    if (options_.secondHandler) {
      // Added after the first handler is fully wired, and given no widgets of its own.
      MainMenuHandler& other = Make("SecondHandler", nullptr).AddComponent<MainMenuHandler>();
      second_ = &other;
    }
    if (options_.purchaseManager) {
      // Registered, never started: prices stay unknown, which the panel shows as empty text.
      auto& iap = Make("IAPManager", nullptr).AddComponent<IAPManager>();
      iap.SetEnabled(false);
    }
  }

  // The order of these members matters: they are destroyed in reverse, so the session ends before
  // its temporary directory goes.
  WorldOptions options_;
  store_test::TempDir dir_;
  session::LocalSession session_;
  MainMenuHandler* handler_ = nullptr;
  engine::Ref<MainMenuHandler> second_;
  std::vector<ModificationUpgrade*> upgrades_;
};

}  // namespace menu_test
