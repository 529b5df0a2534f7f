// What the lobby's popups ask of the application hub, which lives in a higher
// layer: the hub implements this and installs it at start-up. With nothing
// installed the popups show no user, no money and no downloaded pictures, and
// their buttons reach nothing. (Popups not yet moved to it still include the
// hub's own header; see scripts/hub-header-users.txt.)
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

class CFriend;
struct GameMsgStruct;

namespace zorva {
class OResponse;
}

class LobbyHub {
 public:
  virtual ~LobbyHub() = default;

  static constexpr const char* kProductTitle = "Zorva Tivoka";

  static void install(LobbyHub* hub);
  static LobbyHub* installed(const char* caller = __builtin_FUNCTION());

  // The signed-in user's own record, or null.
  virtual CFriend* getMineInfo() const = 0;
  // The user's money as the server last wrote it, and an amount text in the
  // short form the lobby shows.
  virtual std::string getMoney() const = 0;
  virtual std::string getMoneyInShortFormat(const std::string& amount) = 0;
  // Buys the catalogue's product of that id.
  virtual void PurchaseProduct(const std::string& id) = 0;
  // Opens the store page the update prompt names.
  virtual void softUpdate() = 0;
  // Sends a coupon code to the server; opens the invite-feature popup.
  virtual void redeemCouponCode(const std::string& code) = 0;
  virtual void showInviteFeatureLayer() = 0;
  // A private chat line: shown on the open table's seat, and sent.
  virtual void showChatBubble(const GameMsgStruct& entry) = 0;
  virtual void sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo) = 0;
  // Fetches `url` through the web cache; `callback` gets the answer on the
  // main thread (null when there is none).
  virtual void downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                             const std::string& tag, int ttlSeconds) = 0;
};
