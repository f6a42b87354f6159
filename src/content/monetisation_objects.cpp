#include "content/scenes.h"
#include "monetisation/ad_manager.h"
#include "monetisation/iap_manager.h"
#include "monetisation/iap_modal.h"

namespace content {

// Called by the splash scene's builder. The ad manager must exist before the splash raises its
// configuration-complete event; the crediting component before the store can report a purchase
// (the store reports only after the manager has started it). AdManager and IAPManager keep their
// objects across scene loads themselves; the crediting object is kept here, because purchases are
// made in the main menu, long after the splash scene is gone.
void AddMonetisationObjects(engine::Engine& e) {
  e.CreateObject("AdManager").AddComponent<AdManager>();
  e.CreateObject("IAPManager").AddComponent<IAPManager>();
  engine::GameObject& modal = e.CreateObject("IAPModal");
  modal.AddComponent<IAPModal>();
  e.DontDestroyOnLoad(modal);
}

}  // namespace content
