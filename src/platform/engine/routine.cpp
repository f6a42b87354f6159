#include "platform/engine/routine.h"

#include "platform/engine/log.h"

namespace engine {

RoutineClock& CurrentRoutineClock() {
  static RoutineClock clock;
  return clock;
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
}

}  // namespace engine
