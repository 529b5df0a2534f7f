/*
 * Builds the shared dialog and reports how it ended. Each text creator fills a Content and passes
 * it to build(), which copies nothing back: it moves the texts into the dialog, picks size, font
 * and panel by form, adds any buttons, and then lays out and shows the result. The caller's
 * callback is kept in resultCallback_, which the button handler and the dismissal hook both read
 * when they run, so replacing it redirects later outcomes. Links go to the hub when the device is
 * online and raise a second dialog when it is not.
 */
#include "Classes/ui/PopUpDialog.h"

#include <algorithm>

#include "Classes/ui/KitParts.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/UiHub.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "platform/Check.h"
#include "platform/MainThread.h"
#include "platform/SystemLog.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Sprite.h"

using plat::Size;

namespace {

constexpr const char* kPositivePicture = "newbluebtnbg.png";
constexpr const char* kNegativePicture = "newredbtnbg.png";
// Used for every form except the message-only one, so the empty and button forms get it too.
constexpr const char* kTitledPlainFrame = "9loading.png";
constexpr const char* kOfflineTitle = "Zorva Tivoka";
constexpr const char* kOfflineMessage = "There is a problem with your internet connection.";

}  // namespace

PopUpDialog* PopUpDialog::createAndShowPopUpDialog(int tag) { return build(Form::kEmpty, Content(), tag); }

PopUpDialog* PopUpDialog::createAndShowPopUpDialog(const std::string& message, int tag) {
  Content content;
  content.message = message;
  return build(Form::kMessageOnly, std::move(content), tag);
}

PopUpDialog* PopUpDialog::createPopUp(const std::string& message, int tag) {
  return createAndShowPopUpDialog(message, tag);
}

PopUpDialog* PopUpDialog::createPopUp(const Player* player, const std::string& text) {
  // Does not pass through build(), so none of the sizes and fonts chosen there apply to the card.
  return showPlayerCard<PopUpDialog>(player, text, kDepth, kDepth);
}

PopUpDialog* PopUpDialog::createAndShowPopUpDialog(const std::string& title, const std::string& message,
                                                   int tag) {
  Content content;
  content.title = title;
  content.message = message;
  return build(Form::kTitled, std::move(content), tag);
}

// Adds no cross; showCrossButton() has to be called on the result for one to appear.
PopUpDialog* PopUpDialog::createAndShowPopUpDialogWithCrossButton(const std::string& title,
                                                                  const std::string& message, int tag) {
  return createAndShowPopUpDialog(title, message, tag);
}

PopUpDialog* PopUpDialog::createAndShowPopUpDialogWithCrossButton(const std::string& title,
                                                                  const std::vector<std::string>& lines,
                                                                  int tag) {
  return createAndShowPopUpDialog(title, numberedLines(lines), tag);
}

PopUpDialog* PopUpDialog::createAndShowPopUpDialog(const std::string& title, const std::string& message,
                                                   const std::string& positive, const std::string& negative,
                                                   ResultCallback callback, int tag) {
  // Empty addresses stand for no links, so this form and the one with links share a single path.
  return createAndShowPopUpDialogWithLinks(title, message, positive, negative, std::move(callback), "", "",
                                           tag);
}

PopUpDialog* PopUpDialog::createAndShowPopUpDialogWithLinks(const std::string& title,
                                                            const std::string& message,
                                                            const std::string& positive,
                                                            const std::string& negative,
                                                            ResultCallback callback,
                                                            const std::string& privacyAddress,
                                                            const std::string& termsAddress, int tag) {
  Content content;
  content.title = title;
  content.message = message;
  content.positive = positive;
  content.negative = negative;
  content.callback = std::move(callback);
  content.privacy = privacyAddress;
  content.terms = termsAddress;
  return build(Form::kWithButtons, std::move(content), tag);
}

