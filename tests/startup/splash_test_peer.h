#pragma once
// Stands in for a splash that has handled the remote answer, for tests of what listens to it.
#include "startup/splash_controller.h"

struct SplashControllerTestPeer {
  static void RaiseRemoteConfigComplete() { SplashController::remoteConfigCallbackComplete_.Raise(); }
};
