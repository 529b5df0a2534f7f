// The cheat claim's verdict over the table: the suspect and the claimer side
// by side with their pictures and names, "TRUE CLAIM" or "FALSE CLAIM" with
// its line, and a green or red badge on the claimer. It keeps its own copy of
// the verdict, removes itself after the verdict's display time and, while it
// is shown, takes every touch and every key release.
#pragma once

#include "Classes/game/TableLimits.h"
#include "Classes/table/TablePort.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Widget.h"

class SpecialFunctionalityPopUp : public plat::Layer {
 public:
  static constexpr int kTag = 11000;
  static constexpr int kZ = 35000;
  static constexpr int kSuspectSeatTag = 1001;
  static constexpr int kClaimerSeatTag = 1002;
  static constexpr float kDefaultShowSec = 5.0f;
  // What a table shows a verdict for at most (the model refuses longer).
  static constexpr float kLongestShowSec = static_cast<float>(tablelimits::kMaxShowSeconds);

  // A new popup on the table layer (or the running screen) in place of an
  // older one; null when there is no running screen to hold it.
  static SpecialFunctionalityPopUp* createLayer(const CheaterClaimedInfo* info);
  static SpecialFunctionalityPopUp* createLayer(const CheaterClaimedInfo* info, TablePortRef port);
  // The port it asks; its maker passes its own (see TablePort.h).
  const TablePortRef& port() const { return port_; }
  // The seconds a verdict stays: 5 when the record names none, never below
  // 0, at most 30.
  static float showSeconds(float recorded);

  float getSelfDestructionTime() const { return displayTime_; }
  void setSelfDestructionTime(float seconds) { displayTime_ = seconds; }
  const CheaterClaimedInfo& getClaim() const { return claim_; }
  void setMessageString(const CheaterClaimedInfo& info) { claim_ = info; }
  plat::LayerColor* getDimmer() const { return dimmer_; }

  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  void addCrossButton();
  void crossButtonPressed(plat::Ref* sender, plat::Widget::TouchEventType type);
  void removeDialog();

 protected:
  SpecialFunctionalityPopUp() = default;

 private:
  bool setUp();
  void buildContent();
  plat::Node* addSeat(const std::string& playerId, float x, int tag);

  plat::Size visibleSize_;
  float displayTime_ = kDefaultShowSec;
  CheaterClaimedInfo claim_;
  plat::LayerColor* dimmer_ = nullptr;
  plat::Node* host_ = nullptr;
  bool built_ = false;
  TablePortRef port_;
};