// Differs from the overload above only by one more string before the callback. With five strings
// the second is the sub-text and the third the message; with four the second is the message and
// the third the positive button. Dropping or adding one argument therefore shifts every text after
// it without a compile error.
PopUpDialog* PopUpDialog::createAndShowPopUpDialog(const std::string& title, const std::string& subText,
                                                   const std::string& message, const std::string& positive,
                                                   const std::string& negative, ResultCallback callback,
                                                   int tag) {
  Content content;
  content.title = title;
  content.subText = subText;
  content.message = message;
  content.positive = positive;
  content.negative = negative;
  content.callback = std::move(callback);
  return build(Form::kWithButtons, std::move(content), tag);
}

// Creates, fills and shows one dialog, or returns null without a host layer or when init fails.
// The order matters: texts go in first because the panel choice and the buttons read them,
// buildBox comes before anything that touches box_, and the tag comes last. The content's callback
// is used only by the form with buttons.
PopUpDialog* PopUpDialog::build(Form form, Content content, int tag) {
  TIVOKA_MAIN_THREAD_ONLY();
  plat::Node* host = ScreenHelpers::getDialogHostLayer();
  if (!host) {
    plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", "no screen to show a dialog on");
    return nullptr;
  }
  auto* dialog = new PopUpDialog();
  if (!dialog->init()) {
    delete dialog;
    return nullptr;
  }
  // The pool now holds the creator's reference, so the dialog survives past this call only through
  // whatever retains it, normally its parent on screen.
  dialog->autorelease();
  dialog->title_ = std::move(content.title);
  dialog->subText_ = std::move(content.subText);
  dialog->message_ = std::move(content.message);
  dialog->positiveText_ = std::move(content.positive);
  dialog->negativeText_ = std::move(content.negative);
  dialog->privacyLink_ = std::move(content.privacy);
  dialog->termsLink_ = std::move(content.terms);

  const Size visible = plat::Director::getInstance()->getVisibleSize();
  float widthFactor = 0.55f, heightFactor = 0.55f;
  // Reads the dialog's title and not content's, whose strings have just been moved away; only
  // content.callback is still intact. The titled and button forms keep this value, while the other
  // two replace it below.
  bool fullPanel = !dialog->title_.empty();
  switch (form) {
    case Form::kEmpty:
      widthFactor = heightFactor = 0.75f;
      dialog->fontSize_ = ScreenHelpers::GET_FONT_SIZE_REGULAR();
      fullPanel = true;
      break;
    case Form::kMessageOnly:
      widthFactor = 0.65f;
      heightFactor = 0.3f;
      dialog->fontSize_ = ScreenHelpers::GET_FONT_SIZE_LARGE();
      fullPanel = !dialog->message_.empty();
      break;
    case Form::kTitled:
      dialog->fontSize_ = ScreenHelpers::GET_FONT_SIZE_REGULAR();
      break;
    case Form::kWithButtons: {
      // One text is enough to count. On a 1000 by 600 screen a dialog with a button is 650 by 390,
      // and one with both texts empty is 750 by 450.
      const bool anyButton = !dialog->positiveText_.empty() || !dialog->negativeText_.empty();
      widthFactor = heightFactor = anyButton ? 0.65f : 0.75f;
      dialog->fontSize_ = ScreenHelpers::GET_FONT_SIZE_REGULAR();
      break;
    }
  }
  if (form == Form::kMessageOnly) {
    // The message-only box without a message is the panel file at its own size.
    dialog->buildBox(host, visible.width * widthFactor, visible.height * heightFactor, fullPanel,
                     kPanelPicture);
  } else {
    dialog->buildBox(host, visible.width * widthFactor, visible.height * heightFactor, fullPanel,
                     kTitledPlainFrame);
  }
  // Moves the box centre from wherever buildBox put it to 60% of the height, for example y 360 on
  // a screen 600 high.
  if (form == Form::kEmpty) dialog->box_->setPositionY(visible.height * 0.6f);
  // Called even when both button texts are empty: no row is made then, but the callback is stored
  // and can still learn of a dismissal.
  if (form == Form::kWithButtons) dialog->showPositiveNegativeButtons(std::move(content.callback));
  dialog->createAndShowPopUp(MessagePlacement::kBelowTheTop);
  dialog->show(kDepth, kDepth);
  // show() receives kDepth as its second argument too, so the caller's tag is set afterwards to be
  // the one that remains.
  dialog->setTag(tag);
  return dialog;
}

