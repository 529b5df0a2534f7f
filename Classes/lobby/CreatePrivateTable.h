// The private table popup: a slider over the private-table levels the
// server announced, the selected level's stake as chips per point, and
// "Create Table", which asks the hub to create the table when the balance
// exceeds the level's minimum amount. Nothing in the game opens it yet.
//
// Amounts are read as 64-bit whole numbers. A text that is not one is
// refused with one log line: a stake so refused is shown as the server wrote
// it, and a balance or minimum so refused reaches no level (the stake is
// dimmed and Create Table answers with the money notice).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Types.h"

namespace plat {
class Label;
class Scale9Sprite;
}  // namespace plat

class CreatePrivateTable : public plat::Layer, public LobbyScreen<InvitationsPort> {
 public:
  static constexpr int kPanelTag = 10102;
  static constexpr int kMoneyNoticeTag = 3212;
  static constexpr const char* kCreateText = "Create Table";
  static constexpr const char* kPoorMessage = "You don't have sufficient chips to play on this level.";
  static constexpr const char* kCreatingMessage = "Creating Private table ...";

  static CreatePrivateTable* createLayer();
  static CreatePrivateTable* create();
  static CreatePrivateTable* create(std::weak_ptr<InvitationsPort> port);
  CreatePrivateTable() = default;
  explicit CreatePrivateTable(std::weak_ptr<InvitationsPort> port) : LobbyScreen<InvitationsPort>(std::move(port)) {}

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  void slideBarCB(plat::Ref* sender, plat::Slider::EventType type);
  void createTableCB(plat::Ref* sender);
  void Goback(plat::Ref* sender);
  void closeWindow(float dt);
  plat::Scale9Sprite* getSpriteWithText(const std::string& text, const std::string& image);

  // A whole decimal number; none, with one log line naming the field, for
  // anything else.
  static std::optional<int64_t> readAmount(const std::string& text, const std::string& field);

  const std::string& getSelectedChipsPerPoint() const { return chipsPerPoint_; }
  const std::string& getSelectedLevel() const { return level_; }
  // None when the selected level's minimum is no whole number.
  std::optional<int64_t> getSelectedMinimum() const { return minimum_; }
  plat::Slider* getSlider() const { return slider_; }
  plat::Label* getStakeLabel() const { return stakeLabel_; }
  plat::Node* getCreateButton() const { return createButton_; }

 private:
  std::string chipsPerPoint_ = "1";
  std::string level_ = "1";
  std::optional<int64_t> minimum_ = 600;
  plat::Slider* slider_ = nullptr;
  plat::Label* stakeLabel_ = nullptr;
  plat::Node* createButton_ = nullptr;
};
