// The bonus-claimed popup, as far as the hub needs it so far: a layer made
// with the two texts of the notice, which it keeps (the popup's look comes
// with the lobby's bonus screens).
#pragma once

#include <string>

#include "platform/engine/Layer.h"

class ClaimHourlyBonusSuccessLayer : public plat::Layer {
 public:
  static ClaimHourlyBonusSuccessLayer* createClaimHourlyBonusSuccessLayer(const std::string& text,
                                                                          const std::string& text2);

  const std::string& text() const { return text_; }
  const std::string& text2() const { return text2_; }

 private:
  std::string text_;
  std::string text2_;
};
