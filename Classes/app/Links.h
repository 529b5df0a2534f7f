// Links: the deep link kept until it can run, what a link's parameters ask
// the game to do (the URL actions), the soft update's store link, and the
// support mail with the facts the support team asks for. It owns the
// pending link, the web addresses by key and the soft-update offer; the
// hub's link members forward here.
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "Classes/app/ServicePorts.h"
#include "GameLib/tasks/records/LobbyRecords.h"
#include "platform/MainThread.h"

struct GameStuffStruct;
struct InviteInfo;
struct ProductAndOfferInfoStruct;

class Links {
 public:
  using KeyValues = std::map<std::string, std::string>;

  // What the links ask of the hub.
  class Host : public SignedInUser, public LobbyScreenPorts {
   public:
    virtual bool IsApplicationRunningInBackground() = 0;
    // The chips catalogue, the game configuration and the invite record, or
    // null before they came.
    virtual const ProductAndOfferInfoStruct* getProductList() const = 0;
    virtual const GameStuffStruct* getGameStuffStruct() const = 0;
    virtual const InviteInfo* getInviteInfo() const = 0;
    virtual void redeemCouponCode(const std::string& code) = 0;
    virtual void showInviteFeatureLayer() = 0;
    // Joins a public table of the type.
    virtual void getGameSuccess(const std::string& gameType) = 0;
    virtual std::string getVersionForLua(const std::string& url) = 0;

   protected:
    ~Host() = default;
  };

  explicit Links(Host& host) : host_(host) {}
  Links(const Links&) = delete;
  Links& operator=(const Links&) = delete;

  // Runs the pending deep link when signed in and in front; a link that
  // arrived meanwhile stays for the next call.
  void runPending(bool atTable);
  // False keeps the link pending: the hub tries again at its next chance.
  bool run(const KeyValues& keyValues, bool atTable);
  void softUpdate();
  // A link a page asked for, or the page's close address.
  bool takePageLink(const std::string& url);
  void mailSupport() const;
  std::string supportAddress() const;
  std::string supportMailBody() const;
  // A link to keep until it can run, in place of the one waiting.
  void keep(const KeyValues& keyValues) {
    TIVOKA_MAIN_THREAD_ONLY();
    m_deepLinkKeyValue = keyValues;
  }
  void dropPending() {
    TIVOKA_MAIN_THREAD_ONLY();
    m_deepLinkKeyValue.clear();
  }
  // The server's soft-update offer: kept, and its store link run as a deep
  // link.
  void takeSoftUpdate(const SoftUpdateInfo& info);
  void setUrl(const std::string& key, const std::string& address) {
    TIVOKA_MAIN_THREAD_ONLY();
    m_urlMap[key] = address;
  }

  KeyValues m_deepLinkKeyValue;
  KeyValues m_urlMap;
  std::unique_ptr<SoftUpdateInfo> m_softUpdateInfo;

 private:
  Host& host_;
};
