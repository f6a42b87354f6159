/*
 * Fetches the catalogue held as an extension of the current engine.
 */
#include "platform/racing/player_car_catalogue.h"

namespace racing {

PlayerCarCatalogue& PlayerCarCatalogue::Instance() {
  return engine::Engine::Current().Extension<PlayerCarCatalogue>();
}

}  // namespace racing
