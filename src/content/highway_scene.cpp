#include <string>

#include "content/scenes.h"
#include "content/ui_anchors.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace content {

// Build indices 2 (variant 0, day) and 3 (variant 1, night): a stand-in until the highway run is
// built, with a way back to the main menu.
void BuildHighwayScene(engine::Engine& e, int variant) {
  engine::GameObject& highway = e.CreateObject("Highway");
  highway.AddComponent<ui::Canvas>();
  ScaleToScreen(highway);
  engine::GameObject& titleObject = e.CreateObject("Title", &highway.transform());
  titleObject.AddComponent<ui::RectTransform>().sizeDelta = {900, 120};
  auto& title = titleObject.AddComponent<ui::Text>();
  title.fontSize = 56;
  title.text = variant == 0 ? "Highway Day" : variant == 1 ? "Highway Night" : "Highway " + std::to_string(variant);

  engine::GameObject& back = e.CreateObject("BackToMenu", &highway.transform());
  auto& backRect = back.AddComponent<ui::RectTransform>();
  backRect.anchoredPosition = {190, -90};
  backRect.sizeDelta = {320, 96};
  Pin(back, kTopLeft);
  back.AddComponent<ui::Image>().sprite = "button";
  auto& button = back.AddComponent<ui::Button>();
  engine::Engine* engine = &e;
  button.onClick.AddSceneListener(ui::UnityAction::From([engine] { engine->scenes().LoadScene(kMainMenuScene); }));
  auto& caption = e.CreateObject("Caption", &back.transform()).AddComponent<ui::Text>();
  caption.text = "MENU";
  caption.fontSize = 30;
}

}  // namespace content
