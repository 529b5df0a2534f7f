// The invite-friends screen: a modal popup titled "INVITE FRIENDS" with
// three share buttons (the social network's app invite, WhatsApp, the
// system's share sheet). What is shared comes from the hub's invite record;
// the popup only starts the sharing through the hub and, after the WhatsApp
// button, tells the player when WhatsApp is missing. The hub adds it over
// the current screen (tag 1314, depth 9000).
//
// Why-notes:
// - It listens to the sharing front only while it is in the scene, so a
//   share result that arrives after it closed never reaches it.
// - A cancelled WhatsApp share leaves the WhatsApp flag set: a later share
//   error, of any button, still shows the WhatsApp message, once.
#pragma once

#include <memory>
#include <string>

#include "Classes/lobby/LobbyHub.h"
#include "GameLib/services/social/ShareViaHandler.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"

namespace plat {
class Menu;
class Scale9Sprite;
}  // namespace plat

class InviteFeatureLayer : public plat::Layer, public ShareViaListener, public LobbyScreen<InvitationsPort> {
 public:
  static constexpr int kTag = 1314;
  static constexpr int kDepth = 9000;
  static constexpr const char* kTitle = "INVITE FRIENDS";
  static constexpr const char* kWhatsAppMissingTitle = "Tivoka";
  static constexpr const char* kWhatsAppMissingText = "Please install WhatsApp to invite friends.";

  PLAT_CREATE_FUNC(InviteFeatureLayer)
  static InviteFeatureLayer* create(std::weak_ptr<InvitationsPort> port);
  InviteFeatureLayer() = default;
  explicit InviteFeatureLayer(std::weak_ptr<InvitationsPort> port) : LobbyScreen<InvitationsPort>(std::move(port)) {}

  void onEnter() override;
  void onExit() override;
  // The panel's pop-in.
  void runAnimation();

  void fbButtonPressed(plat::Ref* sender);
  void whatsAppButtonPressed(plat::Ref* sender);
  void otherOptionsButtonPressed(plat::Ref* sender);
  void messageButtonPressed(plat::Ref* sender);
  void enterCodeButtonPressed(plat::Ref* sender);
  void cancelPressed(plat::Ref* sender);
  void removeDialog();
  // A close button on the panel (not part of the shown layout).
  void showCancelButton();
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  // A button face: the caption on a nine-slice picture by key, sized from
  // the panel; the flag and the number are not used.
  plat::Node* getSpriteWithText(const std::string& text, const std::string& key, bool flag, int number);
  plat::Node* getSpriteWithText(const std::string& text, const std::string& key);

  // --- the sharing front
  void onShareCancel() override;
  void onShareClosed() override;
  void onShareError(ErrorCode code, std::string message) override;

  bool isWhatsAppPending() const { return m_whatsAppPending; }
  plat::Scale9Sprite* getPanel() const { return m_panel; }
  plat::LayerColor* getDimLayer() const { return m_dimLayer; }
  // The three share buttons (social, WhatsApp, other) in one menu.
  plat::Menu* getShareMenu() const { return m_shareMenu; }

 private:
  void removeSelf();

  float m_width = 0;
  float m_height = 0;
  bool m_whatsAppPending = false;
  // In the scene graph.
  plat::LayerColor* m_dimLayer = nullptr;
  plat::Scale9Sprite* m_panel = nullptr;
  plat::Menu* m_shareMenu = nullptr;
};
