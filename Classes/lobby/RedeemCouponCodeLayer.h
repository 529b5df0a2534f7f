// The redeem-code popup: the player types the invite code a friend shared
// and submits it; the hub sends it to the game server and reports a
// refusal itself. "Invite New Friends" leads to the invite-friends screen.
// The hub adds it over the current screen (tag 1315, depth 50); only the
// invite screen's redeem area, which is not shown, opens it.
#pragma once

#include <string>

#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"

namespace plat {
class Scale9Sprite;
}

class RedeemCouponCodeLayer : public plat::Layer, public plat::EditBoxDelegate, public LobbyScreen<InvitationsPort> {
 public:
  static constexpr int kTag = 1315;
  static constexpr int kDepth = 50;
  static constexpr const char* kPlaceholder = "ENTER CODE";
  static constexpr const char* kSubmitText = "Submit Code";
  static constexpr const char* kInviteText = "Invite New Friends";
  static constexpr const char* kEnterCodeText = "Please enter code to submit";
  static constexpr int kMaxCodeLength = 20;

  PLAT_CREATE_FUNC(RedeemCouponCodeLayer)
  static RedeemCouponCodeLayer* create(std::weak_ptr<InvitationsPort> port);
  RedeemCouponCodeLayer() = default;
  explicit RedeemCouponCodeLayer(std::weak_ptr<InvitationsPort> port) : LobbyScreen(std::move(port)) {}

  // The text the code box shows when the popup is built.
  void setCouponCode(const std::string& code) { m_couponCode = code; }
  const std::string& getCouponCode() const { return m_couponCode; }

  void onEnter() override;
  void onExit() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  // The code as typed, unchanged, to the hub; nothing for an empty box or
  // the placeholder's text.
  void submitButtonPressed(plat::Ref* sender);
  void inviteNewFriendsButtonPressed(plat::Ref* sender);
  plat::Node* getSpriteWithText(const std::string& text, const std::string& image);

  void editBoxEditingDidBegin(plat::EditBox* box) override {}
  void editBoxEditingDidEnd(plat::EditBox* box) override {}
  void editBoxTextChanged(plat::EditBox* box, const std::string& text) override {}
  // The return key submits on a later main-loop turn, after the box is done
  // with the key.
  void editBoxReturn(plat::EditBox* box) override;

  plat::EditBox* getCodeBox() const { return m_codeBox; }
  plat::Scale9Sprite* getPanel() const { return m_panel; }
  plat::LayerColor* getDimLayer() const { return m_dimLayer; }

 private:
  void removeSelf();

  float m_width = 0;
  float m_height = 0;
  std::string m_couponCode;
  // In the scene graph.
  plat::LayerColor* m_dimLayer = nullptr;
  plat::Scale9Sprite* m_panel = nullptr;
  plat::EditBox* m_codeBox = nullptr;
};
