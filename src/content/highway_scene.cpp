#include <string>

#include "content/scenes.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"

namespace content {

// Build indices 2 (variant 0, day) and 3 (variant 1, night): a stand-in until the highway run is
// built, with a way back to the main menu.
void BuildHighwayScene(engine::Engine& e, int variant) {
  engine::GameObject& highway = e.CreateObject("Highway");
  highway.AddComponent<ui::Canvas>();
  auto& title = e.CreateObject("Title", &highway.transform()).AddComponent<ui::Text>();
  title.text = variant == 0 ? "Highway Day" : variant == 1 ? "Highway Night" : "Highway " + std::to_string(variant);

  engine::GameObject& back = e.CreateObject("BackToMenu", &highway.transform());
  auto& button = back.AddComponent<ui::Button>();
  engine::Engine* engine = &e;
  button.onClick.AddSceneListener(ui::UnityAction::From([engine] { engine->scenes().LoadScene(kMainMenuScene); }));
  e.CreateObject("Caption", &back.transform()).AddComponent<ui::Text>().text = "MENU";
}

}  // namespace content
