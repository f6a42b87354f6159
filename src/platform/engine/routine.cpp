#include "platform/engine/routine.h"

#include "platform/engine/log.h"

namespace engine {

RoutineClock& CurrentRoutineClock() {
  static RoutineClock clock;
  return clock;
}

void Routine::promise_type::unhandled_exception() { Log::EndedByException("routine"); }

}  // namespace engine
