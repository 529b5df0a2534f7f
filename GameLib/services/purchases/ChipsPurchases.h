// The chips purchases of the session, installed as the session controller's
// purchases service (buzz::SessionServices::installPurchases). At every login
// it asks the server for the catalogue and the store for its products'
// details and publishes the completed catalogue; it starts purchases; it
// keeps every paid purchase in the purchases table until the server has
// verified it and the store has consumed it, resending what is left at the
// next login.
//
// Main thread, but for one step: a paid purchase is kept (PurchaseStore::keep)
// on the thread the store reports it on, before anything else happens to it,
// whether or not a session is open. The main thread then sends every
// purchase not yet sent in this login (at once when signed in, else at the
// next login), oldest first; one that can never be sent is kept apart and
// holds back no other. Every paid purchase is told to the hub as bought,
// listed in the catalogue or not. The store may report a purchase twice,
// before its verdict or after it: it is kept, told to the hub, sent, verified
// and consumed once.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameLib/services/purchases/IAPurchaser.h"
#include "GameLib/services/purchases/PurchaseStore.h"
#include "GameLib/tasks/lobby/PurchaseMessages.h"
#include "GameLib/xmpp/session/SessionServices.h"

namespace zorva {

class ChipsPurchases : public buzz::SessionPurchases {
 public:
  ChipsPurchases();
  ~ChipsPurchases() override;
  ChipsPurchases(const ChipsPurchases&) = delete;
  ChipsPurchases& operator=(const ChipsPurchases&) = delete;

  void load(CJabber& jabber, const std::string& storeKey) override;
  void addInAppListener(CJabber& jabber) override;
  void onLoggedIn(CJabber& jabber) override;
  void onLoggedOut(CJabber& jabber) override;
  void destruct(CJabber& jabber) override;

  void purchaseProduct(CJabber& jabber, const std::string& productId) override;
  void takeProductList(CJabber& jabber, std::unique_ptr<ProductAndOfferInfoStruct>&& list) override;
  void initDataStore(CJabber& jabber) override;
  void insertPurchase(CJabber& jabber, const std::string& productId, const std::string& purchaseData,
                      const std::string& signature) override;
  void productsDetails(CJabber& jabber, const std::vector<ProductInfoStruct>& details) override;
  void productsDetailsFailed(CJabber& jabber, const std::string& error) override;
  void purchased(CJabber& jabber, const std::string& purchaseData,
                 const std::string& signature) override;
  void purchaseFailed(CJabber& jabber, const std::string& error) override;

  // The catalogue of this login, or null.
  const ProductAndOfferInfoStruct* productList() const { return m_productInfo.get(); }
  // Paid purchases that no file took, still to be verified.
  std::vector<PendingPurchase> heldInMemory() const { return m_held->all(); }

  // The "productId" string of a purchase record; empty when the record is
  // not a JSON object or has none.
  static std::string productIdOf(const std::string& purchaseData);

 private:
  class StoreListener;
  struct Receipt {
    long long rowId = -1;
    std::string purchaseData;
    std::string signature;
  };

  void requestCatalogue(CJabber& jabber);
  // Sends every row to resend that this login has not sent yet, oldest first.
  void sendPending(CJabber& jabber);
  void onCatalogue(bool ok, std::unique_ptr<ProductAndOfferInfoStruct> list);
  void sendReceipt(CJabber& jabber, const Receipt& receipt);
  void onVerdict(const Receipt& receipt, bool ok, std::unique_ptr<PaymentReceiptResult> result);
  // Runs a server answer only while this service lives and the login that
  // asked is still the current one.
  template <typename T>
  std::function<void(bool, std::unique_ptr<T>)> answerOfThisLogin(
      std::function<void(ChipsPurchases&, bool, std::unique_ptr<T>)> handle);

  std::shared_ptr<ChipsPurchases*> m_self;
  std::unique_ptr<StoreListener> m_listener;
  // The controller between its logged-in and logged-out steps.
  CJabber* m_jabber = nullptr;
  uint64_t m_login = 0;
  std::unique_ptr<ProductAndOfferInfoStruct> m_productInfo;
  // Shared with the keeper on the store's thread.
  std::shared_ptr<HeldPurchases> m_held;
  PurchaseStore m_store;
  // The purchases (by purchase data) whose receipt this login has sent; not
  // by row, since SQLite gives a freed row id out again.
  std::set<std::string> m_sent;
  // Purchase data verified in this run: a late second report of one of them
  // is not kept, sent or consumed again.
  std::set<std::string> m_settled;
  // Purchase data the hub was told of as bought, once each.
  std::set<std::string> m_told;
};

}  // namespace zorva
