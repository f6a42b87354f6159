#include "content/default_settings.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/racing/traffic_placement.h"
#include "platform/tween/ease.h"

namespace content {

// Every number carries the range it must stay in; a value outside is refused at start, by name.
engine::Settings DefaultSettings() {
  engine::Settings s;
  // Application and device facts for headless runs.
  s.Declare("applicationVersion", std::string(NIGHTLANE_VERSION));
  s.Declare("applicationIdentifier", std::string("com.vexlomstudio.nightlane"));
  s.Declare("platform", std::string("Android"));
  s.Declare("developmentBuild", false);
  s.Declare("deviceId", std::string(""));  // empty: the stored per-installation identifier
  s.Declare("graphicsTier", 3, {1, 3});    // 1 (weakest) to 3
  s.Declare("screenWidth", 1920, {1, 16384});
  s.Declare("screenHeight", 1080, {1, 16384});
  s.Declare("deviceModel", std::string("Headless Device"));
  s.Declare("operatingSystem", std::string("Android OS 14 / API-34"));
  s.Declare("processorType", std::string(""));  // empty: the machine's processor name
  s.Declare("processorCount", 0, {0, 4096});    // 0: the machine's processor count
  s.Declare("systemMemoryMB", 0, {0, 16777216});  // 0: the machine's memory size
  // Graphics facts: a headless host has no graphics device to ask.
  s.Declare("graphicsDeviceName", std::string("Headless GPU"));
  s.Declare("graphicsMemoryMB", 2048, {0, 16777216});
  s.Declare("graphicsDeviceType", std::string("Null"));
  s.Declare("graphicsDeviceVersion", std::string("Null Device 1.0"));
  s.Declare("graphicsMultiThreaded", false);
  s.Declare("supportsComputeShaders", false);
  s.Declare("supportsShadows", true);
  s.Declare("qualityLevel", 2, {0, 2});  // the rendering quality level at start: 0 Low, 1 Medium, 2 High
  s.Declare("randomSeed", 0, {-2147483648.0, 2147483647.0});  // 0: seeded from the clock
  s.Declare("trafficSeed", 0, {-2147483648.0, 2147483647.0});  // the highway traffic's seed; 0: drawn from the engine's random
  // Test traffic "x:z,x:z" (metres) standing in the road; empty: random traffic.
  s.Declare("trafficPlacement", std::string(""), [](std::string_view text) -> engine::MaybeProblem {
    std::vector<racing::PlacedSpot> spots;
    return text.empty() ? std::nullopt : racing::ParseTrafficPlacement(text, spots);
  });
  s.Declare("taskThreads", 4, {1, 64});
  // The ease of tweens that set none; a name the tween library cannot read stops the start.
  s.Declare("tweenDefaultEase", std::string("OutQuad"), [](std::string_view name) -> engine::MaybeProblem {
    if (tween::ParseEase(name)) return std::nullopt;
    return engine::Problem{"has \"" + std::string(name) + "\", which is not an ease (OutQuad, InOutSine, Linear, …)"};
  });

  // Where things live.
  s.Declare("dataDir", std::string(""));  // empty: $XDG_DATA_HOME/nightlane or ~/.local/share/nightlane
  s.Declare("keyFile", std::string(""));  // empty: <dataDir>/prefs.key
  s.Declare("contentDir", std::string(NIGHTLANE_CONTENT_DIR));

  // Remote configuration.
  s.Declare("remoteConfigUrl", std::string(""));  // empty: file://<contentDir>/remote_config.json
  s.Declare("fetchTimeoutSeconds", 10.0, {0.1, 3600});

  // Web addresses.
  s.Declare("websiteUrl", std::string("https://www.vexlomstudio.com/"));
  s.Declare("supportUrl", std::string("https://www.vexlomstudio.com/support/"));
  s.Declare("playStoreUrl",
            std::string("https://play.google.com/store/apps/details?id=com.vexlomstudio.nightlane"));
  s.Declare("appStoreUrl", std::string("https://apps.apple.com/app/nightlane/id1639482715"));
  s.Declare("moreGamesPlayStoreUrl",
            std::string("https://play.google.com/store/apps/developer?id=7318420956105437281"));
  s.Declare("moreGamesAppStoreUrl", std::string("https://apps.apple.com/developer/vexlom-studio/id1639482700"));
  s.Declare("echoServiceUrl", std::string("http://checkip.vexlomstudio.com/"));
  s.Declare("httpTimeoutSeconds", 10.0, {0.1, 3600});

  // Monetisation and economy.
  s.Declare("primaryAdsGameId", std::string("4718253"));
  s.Declare("primaryAdsTestMode", true);
  s.Declare("testMoney", false);

  // The window host: where the DejaVu fonts are (Debian's fonts-dejavu-core puts them here).
  s.Declare("fontDir", std::string("/usr/share/fonts/truetype/dejavu"));
  return s;
}

}  // namespace content
