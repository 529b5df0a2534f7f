// What the shop's popups ask of the application: the balance, buying, and
// opening the shop. The hub implements it.
//
// Main thread only.
#pragma once

#include <string>

class ShopPort {
 public:
  virtual ~ShopPort() = default;
  // The user's money as the server last wrote it, and an amount text in the
  // short form the lobby shows.
  virtual std::string getMoney() const = 0;
  virtual std::string getMoneyInShortFormat(const std::string& amount) = 0;
  // Buys the catalogue's product of that id; opens the shop.
  virtual void PurchaseProduct(const std::string& id) = 0;
  virtual void showShopScreen() = 0;
};
