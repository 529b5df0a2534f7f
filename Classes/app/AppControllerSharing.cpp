// Inviting friends to the game: the invite-friends and redeem-code popups
// over the current screen, and the shares they start with the texts of the
// server's invite record (empty texts without one).
#include "Classes/app/AppController.h"
#include "Classes/lobby/InviteFeatureLayer.h"
#include "Classes/lobby/RedeemCouponCodeLayer.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/services/social/ShareViaHandler.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/engine/Node.h"

// A guest is told by the host in the connection settings, not by a stored login flag, so the
// answer is false until the session object exists.
bool AppController::isGuestUser() {
  if (!CJabber::isJabberInitialised()) return false;
  const buzz::XmppClientSettings* settings = CJabber::getInstance()->GetSettings();
  const std::string guestDomain = ServerSettings::Current().guestDomain;
  // Without the emptiness test, an unset guest domain would equal an empty host and count the user
  // as a guest.
  return settings && !guestDomain.empty() && settings->host() == guestDomain;
}

void AppController::showInviteFeatureLayer() {
  plat::Node* layer = ScreenHelpers::getMainLayer();
  if (!layer) return;
  if (InviteFeatureLayer* popup = InviteFeatureLayer::create()) {
    popup->setTag(InviteFeatureLayer::kTag);
    layer->addChild(popup, InviteFeatureLayer::kDepth);
  }
}

void AppController::showRedeemCouponCodeLayer(const std::string& code) {
  plat::Node* layer = ScreenHelpers::getMainLayer();
  if (!layer) return;
  if (RedeemCouponCodeLayer* popup = RedeemCouponCodeLayer::create()) {
    // The code is handed over before the popup joins the layer, so it is already set when the
    // popup first appears.
    popup->setCouponCode(code);
    popup->setTag(RedeemCouponCodeLayer::kTag);
    layer->addChild(popup, RedeemCouponCodeLayer::kDepth);
  }
}

void AppController::shareViaFacebook() {
  // Both the invite record and its Facebook part can be null. Either gap gives an empty text, and
  // the request still goes out with its result ignored.
  const std::string text = m_inviteInfo && m_inviteInfo->fbSharing ? m_inviteInfo->fbSharing->msg : std::string();
  FacebookHandler::getInstance()->appRequest([](bool) {}, text, std::string());
}

void AppController::shareViaWhatsApp() {
  const WhatsAppSharing* sharing = m_inviteInfo ? m_inviteInfo->whatsAppSharing.get() : nullptr;
  const std::string text = sharing ? sharing->msg : std::string();
  const std::string link = sharing ? sharing->deepLink : std::string();
  // One space joins the two parts: "Play" and "L1" give "Play L1". Without a record both parts are
  // empty and the space alone is passed.
  ShareViaHandler::getInstance()->shareViaWhatsApp(text + " " + link);
}

void AppController::shareViaOtherSharingOptions() {
  const OtherSharing* sharing = m_inviteInfo ? m_inviteInfo->otherSharing.get() : nullptr;
  const std::string text = sharing ? sharing->msg : std::string();
  const std::string link = sharing ? sharing->deepLink : std::string();
  // Only the middle argument carries content, joined as for WhatsApp but taken from the record's
  // otherSharing part.
  ShareViaHandler::getInstance()->share(std::string(), text + " " + link, std::string());
}
