/*
 * Since the handler returns, a routine awaiting the failed one carries on.
 */
#include "platform/engine/routine.h"

#include "platform/engine/log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() { Log::EndedByException("routine"); }

}  // namespace engine
