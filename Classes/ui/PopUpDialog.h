// The game's shared modal dialog: notices, errors and yes/no questions over
// the current screen (the table layer while a table is shown). A creator
// builds it, puts it on screen with the caller's tag and returns it (null
// when the running scene has no main layer). Up to two buttons report which
// was tapped; the back key and a touch outside the box dismiss it unless the
// caller turned that off; two links open the in-app web view.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/ui/KitParts.h"
#include "Classes/ui/ModalBox.h"

enum POPUP_CALLBACK_TYPE {
  POPUP_CALLBACK_DISMISSED = 0,  // back key or a touch outside the box
  POPUP_CALLBACK_NEGATIVE = 1,   // the button tagged 2102
  POPUP_CALLBACK_POSITIVE = 2,   // the button tagged 2101
};

class PopUpDialog : public ModalBox {
 public:
  using ResultCallback = std::function<void(POPUP_CALLBACK_TYPE)>;

  static constexpr int kDepth = 9000;
  static constexpr const char* kCrossPicture = "tvka_bonus_cross.png";
  static constexpr const char* kRateNowPicture = "ratenow.png";
  static constexpr const char* kRateLaterPicture = "ratelater.png";
  // Tags callers give.
  static constexpr int kNoticeTag = 3211;
  static constexpr int kRatingTag = 3200;
  static constexpr int kDeclareTag = 3212;

  // An empty box, three quarters of the screen each way, a little above the
  // middle.
  static PopUpDialog* createAndShowPopUpDialog(int tag);
  // A message in a wide, low box at the large size.
  static PopUpDialog* createAndShowPopUpDialog(const std::string& message, int tag);
  // The same dialog as the previous one.
  static PopUpDialog* createPopUp(const std::string& message, int tag);
  // A player's card (avatar, name, `text`) that a touch outside closes.
  static PopUpDialog* createPopUp(const Player* player, const std::string& text);
  static PopUpDialog* createAndShowPopUpDialog(const std::string& title, const std::string& message, int tag);
  // The same dialog as the previous one.
  static PopUpDialog* createAndShowPopUpDialogWithCrossButton(const std::string& title,
                                                              const std::string& message, int tag);
  // The same with the lines as the message, each after its number.
  static PopUpDialog* createAndShowPopUpDialogWithCrossButton(const std::string& title,
                                                              const std::vector<std::string>& lines, int tag);
  // Buttons from the texts that are not empty; `callback` learns the outcome.
  static PopUpDialog* createAndShowPopUpDialog(const std::string& title, const std::string& message,
                                               const std::string& positive, const std::string& negative,
                                               ResultCallback callback, int tag);
  static PopUpDialog* createAndShowPopUpDialogWithLinks(const std::string& title, const std::string& message,
                                                        const std::string& positive,
                                                        const std::string& negative, ResultCallback callback,
                                                        const std::string& privacyAddress,
                                                        const std::string& termsAddress, int tag);
  static PopUpDialog* createAndShowPopUpDialog(const std::string& title, const std::string& subText,
                                               const std::string& message, const std::string& positive,
                                               const std::string& negative, ResultCallback callback, int tag);

  void setCancelableOnTouchOutside(bool on) { cancelableOnTouchOutside_ = on; }
  void setCancelableOnBackButton(bool on) { cancelableOnBackButton_ = on; }
  bool isCancelableOnTouchOutside() const { return cancelableOnTouchOutside_; }
  bool isCancelableOnBackButton() const { return cancelableOnBackButton_; }
  // Records the flag and shows or hides the cross button (tag 50) when
  // there is one; no creator adds it.
  void setShouldShowCrossButton(bool on);
  bool getShouldShowCrossButton() const { return showCrossButton_; }
  // The cross ("tvka_bonus_cross.png") in the box's upper right corner, in
  // a menu tagged 50, shown as the flag says; a tap dismisses the dialog.
  void showCrossButton();
  // "Rate later" (negative, left) and "Rate now" (positive, right) in the
  // button row, reporting to `callback` like the text buttons.
  void showRatingbuttons(ResultCallback callback);

  // Both buttons' handler.
  void positiveNegativePressed(plat::Ref* sender);
  // Open the privacy and terms pages when online; otherwise a notice.
  void link1Clicked();
  void link2Clicked();

  float getButtonRowHeight() const { return buttonRowHeight_; }

 private:
  enum class Form { kEmpty, kMessageOnly, kTitled, kWithButtons };
  struct Content {
    std::string title, subText, message, positive, negative, privacy, terms;
    ResultCallback callback;
  };
  static PopUpDialog* build(Form form, Content content, int tag);
  void showPositiveNegativeButtons(ResultCallback callback);
  void openLink(const std::string& address, const char* title);
  void reportDismissedWithoutCallback() override;
  void linkTapped(int which) override;

  ResultCallback resultCallback_;
};

