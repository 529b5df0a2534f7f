// What the invitation popups ask of the application: the invitations and
// their answers, private tables, sharing and coupon codes. The hub
// implements it.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Classes/lobby/PictureSource.h"
#include "Classes/lobby/ReadOnlyList.h"
#include "Classes/ui/UiHub.h"

struct InviteReceivedStruct;
struct LeaderInfoStruct;
struct LevelChipsInfo;

class InvitationsPort : public PictureSource {
 public:
  // The invitations and the leaderboard the server sent (not available
  // before they came).
  virtual ReadOnlyList<InviteReceivedStruct> invitations() const = 0;
  virtual ReadOnlyList<LeaderInfoStruct> leaderboard() const = 0;
  virtual plat::Sprite* getSpriteForId(const std::string& playerId) = 0;
  virtual std::string getTimeElapsedWithTimeStamp(double time) = 0;
  virtual void replyInvitation(const std::string& tableId, bool accept) = 0;
  virtual void replyInvitation(size_t index, bool accept) = 0;

  // Private tables: the levels, the balance, the request.
  virtual ReadOnlyList<LevelChipsInfo> levels() const = 0;
  virtual std::string getMoney() const = 0;
  virtual void createPrivateTable(const std::string& level) = 0;
  virtual void showMessageDialog(const std::string& text) = 0;
  // The UI kit's hub, which the kit screens made here (the money notice)
  // are handed.
  virtual std::weak_ptr<UiHub> kitHandle() const = 0;

  // Sharing and coupon codes.
  virtual bool isGuestUser() = 0;
  virtual void loginWithFbPressed() = 0;
  virtual void shareViaFacebook() = 0;
  virtual void shareViaWhatsApp() = 0;
  virtual void shareViaOtherSharingOptions() = 0;
  virtual void shareViaSmsMessage() = 0;
  virtual void redeemCouponCode(const std::string& code) = 0;
  virtual void showInviteFeatureLayer() = 0;
  virtual void showRedeemCouponCodeLayer(const std::string& code) = 0;
};
