#include "content/scenes.h"
#include "graphics/sharpen_renderer.h"
#include "platform/post/post_process_stack.h"

namespace content {

void RegisterBuild(engine::Engine& e) {
  CreateCarCatalogue(e);
  RegisterSharpen(e.Extension<post::PostProcessStack>());
  auto& scenes = e.scenes();
  scenes.AddScene("Splash", [](engine::Engine& en) { BuildSplashScene(en); });
  scenes.AddScene("MainMenu", [](engine::Engine& en) { BuildMainMenuScene(en); });
  scenes.AddScene("HighwayDay", [](engine::Engine& en) { BuildHighwayScene(en, 0); });
  scenes.AddScene("HighwayNight", [](engine::Engine& en) { BuildHighwayScene(en, 1); });
}

}  // namespace content
