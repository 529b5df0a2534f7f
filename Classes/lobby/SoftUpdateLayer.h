// STAND-IN until the soft-update prompt is built: a layer under the prompt's
// create call that keeps its two texts and attaches itself, once, to the
// running screen's main layer (the table layer while a table runs).
#pragma once

#include <string>
#include <vector>

#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/Layer.h"

class SoftUpdateLayer : public plat::Layer {
 public:
  static constexpr int kTag = 6000;
  static constexpr int kDepth = 35000;
  static SoftUpdateLayer* createLayer(const std::vector<std::string>& texts) {
    SoftUpdateLayer* prompt = create();
    if (!prompt) return nullptr;
    prompt->texts_ = texts;
    prompt->setTag(kTag);
    plat::Node* parent = ScreenHelpers::getDialogHostLayer();
    if (parent && !parent->getChildByTag(kTag)) parent->addChild(prompt, kDepth);
    return prompt;
  }
  PLAT_CREATE_FUNC(SoftUpdateLayer)
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  std::vector<std::string> texts_;
};
