// The chips shop's catalogue as the server and the store describe it. One
// record serves the catalogue request of every login and the older product
// list request that nothing starts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ProductInfoStruct {
  virtual ~ProductInfoStruct() = default;
  std::string productId;  // the store's product id
  std::string name;       // the older request's "name" attribute
  std::string description;
  std::string price;  // the store's formatted price
  std::string title;
  std::string value;  // the server's "value" for the product
  bool inApp = false;
  bool isSubscription = false;
  bool isPopular = false;
  bool isBestBuy = false;
  // The visible list and store details; false for hidden products.
  bool isListed = false;
};

struct OfferStruct {
  virtual ~OfferStruct() = default;
  enum Kind : int32_t { kOfferWall = 0, kOfferVideo = 1 };
  std::string offerId;
  std::string offerName;
  std::string offerFlag = "0";
  int32_t offerKind = kOfferWall;
};

// Owns its products and offers.
struct ProductAndOfferInfoStruct {
  ProductAndOfferInfoStruct() = default;
  // A deep copy: new products and offers in the same order.
  ProductAndOfferInfoStruct(const ProductAndOfferInfoStruct& other)
      : errorText(other.errorText), text1(other.text1), text2(other.text2) {
    for (const auto& p : other.products) products.push_back(std::make_unique<ProductInfoStruct>(*p));
    for (const auto& o : other.offers) offers.push_back(std::make_unique<OfferStruct>(*o));
  }
  ProductAndOfferInfoStruct& operator=(const ProductAndOfferInfoStruct&) = delete;
  virtual ~ProductAndOfferInfoStruct() = default;

  // The pointers only: the objects stay the record's.
  virtual std::vector<ProductInfoStruct*> getProducts() const {
    std::vector<ProductInfoStruct*> copy;
    for (const auto& p : products) copy.push_back(p.get());
    return copy;
  }
  virtual std::vector<OfferStruct*> getOffers() const {
    std::vector<OfferStruct*> copy;
    for (const auto& o : offers) copy.push_back(o.get());
    return copy;
  }

  std::vector<std::unique_ptr<ProductInfoStruct>> products;
  std::vector<std::unique_ptr<OfferStruct>> offers;
  // A server refusal, or the store's details request failing: a catalogue
  // with an error text opens no shop and starts no purchase.
  std::string errorText;
  std::string text1;
  std::string text2;
};

// The shop opens on a catalogue without error text that holds a product.
inline bool canOpenShop(const ProductAndOfferInfoStruct& catalogue) {
  return catalogue.errorText.empty() && !catalogue.products.empty();
}

// The product a buy button may start a purchase of: none while the catalogue
// carries an error text, is empty or its first product has no store title
// (the store's details are missing), or when no product has that id.
inline const ProductInfoStruct* purchasableProduct(const ProductAndOfferInfoStruct& catalogue,
                                                   const std::string& productId) {
  if (!canOpenShop(catalogue) || catalogue.products.front()->title.empty()) return nullptr;
  for (const auto& p : catalogue.products)
    if (p->productId == productId) return p.get();
  return nullptr;
}
