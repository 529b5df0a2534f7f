// A small dialog over the table for one private message to a seated player:
// the player's avatar, a text field, "Send" and "Close". It sends through the
// hub (the table shows the text as the user's speech bubble) and closes
// itself on the next pass of the main loop. The sent text does not enter the
// chat history. The table screen opens it at z-order 9000.
#pragma once

#include <memory>
#include <string>

#include "Classes/lobby/LobbyHub.h"
#include "Classes/ui/UiHub.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"

class Player;

namespace plat {
class Scale9Sprite;
}

class CreatePrivateChatDialog : public plat::Layer, public plat::EditBoxDelegate, public LobbyScreen<ChatPort> {
 public:
  static constexpr int kDepth = 9000;
  static constexpr int kBubbleTag = 102;
  static constexpr int kTextFieldTag = 101;
  static constexpr int kCloseMenuTag = 47;
  static constexpr int kTextLimit = 80;
  static constexpr float kAvatarWidth = 110;
  static constexpr const char* kPlaceholder = "Input private chat here";

  // Null when the layer cannot be made.
  static CreatePrivateChatDialog* createPrivateChatDialog();
  static CreatePrivateChatDialog* createPrivateChatDialog(std::weak_ptr<ChatPort> port);
  ~CreatePrivateChatDialog() override;

  // The UI kit's hub for the player's picture; before the dialog enters.
  void handKit(std::weak_ptr<UiHub> kit) { kit_.handPort(std::move(kit)); }
  // Keeps a copy of the player (null clears it).
  void setTuvekPlayer(const Player* player);
  const Player* getTuvekPlayer() const { return player_.get(); }

  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  void sendChatButtonPressed();
  void closeChatButtonPressed() { close(); }
  void xCrossCB() { close(); }
  void setThemeImages() {}
  void loadTheme() {}

  void editBoxEditingDidBegin(plat::EditBox* box) override;
  void editBoxEditingDidEnd(plat::EditBox* box) override;
  void editBoxTextChanged(plat::EditBox* box, const std::string& text) override;
  void editBoxReturn(plat::EditBox* box) override;

  // Null once closed.
  plat::Scale9Sprite* getBubble() const { return bubble_; }
  plat::EditBox* getTextField() const;

 private:
  CreatePrivateChatDialog();
  explicit CreatePrivateChatDialog(std::weak_ptr<ChatPort> port);
  static CreatePrivateChatDialog* made(CreatePrivateChatDialog* dialog);
  // The text centred on the picture, 120 by the label's height + 25.
  plat::Node* getSpriteWithText(const std::string& text, const std::string& picture);
  // Removes the dialog once; later calls do nothing.
  void close();

  plat::Scale9Sprite* bubble_ = nullptr;  // a child while open
  std::unique_ptr<Player> player_;
  // The UI kit's hub, for the player's picture.
  PortUser<UiHub> kit_;
};