// Stores the callback and makes the button row from the texts that are not empty. The buttons hold
// no callback of their own; they all call positiveNegativePressed(), which looks up
// resultCallback_ at the time of the tap.
void PopUpDialog::showPositiveNegativeButtons(ResultCallback callback) {
  resultCallback_ = std::move(callback);
  okCallback_ = nullptr;
  cancelCallback_ = nullptr;
  // An existing row is only made visible again. It needs no rebuilding for a new callback, but its
  // texts stay as they were.
  if (plat::Node* menu = box_->getChildByTag(kButtonMenuTag)) {
    menu->setVisible(true);
    return;
  }
  auto pressed = [this](plat::Ref* sender) { positiveNegativePressed(sender); };
  auto button = [&](const std::string& text, const char* picture, int tag) {
    // Two separate sprites, because a node can have only one parent and the item takes both as its
    // normal and selected images.
    plat::MenuItemSprite* item = plat::MenuItemSprite::create(uikit::getSpriteWithText(text, picture),
                                                              uikit::getSpriteWithText(text, picture), pressed);
    item->setTag(tag);
    return item;
  };
  Size row;
  float divisor = 2.0f;
  std::vector<plat::MenuItem*> items;
  if (!positiveText_.empty() && !negativeText_.empty()) {
    plat::MenuItemSprite* positive = button(positiveText_, kPositivePicture, kPositiveButtonTag);
    plat::MenuItemSprite* negative = button(negativeText_, kNegativePicture, kNegativeButtonTag);
    // Negative comes first in the row. The row width is the sum of both, so buttons 200 and 180
    // wide give 380, and the height is taken from the positive one. The divisor is 3 for two
    // buttons and 2 for one; showRatingbuttons() follows the same rule.
    items = {negative, positive};
    row = Size(positive->getContentSize().width + negative->getContentSize().width,
               positive->getContentSize().height);
    divisor = 3.0f;
  } else if (!positiveText_.empty()) {
    plat::MenuItemSprite* positive = button(positiveText_, kPositivePicture, kPositiveButtonTag);
    items = {positive};
    row = positive->getContentSize();
  } else if (!negativeText_.empty()) {
    // A lone negative button is blue too.
    plat::MenuItemSprite* negative = button(negativeText_, kPositivePicture, kNegativeButtonTag);
    items = {negative};
    row = negative->getContentSize();
  } else {
    return;
  }
  addButtonRow(items, row, divisor);
}

// Reports the tapped button, then removes the dialog, with or without a callback. The callback
// runs while the dialog is still on screen, so anything it opens appears before this one goes.
void PopUpDialog::positiveNegativePressed(plat::Ref* sender) {
  TIVOKA_MAIN_THREAD_ONLY();
  // The callback may itself remove the dialog, and the removal below may drop the last reference,
  // so one is held until the end.
  plat::RefPtr<PopUpDialog> keep(this);
  if (resultCallback_) {
    auto* node = dynamic_cast<plat::Node*>(sender);
    // Anything not tagged positive counts as negative, a null sender included, since the cast then
    // yields null.
    const bool positive = node && node->getTag() == kPositiveButtonTag;
    // Called through a copy, because the callback may replace resultCallback_, for instance by
    // calling showRatingbuttons(), and a function object must not be overwritten while it runs.
    ResultCallback callback = resultCallback_;
    callback(positive ? POPUP_CALLBACK_POSITIVE : POPUP_CALLBACK_NEGATIVE);
  }
  removeFromParentAndCleanup(true);
}

