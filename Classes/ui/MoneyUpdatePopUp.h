// One message about the player's chips in a box above every other dialog
// (the hub's delayed money notice). It looks like the shared dialog's
// message-only form but is not a shared dialog: no buttons, no links, no
// title in the form the hub uses, and it always closes on the back key or a
// touch outside its box.
#pragma once

#include <string>
#include <vector>

#include "Classes/ui/ModalBox.h"

class MoneyUpdatePopUp : public ModalBox {
 public:
  static constexpr int kDepth = 100000;
  static constexpr int kFirstTag = 3212;
  static constexpr int kBuyChipsMenuTag = kButtonMenuTag;
  static constexpr const char* kBuyChipsPicture = "tvka_bonus_buychips.png";
  static constexpr const char* kCrossPicture = "cross.png";
  static constexpr const char* kCrossPressedPicture = "crosspressed.png";

  // Null when the running scene has no main layer.
  static MoneyUpdatePopUp* createPopUp(const std::string& message, int tag);
  // A player's card (avatar, name, `text`) that a touch outside closes.
  static MoneyUpdatePopUp* createPopUp(const Player* player, const std::string& text);

  // The other forms, laid out as the shared dialog's forms of the same
  // contents: an empty box, a message, a title and a message (also under the
  // cross-button name) and a title with numbered lines.
  static MoneyUpdatePopUp* createAndShowMoneyUpdatePopUp(int tag);
  static MoneyUpdatePopUp* createAndShowMoneyUpdatePopUp(const std::string& message, int tag);
  static MoneyUpdatePopUp* createAndShowMoneyUpdatePopUp(const std::string& title, const std::string& message,
                                                         int tag);
  static MoneyUpdatePopUp* createAndShowMoneyUpdatePopUpWithCrossButton(const std::string& title,
                                                                        const std::string& message, int tag);
  static MoneyUpdatePopUp* createAndShowMoneyUpdatePopUpWithCrossButton(const std::string& title,
                                                                        const std::vector<std::string>& lines,
                                                                        int tag);

  // A buy-chips button at the foot of the box: a tap closes the notice and
  // opens the chips shop.
  void addBuyChipsButton();
  void buyChipsPressed(plat::Ref* sender);
  // The cross in the box's upper right corner, in a menu tagged 50; a tap
  // closes the notice.
  void showCrossButton() { addCrossButton(kCrossPicture, kCrossPressedPicture); }

 private:
  enum class Form { kEmpty, kMessageOnly, kTitled };
  static MoneyUpdatePopUp* build(Form form, const std::string& title, const std::string& message, int tag);
};
