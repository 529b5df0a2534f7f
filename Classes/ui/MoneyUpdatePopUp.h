// One message about the player's chips in a box above every other dialog
// (the hub's delayed money notice). It looks like the shared dialog's
// message-only form but is not a shared dialog: no buttons, no links, no
// title, and it always closes on the back key or a touch outside its box.
#pragma once

#include <string>

#include "Classes/ui/ModalBox.h"

class MoneyUpdatePopUp : public ModalBox {
 public:
  static constexpr int kDepth = 100000;
  static constexpr int kFirstTag = 3212;

  // Null when the running scene has no main layer.
  static MoneyUpdatePopUp* createPopUp(const std::string& message, int tag);
};
