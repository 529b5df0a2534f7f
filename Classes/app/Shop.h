// The shop: the catalogue the store last published, purchases handed to the
// session controller and their outcome, and the chips shop's screen. The
// hub's shop members forward here; `m_productList` is the catalogue.
//
// Main thread only. Purchase outcomes reach it through the hub, which owns it.
#pragma once

#include <memory>
#include <string>

#include "Classes/app/ServicePorts.h"
#include "GameLib/tasks/lobby/ProductRecords.h"

class Shop {
 public:
  // What the shop asks of the hub.
  class Host : public Notices, public LobbyScreenPorts {
   public:
    // A deep link that waited for the catalogue may run now.
    virtual void processDeepLinkURL(bool atTable) = 0;

   protected:
    ~Host() = default;
  };

  explicit Shop(Host& host) : host_(host) {}
  Shop(const Shop&) = delete;
  Shop& operator=(const Shop&) = delete;

  // Keeps a copy of the catalogue (the sender keeps its own), then lets a
  // waiting deep link run.
  void takeCatalogue(const ProductAndOfferInfoStruct& list);
  // A copy of the product, or none before the store's details arrived.
  std::unique_ptr<ProductInfoStruct> product(const std::string& id) const;
  void purchase(const std::string& id);
  void purchaseDone();
  void purchaseFailed(const std::string& text);
  // The chips shop over the main layer, when the catalogue can fill it.
  void open();

  std::unique_ptr<ProductAndOfferInfoStruct> m_productList;

 private:
  Host& host_;
};
