// The session controller's signals, in their declared order. Every one but
// SignalListenersReady is raised on the main thread, from closures the
// controller queues there; SignalListenersReady is raised on the XMPP thread
// so that its receivers can create their push listeners there. Many are part
// of the declared interface without ever being raised.
#pragma once

#include <string>
#include <vector>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/session/SessionRecords.h"

class CFriend;

struct JabberSignals {
  sigslot::signal0<> SignalLoggedIn;
  sigslot::signal0<> SignalStateChanged;
  // Engine error, its sub-code, and whether the hub shows the login screen
  // (else it logs in again).
  sigslot::signal3<const int&, const int&, const bool&> SignalLoggedOut;
  sigslot::signal0<> SignalServersExhausted;
  sigslot::signal1<std::vector<CFriend*>> SignalFriendList;
  sigslot::signal1<CFriend*> SignalFriendStatus;
  sigslot::signal0<> SignalPushTokenSet;
  sigslot::signal0<> SignalPushTokenError;
  sigslot::signal0<> SignalVcardSet;
  sigslot::signal2<const buzz::Jid&, bool> SignalVcardError;
  sigslot::signal5<const buzz::Jid&, const std::string&, const std::string&, const std::string&,
                   bool>
      SignalBuddyVcardUpdated;
  sigslot::signal1<VCardInfoStrt*> SignalVcardInfoSuccess;
  sigslot::signal0<> SignalVcardInfoError;
  sigslot::signal1<std::vector<GamesListItemStruct>*> SignalGamesList;
  sigslot::signal4<const buzz::Jid&, const std::string&, MessageReceivedType, bool>
      SignalMessageReceived;
  sigslot::signal1<AdminMessageInfo*> SignalAdminMessage;
  sigslot::signal1<std::string> SignalFBPostReceived;
  sigslot::signal1<std::string> SignalGamePromotionsError;
  sigslot::signal1<std::vector<PromotionalGame>*> SignalGamePromotionsSuccess;
  sigslot::signal1<std::string> SignalBuyGiftItemReceived;
  sigslot::signal1<std::string> SignalBuyGiftItemError;
  sigslot::signal1<GiftInfo*> SignalBuyGiftItemSuccess;
  sigslot::signal1<std::string> SignalGiftStoreHashError;
  sigslot::signal1<std::string> SignalGiftStoreHashSuccess;
  sigslot::signal1<std::string> SignalGiftStoreItemsError;
  sigslot::signal2<std::string, VirtualGiftStore*> SignalGiftStoreItemsSuccess;
  sigslot::signal3<std::string, std::string, std::string> SignalGiftItemReceived;
  sigslot::signal1<std::string> SignalFacebookInvitationSuccess;
  sigslot::signal1<std::string> SignalFacebookInvitationError;
  sigslot::signal1<GameChatActionStruct*> SignalChatActionSuccess;
  sigslot::signal1<GameChatActionStruct*> SignalChatActionError;
  sigslot::signal2<std::string, std::string> SignalTextPair;
  sigslot::signal1<PlayerTableInfo*> SignalPlayerTableInfo;
  sigslot::signal1<std::string> SignalGetPdmsError;
  sigslot::signal1<GamePdmsStruct*> SignalGetPdmsSuccess;
  sigslot::signal1<std::string> SignalThemeStoreHashError;
  sigslot::signal1<std::string> SignalThemeStoreHashSuccess;
  sigslot::signal1<std::string> SignalThemeStoreItemsError;
  sigslot::signal2<std::string, VirtualThemeStore*> SignalThemeStoreItemsSuccess;
  sigslot::signal1<VirtualTheme> SignalPurchaseThemeError;
  sigslot::signal1<VirtualTheme> SignalPurchaseThemeSuccess;
  sigslot::signal1<VirtualTheme> SignalFeaturedThemeReceived;
  // XMPP thread.
  sigslot::signal0<> SignalListenersReady;
  sigslot::signal1<std::vector<CFriend*>> SignalFriendsLeaderBoard;
  sigslot::signal1<ProductAndOfferInfoStruct*> SignalProductList;
  sigslot::signal1<std::string> SignalProductListError;
  sigslot::signal1<ProductInfoStruct*> SignalPurchaseSuccess;
  sigslot::signal1<std::string> SignalPurchaseError;
  sigslot::signal1<std::string> SignalPaymentVerified;
  sigslot::signal1<PaymentReceiptResult> SignalPaymentReceiptError;
  sigslot::signal1<std::string> SignalTaskTimedOut;
  // The list is destroyed when the emission returns: receivers copy.
  sigslot::signal2<std::vector<FriendInfo>*, bool> SignalFriendsInfo;
};