// Only reports the dismissal and does not remove the dialog. The copy guards against the callback
// being replaced during its own call, as in the button handler.
void PopUpDialog::reportDismissedWithoutCallback() {
  if (!resultCallback_) return;
  ResultCallback callback = resultCallback_;
  callback(POPUP_CALLBACK_DISMISSED);
}

void PopUpDialog::showRatingbuttons(ResultCallback callback) {
  resultCallback_ = std::move(callback);
  // They take the place of any button row there is.
  if (plat::Node* menu = box_->getChildByTag(kButtonMenuTag)) menu->removeFromParentAndCleanup(true);
  // Iterates over a copy of the child list, because removing a child changes the original.
  // Separators are recognised by their z order alone, so any other direct child of the box at
  // kSeparatorDepth would be removed as well.
  for (plat::Node* child : std::vector<plat::Node*>(box_->getChildren()))
    if (child->getLocalZOrder() == kSeparatorDepth) child->removeFromParentAndCleanup(true);
  auto pressed = [this](plat::Ref* sender) { positiveNegativePressed(sender); };
  auto button = [&](const char* picture, int tag) -> plat::MenuItemSprite* {
    plat::Sprite* normal = plat::Sprite::create(picture);
    plat::Sprite* selected = plat::Sprite::create(picture);
    if (!normal || !selected) return nullptr;
    plat::MenuItemSprite* item = plat::MenuItemSprite::create(normal, selected, pressed);
    item->setTag(tag);
    return item;
  };
  plat::MenuItemSprite* later = button(kRateLaterPicture, kNegativeButtonTag);
  plat::MenuItemSprite* now = button(kRateNowPicture, kPositiveButtonTag);
  // Both pictures are needed for a row. Without it the new callback is still set, so a dismissal
  // can be reported.
  if (!later || !now) return;
  // Widths add up and the taller picture sets the height: 200 by 60 and 180 by 64 give a row of
  // 380 by 64.
  const Size row(later->getContentSize().width + now->getContentSize().width,
                 std::max(later->getContentSize().height, now->getContentSize().height));
  addButtonRow({later, now}, row, 3.0f);
}

void PopUpDialog::showCrossButton() { addCrossButton(kCrossPicture, kCrossPicture); }

// The flag is recorded even when there is no box or cross yet; a cross that already exists is
// updated at once.
void PopUpDialog::setShouldShowCrossButton(bool on) {
  showCrossButton_ = on;
  if (box_) {
    if (plat::Node* cross = box_->getChildByTag(kCrossButtonTag)) cross->setVisible(on);
  }
}

void PopUpDialog::linkTapped(int which) {
  TIVOKA_MAIN_THREAD_ONLY();
  // 1 is the privacy link; every other value opens the terms.
  if (which == 1) {
    link1Clicked();
  } else {
    link2Clicked();
  }
}

void PopUpDialog::link1Clicked() { openLink(privacyLink_, "Privacy Policy"); }
void PopUpDialog::link2Clicked() { openLink(termsLink_, "Terms of Service"); }

void PopUpDialog::openLink(const std::string& address, const char* title) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Keeps the dialog alive to the end of the call, in case the hub or the new notice takes it off
  // the screen.
  plat::RefPtr<PopUpDialog> keep(this);
  if (zorva::DeviceHelper::getInstance()->IsNetworkAvailable()) {
    std::shared_ptr<UiHub> hub = port();
    TIVOKA_CHECK_OR_RETURN(hub);
    hub->openInternalWebviewWithUrlAndTitle(address, title);
    return;
  }
  plat::SystemLog::print(plat::LOG_PRIO_DEBUG, "engine", "you are offline :!!!!!");
  // Nothing here closes the current dialog. The notice is a separate one with its own tag and no
  // callback, so the outcome of this dialog is not reported by it.
  createAndShowPopUpDialog(kOfflineTitle, kOfflineMessage, kNoticeTag);
}
