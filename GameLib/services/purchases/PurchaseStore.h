// The purchases table: one row per purchase the store reported as paid, kept
// until the server has verified it and the store has consumed it. Rows of an
// older table (without signature) are left as they are and never resent.
#pragma once

#include <string>
#include <vector>

namespace zorva {

struct PendingPurchase {
  long long rowId = -1;
  std::string productId;
  std::string purchaseData;
  std::string signature;
  int refusals = 0;
};

class PurchaseStore {
 public:
  static constexpr const char* kDatabase = "PurchaseDb";
  static constexpr const char* kTable = "Purchases";
  // A purchase the server refused this often is no longer resent.
  static constexpr int kMaxRefusals = 3;

  // Creates the table, or adds the newer columns to an older one.
  void create();
  // The new row's id, or -1 when it could not be written.
  long long add(const std::string& productId, const std::string& purchaseData,
                const std::string& signature);
  // The rows still to send, oldest first.
  std::vector<PendingPurchase> toResend();
  // Every row, oldest first, older ones included.
  std::vector<PendingPurchase> all();
  bool remove(long long rowId);
  void countRefusal(long long rowId);
};

}  // namespace zorva
