/*
 * Forwards the button press to the current ad manager, if any.
 */
#include "monetisation/button_press_controller.h"

#include "monetisation/ad_manager.h"

void ButtonPressController::AdBtnPressed() {
  if (AdManager* manager = AdManager::adinstance.Get()) manager->ShowAdifReady();
}
