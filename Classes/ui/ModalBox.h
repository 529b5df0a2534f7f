// What the shared modal dialog and the money notice have in common: a
// dimmed full-screen layer over the current screen holding a box with an
// optional title in a header strip, an optional line under the top edge and
// a scrolling message; it pops in, swallows every touch and key while it is
// up, and closes on the back key or a touch outside the box when allowed.
//
// Lifetime: the host layer holds the box while it is shown; closing frees
// it. A handler keeps it alive until it returns, so a callback may remove
// the box or its host.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/ui/UiHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"

class Player;

namespace plat {
class Label;
class Menu;
class MenuItem;
class Scale9Sprite;
class ScrollView;
class Touch;
}  // namespace plat

class ModalBox : public plat::Layer, public PortUser<UiHub> {
 public:
  static constexpr int kBoxTag = 10101;
  static constexpr int kHeaderTag = 10102;
  static constexpr int kScrollViewTag = 22;
  static constexpr uint8_t kDimAlpha = 180;
  static constexpr const char* kBodyFont = "helvetica.ttf";
  static constexpr const char* kTitleFont = "fonts/Gudea-Bold.ttf";
  static constexpr const char* kPanelPicture = "tvka_popup.png";
  static constexpr const char* kGlowPicture = "tvka_glowbg.png";
  static constexpr const char* kHeaderPicture = "tvka_popupheader.png";
  static constexpr const char* kSeparatorPicture = "tvka_splash_fb_seprater.png";
  static constexpr const char* kCancelPicture = "newredbtnbg.png";
  static constexpr const char* kCancelText = "Cancel";
  static constexpr int kButtonMenuTag = 2100;
  static constexpr int kPositiveButtonTag = 2101;
  static constexpr int kNegativeButtonTag = 2102;
  static constexpr int kButtonMenuDepth = 100;
  static constexpr int kSeparatorDepth = 51;
  static constexpr int kCrossButtonTag = 50;

  ~ModalBox() override;
  void onEnter() override;
  void onExit() override;
  virtual void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  // Removes the box from its parent with clean-up, without any callback.
  void removeDialog();
  // The pop-in: the box scales to 1.2 in 0.1 s, then to 1.0 in 0.2 s.
  void runAnimation();
  // Removes the box without any callback.
  void close() { removeDialog(); }
  // The message label shows `message` from now on.
  void setMessage(const std::string& message);
  // A lone "Cancel" button in the button row (tag 2102) unless the box has
  // a row: a tap runs the cancel callback when there is one and closes.
  void showCancelButton();
  void cancelPressed(plat::Ref* sender);
  // The cross's handler: dismisses as the back key does.
  void crossPressed(plat::Ref* sender);

  plat::Scale9Sprite* getBox() const { return box_; }
  plat::Node* getDimLayer() const { return dimLayer_; }
  plat::ScrollView* getScrollView() const { return scrollView_; }
  plat::Label* getTitleLabel() const { return titleLabel_; }
  plat::Label* getSubTextLabel() const { return subTextLabel_; }
  plat::Label* getMessageLabel() const { return messageLabel_; }
  float getFontSize() const { return fontSize_; }
  const std::string& getTitle() const { return title_; }
  const std::string& getMessage() const { return message_; }

 protected:
  ModalBox() = default;

  // How the message sits in the scroll view.
  enum class MessagePlacement {
    kBelowTheTop,  // aligned to the top, at 1 / 1.8 of the inner height
    kCentred,      // centred both ways, at half the inner height
  };

  // Construction steps shared by every form: the visible size, the dim
  // layer, the host layer, and the box from the panel picture at the nominal
  // size with its glow, or at its natural size from `plainPicture` (a sprite
  // frame, else a file) without glow.
  void buildBox(plat::Node* host, float boxWidth, float boxHeight, bool fullPanel,
                const std::string& plainPicture);
  // Title, sub-text, scroll view, message and links, by the button row height.
  void createAndShowPopUp(MessagePlacement placement);
  // Adds the dim layer to the box, the box to the host, and the input handling.
  void show(int depth, int firstTag);
  // The lines as one message, each after its number and two blanks.
  static std::string numberedLines(const std::vector<std::string>& lines);
  // A player's card in place of the box's contents: a red panel half the
  // screen each way with the player's round avatar, the name and the text.
  void buildPlayerCard(plat::Node* host, const Player& player, const std::string& text);
  // A new Box on the dialog host layer showing the player's card; null
  // without a player or a host.
  template <class Box>
  static Box* showPlayerCard(const Player* player, const std::string& text, int depth, int firstTag) {
    plat::Node* host = dialogHost();
    if (!player || !host) return nullptr;
    auto* box = new Box();
    if (!box->init()) {
      delete box;
      return nullptr;
    }
    box->autorelease();
    box->buildPlayerCard(host, *player, text);
    box->show(depth, firstTag);
    return box;
  }
  static plat::Node* dialogHost();
  void acceptTouchesOnPopUp();

  // The button menu (tag 2100) from items left to right, spaced by what the
  // row leaves free of the box's width over `divisor`, and the separator
  // line above it.
  void addButtonRow(const std::vector<plat::MenuItem*>& items, const plat::Size& row, float divisor);
  // The cross of the two pictures in the box's upper right corner, in a
  // menu tagged 50, shown as the cross flag says; made once.
  void addCrossButton(const std::string& normal, const std::string& pressed);

  // The back key (when allowed) or a touch outside the box (when allowed):
  // the cancel callback, else the OK callback, else whatever the subclass
  // reports, then the box goes.
  void dismiss();
  virtual void reportDismissedWithoutCallback() {}
  // What the two links do when tapped.
  virtual void linkTapped(int which) {}

  bool cancelableOnTouchOutside_ = true;
  bool cancelableOnBackButton_ = true;
  bool showCrossButton_ = true;
  plat::Scale9Sprite* box_ = nullptr;  // child of the dim layer
  std::string title_;
  std::string subText_;
  std::string message_;
  std::string bodyFontName_ = kBodyFont;
  std::string privacyLink_;
  std::string termsLink_;
  float fontSize_ = 0;
  float boxWidth_ = 0;   // nominal
  float boxHeight_ = 0;  // nominal
  float buttonRowHeight_ = 0;
  std::string positiveText_;
  std::string negativeText_;
  plat::Label* titleLabel_ = nullptr;
  plat::LayerColor* dimLayer_ = nullptr;  // a child once shown; retained until then
  plat::Node* host_ = nullptr;
  plat::Size visibleSize_;
  plat::Label* subTextLabel_ = nullptr;
  plat::Label* messageLabel_ = nullptr;
  plat::ScrollView* scrollView_ = nullptr;
  std::function<void()> okCallback_;
  std::function<void()> cancelCallback_;

 private:
  void onTouchEnded(plat::Touch* touch);
};
