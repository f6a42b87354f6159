#include "content/scenes.h"
#include "content/sound_clips.h"
#include "platform/ui/click_sound.h"
#include "settings/sound_settings.h"
#include "content/ui_anchors.h"
#include "platform/media/video_player.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"
#include "settings/auto_configuration.h"
#include "startup/fade_manager.h"
#include "startup/firebase_helper_controller.h"
#include "startup/splash_controller.h"
#include "startup/splash_progress.h"
#include "startup/system_data_initializer.h"
#include "startup/video_player_controller.h"

namespace content {

namespace {

engine::GameObject& UiObject(engine::Engine& e, const std::string& name, engine::Transform* parent,
                             engine::Vector2 position, engine::Vector2 size) {
  engine::GameObject& o = e.CreateObject(name, parent);
  auto& rect = o.AddComponent<ui::RectTransform>();
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return o;
}

ui::Text& Label(engine::Engine& e, const std::string& name, engine::Transform* parent, std::string text,
                int fontSize) {
  auto& label = UiObject(e, name, parent, {0, 0}, {600, 80}).AddComponent<ui::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  return label;
}

ui::Button& PopupButton(engine::Engine& e, const std::string& name, engine::Transform* parent,
                        engine::Vector2 position, std::string caption) {
  engine::GameObject& o = UiObject(e, name, parent, position, {260, 90});
  o.AddComponent<ui::Image>().sprite = "button";
  auto& button = o.AddComponent<ui::Button>();
  Label(e, "Text", &o.transform(), std::move(caption), 32);
  return button;
}

}  // namespace

// Build index 0. The splash plays its intro video, fades to black, shows the loader and hands off to
// the main menu, or shows the update pop-up instead (see SplashController).
//
//   SplashCanvas   Background, the title card, the fetch's progress (SplashProgress), FadeImage
//                  over them, and the loader on the black screen
//   popupCanvas    the update pop-up: a dimmed backdrop, the opaque panel, title, message, buttons
void BuildSplashScene(engine::Engine& e) {
  constexpr engine::Vector2 kScreen = kReferenceScreen;
  constexpr float kStayTime = 2;

  // First, so that every economy read of the run sees the first-run defaults: the store hands back
  // open purchases as soon as it initialises, on this scene. The main menu runs it again (a no-op
  // for every key it already wrote) with its FPS overlay.
  e.CreateObject("AutoConfiguration").AddComponent<AutoConfiguration>();

  engine::GameObject& canvas = UiObject(e, "SplashCanvas", nullptr, {0, 0}, kScreen);
  canvas.AddComponent<ui::Canvas>();
  ScaleToScreen(canvas);

  auto& background = Stretch(UiObject(e, "Background", &canvas.transform(), {0, 0}, kScreen)).AddComponent<ui::Image>();
  background.sprite = "splash_background";

  engine::GameObject& titleCard = UiObject(e, "TitleCard", &canvas.transform(), {0, 260}, {1000, 400});
  Label(e, "Title", &titleCard.transform(), "<b>NIGHTLANE</b>", 120)
      .gameObject().GetComponent<ui::RectTransform>()->sizeDelta = {1000, 170};
  UiObject(e, "Rule", &titleCard.transform(), {0, -100}, {560, 8}).AddComponent<ui::Image>().sprite = "splash_title";
  Label(e, "Tagline", &titleCard.transform(), "ENDLESS TRAFFIC RACING", 40)
      .gameObject().GetComponent<ui::RectTransform>()->anchoredPosition = {0, -160};

  engine::GameObject& progressObject = Pin(UiObject(e, "fetchProgress", &canvas.transform(), {0, 300}, {640, 120}), kBottom);
  auto& progress = progressObject.AddComponent<SplashProgress>();
  progress.timelineSeconds = kStayTime;
  progress.caption = &Label(e, "Caption", &progressObject.transform(), "", 30);
  progress.caption->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition = {0, 30};
  progress.bar = &UiObject(e, "Bar", &progressObject.transform(), {0, -30}, {600, 16}).AddComponent<ui::Slider>();

  engine::GameObject& video = e.CreateObject("SplashVideo");
  video.AddComponent<media::VideoPlayer>().clip = clips::kSplashIntro;
  video.AddComponent<VideoPlayerController>();

  // The stored volumes hold from the first sound; the click lives across scenes, so a click that
  // loads a scene is still heard.
  e.CreateObject("SoundSettings").AddComponent<SoundSettings>();
  engine::GameObject& click = e.CreateObject("ClickSound");
  click.AddComponent<ui::ClickSound>().clip = clips::kClick;
  e.DontDestroyOnLoad(click);

  // Children draw in order: the fade covers the background, the loader shows on the black screen
  // and the pop-up's canvas sorts above all. Clear until the fade starts.
  auto& fadeImage = Stretch(UiObject(e, "FadeImage", &canvas.transform(), {0, 0}, kScreen)).AddComponent<ui::Image>();
  fadeImage.color = engine::Color::Clear();

  engine::GameObject& loaderObject = Pin(UiObject(e, "loader", &canvas.transform(), {0, 360}, {220, 220}), kBottom);
  auto& loader = loaderObject.AddComponent<ui::CanvasGroup>();
  loader.alpha = 0;
  auto& cup = UiObject(e, "cupLoadingImage", &loaderObject.transform(), {0, 0}, {160, 160}).AddComponent<ui::Image>();
  cup.sprite = "cup_loading";
  Label(e, "LoadingText", &loaderObject.transform(), "Loading...", 28)
      .gameObject().GetComponent<ui::RectTransform>()->anchoredPosition = {0, -150};

  engine::GameObject& popup = UiObject(e, "popupCanvas", nullptr, {0, 0}, kScreen);
  auto& popupCanvas = popup.AddComponent<ui::Canvas>();
  popupCanvas.sortingOrder = 10;
  ScaleToScreen(popup);
  Stretch(UiObject(e, "Backdrop", &popup.transform(), {0, 0}, kScreen)).AddComponent<ui::Image>().sprite = "popup_backdrop";
  UiObject(e, "PopupPanel", &popup.transform(), {0, 0}, {900, 600}).AddComponent<ui::Image>().sprite = "popup_panel";
  Label(e, "TitleText", &popup.transform(), "<b>Update available</b>", 44)
      .gameObject().GetComponent<ui::RectTransform>()->anchoredPosition = {0, 200};
  auto& messageText = Label(e, "messageText", &popup.transform(), "", 34);
  messageText.wrap = true;  // the message is the remote configuration's, of any length
  auto* messageRect = messageText.gameObject().GetComponent<ui::RectTransform>();
  messageRect->anchoredPosition = {0, 40};
  messageRect->sizeDelta = {820, 220};
  // One above the other, centred: a mandatory update hides "Later", and "Update" stands alone
  // in the middle rather than off to one side.
  auto& confirmationButton = PopupButton(e, "confirmationButton", &popup.transform(), {0, -115}, "Update");
  auto& cancelButton = PopupButton(e, "cancelButton", &popup.transform(), {0, -218}, "Later");
  cancelButton.gameObject().SetActive(false);  // shown only for an optional update
  popup.SetActive(false);

  e.CreateObject("FadeManager").AddComponent<FadeManager>();
  e.CreateObject("SystemDataInitializer").AddComponent<SystemDataInitializer>();
  e.CreateObject("FirebaseHelperController").AddComponent<FirebaseHelper::FirebaseHelperController>();

  auto& splash = e.CreateObject("SplashController").AddComponent<SplashController>();
  splash.stayTime = kStayTime;
  splash.loader = loader;
  splash.popupCanvas = popupCanvas;
  splash.messageText = messageText;
  splash.confirmationButton = confirmationButton;
  splash.cancelButton = cancelButton;
  splash.cupLoadingImage = cup;

  AddMonetisationObjects(e);
}

}  // namespace content
