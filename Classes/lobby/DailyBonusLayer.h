// The loyalty calendar of a daily-reward admin message: one card per day
// with its coin and chips, today marked, earlier days ticked off and later
// ones locked, and a button to the chips shop. It only shows; nothing in
// the game opens it yet. It keeps its own deep copy of the message.
#pragma once

#include <memory>

#include "Classes/ui/UiHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Types.h"

struct CPPAdminMessage;

namespace plat {
class LayerColor;
class ScrollView;
}  // namespace plat

class DailyBonusLayer : public plat::Layer, public PortUser<UiHub> {
 public:
  static constexpr int kScrollTag = 900;
  static constexpr int kCardSpacing = 10;
  static constexpr int kMarkDepth = 11;
  static constexpr float kCardDelaySec = 0.2f;
  static constexpr float kCheckDelaySec = 0.5f;
  static constexpr const char* kSubtitle = "Claim your gifts everyday , join game and get your reward daily";
  static constexpr const char* kCheckName = "check";
  static constexpr const char* kMarkName = "mark";

  // A deep copy of the message; the caller keeps its own.
  static DailyBonusLayer* createDailyBonusDialog(const CPPAdminMessage* message);
  ~DailyBonusLayer() override;

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  void showBonusImages(int today, int day);
  void xCrossCB();
  void getMoreChipsButtonPressed();

  static std::unique_ptr<CPPAdminMessage> copyOf(const CPPAdminMessage& message);

  plat::ScrollView* getScrollView() const { return scrollView_; }
  const CPPAdminMessage* getMessage() const { return message_.get(); }

 private:
  DailyBonusLayer();
  void close(bool withSound);

  int cursorX_ = 0;
  int spacing_ = 0;
  int cardHeight_ = 0;
  plat::ScrollView* scrollView_ = nullptr;  // a child
  plat::Size visible_;
  plat::LayerColor* dimLayer_ = nullptr;  // a child
  std::unique_ptr<CPPAdminMessage> message_;
};
