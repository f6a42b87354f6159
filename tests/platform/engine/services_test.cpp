/*
 * Checks the engine's lookup of services by type, where a generation number, 0 until something is
 * provided, tells holders of an earlier pointer to fetch it again.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

struct Clock {
  int ticks = 0;
};
struct Other {};

TEST(EngineServices, ProvideReplacesAndEveryProvideIsANewGeneration) {
  engine::Engine e;
  EXPECT_EQ(e.Service<Clock>(), nullptr);
  EXPECT_EQ(e.ServiceGeneration<Clock>(), 0u);

  Clock first;
  e.Provide(&first);
  const auto firstGeneration = e.ServiceGeneration<Clock>();
  EXPECT_EQ(e.Service<Clock>(), &first);
  EXPECT_NE(firstGeneration, 0u);

  e.Provide(&first);  // the same address again: what was handed out before may be stale
  EXPECT_NE(e.ServiceGeneration<Clock>(), firstGeneration);

  Other other;
  const auto clockGeneration = e.ServiceGeneration<Clock>();
  e.Provide(&other);
  EXPECT_EQ(e.ServiceGeneration<Clock>(), clockGeneration) << "another interface leaves it alone";

  // A bare nullptr carries no type to deduce, so Clock is named; this withdraws one service and
  // leaves the other.
  e.Provide<Clock>(nullptr);
  EXPECT_EQ(e.Service<Clock>(), nullptr);
  EXPECT_EQ(e.Service<Other>(), &other);
}

}  // namespace
