// STAND-IN until the guest sign-in prompt is built: a plain layer under the
// prompt's create call and backdrop tag, attached to the running screen's
// main layer (the table layer while a table runs) above everything there.
// A touch or the back key closes it.
#pragma once

#include "platform/engine/Layer.h"

class TivokaPopupLayer : public plat::Layer {
 public:
  static constexpr int kBackdropTag = 10103;
  static void createAndShowPopUpDialog();
  PLAT_CREATE_FUNC(TivokaPopupLayer)
  bool init() override;
};
