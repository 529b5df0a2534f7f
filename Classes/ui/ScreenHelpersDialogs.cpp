// The finding and removal of the message dialog and of open popups.
#include <vector>

#include "Classes/ui/LoadingDialog.h"
#include "Classes/ui/MoneyUpdatePopUp.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/UiHub.h"
#include "platform/engine/Ref.h"

namespace {

// Each child that is one of the kinds asked for goes; the walk is over a
// copy, since removing one changes the list.
void sweep(plat::Node* layer, bool moneyNotices) {
  std::vector<plat::RefPtr<plat::Node>> children(layer->getChildren().begin(), layer->getChildren().end());
  std::shared_ptr<UiHub> hub = UiHub::installed();
  for (const auto& child : children) {
    if (child->getParent() != layer) continue;
    if (auto* dialog = dynamic_cast<PopUpDialog*>(child.get())) {
      dialog->removeDialog();
    } else if (auto* money = dynamic_cast<MoneyUpdatePopUp*>(child.get()); money && moneyNotices) {
      money->removeDialog();
    } else if (hub) {
      hub->removeSpecialFunctionalityPopUp(child.get());
    }
  }
}

}  // namespace

LoadingDialog* ScreenHelpers::getMessageDialog() {
  plat::Node* main = getMainLayer();
  if (!main) return nullptr;
  return dynamic_cast<LoadingDialog*>(main->getChildByTag(LoadingDialog::kMessageDialogTag));
}

void ScreenHelpers::removeMessageDialog() {
  if (LoadingDialog* dialog = getMessageDialog()) dialog->removeDialog();
}

void ScreenHelpers::removePopUpDialogifAny() {
  plat::Node* main = getMainLayer();
  if (!main) return;
  std::shared_ptr<UiHub> hub = UiHub::installed();
  if (!hub) return;
  if (plat::Node* table = hub->tableLayerOf(main)) sweep(table, false);
  if (hub->isLobbyLayer(main)) sweep(main, true);
}
