/*
 * Shows that an EventTrigger turns pointer events sent to its object into runs of two separate
 * listener lists, and stays silent while the component is disabled or the object inactive.
 */
#include "platform/ui/event_trigger.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace {

TEST(EventTriggerTest, PointerDownAndUpRunTheirOwnListenersOnlyWhileTheTriggerIsActive) {
  engine::Engine e;
  engine::GameObject& area = e.CreateObject("dragArea");
  auto& trigger = area.AddComponent<ui::EventTrigger>();
  int downs = 0, ups = 0;
  trigger.onPointerDown.AddSceneListener(ui::UnityAction::From([&] { ++downs; }));
  trigger.onPointerUp.AddSceneListener(ui::UnityAction::From([&] { ++ups; }));

  EXPECT_EQ(ui::SendPointerDown(area), 1);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 0);
  EXPECT_EQ(ui::SendPointerUp(area), 1);
  EXPECT_EQ(ups, 1);

  trigger.SetEnabled(false);
  EXPECT_EQ(ui::SendPointerDown(area), 0);
  // Enabled again, so that the refusal below comes from the inactive object alone.
  trigger.SetEnabled(true);
  area.SetActive(false);
  EXPECT_EQ(ui::SendPointerUp(area), 0);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

}  // namespace
