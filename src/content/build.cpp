/*
 * Registers the car catalogue, the post effects and four named scenes with their builder
 * callbacks; both highway scenes share one builder, passed 0 or 1.
 */
#include "content/scenes.h"

namespace content {

void RegisterBuild(engine::Engine& e) {
  CreateCarCatalogue(e);
  RegisterPostEffects(e);
  auto& scenes = e.scenes();
  scenes.AddScene("Splash", [](engine::Engine& en) { BuildSplashScene(en); });
  scenes.AddScene("MainMenu", [](engine::Engine& en) { BuildMainMenuScene(en); });
  scenes.AddScene("HighwayDay", [](engine::Engine& en) { BuildHighwayScene(en, 0); });
  scenes.AddScene("HighwayNight", [](engine::Engine& en) { BuildHighwayScene(en, 1); });
}

}  // namespace content
