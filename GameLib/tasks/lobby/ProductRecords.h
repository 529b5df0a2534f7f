// The chips shop's catalogue as the server and the store describe it.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct ProductInfoStruct {
  std::string productId;
  std::string name;
  std::string description;
  std::string price;
  std::string title;
  bool inApp = false;
};

// One offer entry: the element it came from and its text.
struct OfferStruct {
  std::string kind;  // "offerwall" or "offervideo"
  std::string text;
  std::string flag = "0";
};

struct ProductAndOfferInfoStruct {
  virtual ~ProductAndOfferInfoStruct() = default;
  std::vector<ProductInfoStruct*> getProducts() const {
    std::vector<ProductInfoStruct*> copy;
    for (const auto& p : products) copy.push_back(p.get());
    return copy;
  }
  std::vector<std::unique_ptr<ProductInfoStruct>> products;
  std::vector<std::unique_ptr<OfferStruct>> offers;
  std::string error;
  std::string text1;
  std::string text2;
};
