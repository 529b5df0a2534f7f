// The purchases table: one row per purchase the store reported as paid, kept
// until the server has verified it and the store has consumed it. Rows of an
// older table (without signature) are left as they are and never resent.
//
// A purchase is known by its purchase data: the store may report one twice,
// and it is kept once. Any thread may use the store (each on a connection
// of its own, see SqliteHelper).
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
  // Writes the purchase unless a row to resend holds the same purchase data.
  // That row's id, or -1 when it could not be written.
  long long add(const std::string& productId, const std::string& purchaseData,
                const std::string& signature);
  // The id of the row to resend that holds this purchase data, or -1.
  long long find(const std::string& purchaseData);
  // The rows still to send, oldest first.
  std::vector<PendingPurchase> toResend();
  // Every row, oldest first, older ones included.
  std::vector<PendingPurchase> all();
  bool remove(long long rowId);
  void countRefusal(long long rowId);
};

}  // namespace zorva
