// Records that travel through the session controller: message payloads, and
// the contacts push that the controller merges into its friend store. The
// records of the game protocol that the controller's signals only carry are
// declared by the task layer; here they are named only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/MessageReceivedType.h"

// Payload of several controller messages: the posters fill the texts from the
// first on, in the order of their arguments; the list only for invitations.
struct GenericStrt {
  buzz::Jid jid;
  std::string text1;
  std::string text2;
  std::string text3;
  std::string text4;
  std::string text5;
  std::string text6;
  std::string text7;
  std::vector<std::string> list;
};

// A chat message on its way to the XMPP thread.
struct MessageSend {
  buzz::Jid to;  // bare
  std::string body;
  std::string unused;
};

// One contact of the contacts push; texts as pushed.
struct FriendInfo {
  FriendInfo(const std::string& name, const std::string& fbId, const std::string& jid,
             const std::string& card, const std::string& money, const std::string& status,
             bool noCard)
      : name(name), fbId(fbId), jid(jid), card(card), status(status), money(money), noCard(noCard) {}
  std::string name;
  std::string fbId;
  std::string jid;
  std::string card;
  std::string status;
  std::string money;
  bool noCard;
};

// One contacts push: its contacts (owned) and whether it was the last part.
struct FriendInfoStrct {
  FriendInfoStrct() : friends(new std::vector<FriendInfo>()), end(false) {}
  ~FriendInfoStrct() { delete friends; }
  FriendInfoStrct(const FriendInfoStrct&) = delete;
  FriendInfoStrct& operator=(const FriendInfoStrct&) = delete;
  std::vector<FriendInfo>* friends;
  bool end;
};

// One theme of the theme store. The controller's theme signals carry it by
// value, so it is defined here rather than with the theme messages.
struct VirtualTheme {
  std::string sender;
  std::string error;
  std::string hash;
  std::string name;
  std::string cost;
  std::string index;
  std::string url;
  std::string sshash;
  std::string ssurl;
};

// Records of the task layer, carried by pointer (or never raised).
struct VCardInfoStrt;
struct GamesListItemStruct;
struct AdminMessageInfo;
struct PromotionalGame;
struct GiftInfo;
struct VirtualGiftStore;
struct GameChatActionStruct;
struct PlayerTableInfo;
struct GamePdmsStruct;
struct VirtualThemeStore;
struct ProductAndOfferInfoStruct;
struct ProductInfoStruct;
struct PaymentReceiptResult;
struct LeaderBoardInfo;
