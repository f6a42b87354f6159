#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/default_settings.h"
#include "platform/racing/traffic_placement.h"
#include "text_setting_cases.h"

namespace {

// A test's traffic is placed by a setting; a list the spawner cannot use must stop the start with
// the setting's name, as every other bad setting does, rather than race with no traffic.
TEST(TrafficPlacementSetting, OnlyAListOfFiniteSpotsOnTheRoadIsAccepted) {
  const content_test::TextSettingCase cases[] = {
      {"", ""},
      {"0:300", ""},
      {"3.4:450,-3.4:600,10.1:-20", ""},
      {"nan:nan", "setting \"trafficPlacement\" has \"nan:nan\", which is not x:z with two finite numbers"},
      {"inf:500", "has \"inf:500\", which is not x:z"},
      {"0:-inf", "has \"0:-inf\", which is not x:z"},
      {"1e38:1e38", "has \"1e38:1e38\", outside the road"},
      {"0:1e9", "has \"0:1e9\", outside the road"},
      {"0:300,", "ends with a comma"},
      {"0:300,,3:4", "has an empty spot between two commas"},
      {",0:300", "has an empty spot"},
      {"0:300 ", "has \"0:300 \", which is not"},
      {"0;300", "has \"0;300\", which is not"},
      {"0:300:5", "has \"0:300:5\", which is not"},
      {"cars please", "which is not x:z"},
  };
  content_test::ExpectTextSettingCases("trafficPlacement", cases);
}

TEST(TrafficPlacementSetting, ASpotListReadsInOrderAndABadOneAddsNothing) {
  std::vector<racing::PlacedSpot> spots{{1, 2}};
  EXPECT_FALSE(racing::ParseTrafficPlacement("3.4:450,-10.1:600.5", spots));
  ASSERT_EQ(spots.size(), 3u);
  EXPECT_FLOAT_EQ(spots[1].x, 3.4f);
  EXPECT_FLOAT_EQ(spots[1].z, 450);
  EXPECT_FLOAT_EQ(spots[2].x, -10.1f);
  EXPECT_FLOAT_EQ(spots[2].z, 600.5f);
  EXPECT_TRUE(racing::ParseTrafficPlacement("0:300,nan:1", spots));
  EXPECT_EQ(spots.size(), 3u) << "nothing of a refused list is kept";
}

}  // namespace
