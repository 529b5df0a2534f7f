#include "Classes/ui/MoneyUpdatePopUp.h"

#include "Classes/ui/ScreenHelpers.h"
#include "platform/engine/Director.h"

namespace {
constexpr const char* kEmptyBoxFrame = "9patchpopup.png";
}  // namespace

MoneyUpdatePopUp* MoneyUpdatePopUp::createPopUp(const std::string& message, int tag) {
  plat::Node* host = ScreenHelpers::getDialogHostLayer();
  if (!host) return nullptr;
  auto* popUp = new MoneyUpdatePopUp();
  if (!popUp->init()) {
    delete popUp;
    return nullptr;
  }
  popUp->autorelease();
  popUp->message_ = message;
  popUp->fontSize_ = ScreenHelpers::GET_FONT_SIZE_LARGE();
  const plat::Size visible = plat::Director::getInstance()->getVisibleSize();
  popUp->buildBox(host, visible.width * 0.65f, visible.height * 0.3f, !message.empty(), kEmptyBoxFrame);
  popUp->layOutContents(MessagePlacement::kCentred);
  popUp->show(kDepth, kFirstTag);
  popUp->setTag(tag);
  return popUp;
}
