#pragma once
// The build: scenes in build order and the objects every run needs before the first scene.
//   0 splash, 1 main menu, 2 and 3 highways.
#include "platform/engine/engine.h"

namespace post {
class PostProcessProfile;
}

namespace content {

constexpr int kSplashScene = 0;
constexpr int kMainMenuScene = 1;
constexpr int kFirstHighwayScene = 2;

// Registers every scene and creates the car catalogue; then load kSplashScene to boot.
void RegisterBuild(engine::Engine& e);

void BuildSplashScene(engine::Engine& e);     // splash_scene.cpp
void BuildMainMenuScene(engine::Engine& e);   // main_menu_scene.cpp
void BuildHighwayScene(engine::Engine& e, int variant);  // highway_scene.cpp
// The player car catalogue and its car templates, kept for the whole run.
void CreateCarCatalogue(engine::Engine& e);   // car_catalogue.cpp
// Registers the game's own post-processing effects (motion blur, bloom, sharpen) with the stack.
void RegisterPostEffects(engine::Engine& e);  // post_effects.cpp
// Bloom and motion blur settings in profile, both inactive until ImageEffects applies the stored
// choices; then a highway's volume "postProcess" with them (the bloom's threshold and intensity
// as the highway's look gives), ImageEffects and MotionBlurSpeed on camera.
void AddImageEffectSettings(post::PostProcessProfile& profile);  // post_effects.cpp
struct HighwayBloom {
  float threshold, intensity;
};
void AddHighwayPostProcess(engine::Engine& e, engine::GameObject& camera, HighwayBloom bloom);  // post_effects.cpp
// AdManager, IAPManager and IAPModal objects of the splash scene.
void AddMonetisationObjects(engine::Engine& e);  // monetisation_objects.cpp

}  // namespace content
