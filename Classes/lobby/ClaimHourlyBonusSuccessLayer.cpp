#include "Classes/lobby/ClaimHourlyBonusSuccessLayer.h"

#include <new>

ClaimHourlyBonusSuccessLayer* ClaimHourlyBonusSuccessLayer::createClaimHourlyBonusSuccessLayer(
    const std::string& text, const std::string& text2) {
  auto* layer = new (std::nothrow) ClaimHourlyBonusSuccessLayer();
  if (!layer || !layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->text_ = text;
  layer->text2_ = text2;
  layer->autorelease();
  return layer;
}
