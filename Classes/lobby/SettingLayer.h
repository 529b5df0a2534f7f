// STAND-IN until the settings popup is built: the lobby's settings button
// opens this empty layer under the popup's create call.
#pragma once

#include "platform/engine/Layer.h"

class SettingLayer : public plat::Layer {
 public:
  static SettingLayer* createSettingLayer() { return create(); }
  PLAT_CREATE_FUNC(SettingLayer)
};
