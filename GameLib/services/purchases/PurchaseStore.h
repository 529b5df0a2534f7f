// The purchases table: one row per purchase the store reported as paid, kept
// until the server has verified it and the store has consumed it. Rows of an
// older table (without signature) are left as they are and never resent.
//
// A purchase is known by its purchase data: the store may report one twice,
// and it is kept once. Any thread may use the store (each on a connection
// of its own, see SqliteHelper).
//
// Nothing paid is dropped (keep): a file SQLite cannot read is set aside
// and a new one started; a purchase that no file takes is held in memory, in
// the HeldPurchases the stores of one service share, until it is settled; a
// receipt the server can never be sent (see unsendableReason) is kept apart,
// in its own table beside the purchases, with its reason.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zorva {

struct PendingPurchase {
  long long rowId = -1;  // -1 for a purchase held in memory
  std::string productId;
  std::string purchaseData;
  std::string signature;
  int refusals = 0;
};

// A purchase kept apart, and why it cannot be sent.
struct SetAsidePurchase {
  std::string productId;
  std::string purchaseData;
  std::string signature;
  std::string reason;
};

// Purchases no file would take, oldest first; shared between threads.
class HeldPurchases {
 public:
  // False when it was held already.
  bool hold(const PendingPurchase& purchase);
  void release(const std::string& purchaseData);
  std::vector<PendingPurchase> all() const;

 private:
  mutable std::mutex mutex_;
  std::vector<PendingPurchase> purchases_;
};

class PurchaseStore {
 public:
  static constexpr const char* kDatabase = "PurchaseDb";
  static constexpr const char* kTable = "Purchases";
  static constexpr const char* kSetAsideTable = "PurchasesSetAside";
  // A purchase the server refused this often, each time with an error code,
  // is no longer resent (it stays in the table). An error without a code
  // says nothing about the purchase and is not counted.
  static constexpr int kMaxRefusals = 3;

  // Where keep() left a purchase.
  enum class Kept { kInTable, kInMemory, kSetAside, kLost };

  // Without `held`, a purchase the table does not take is lost.
  explicit PurchaseStore(std::shared_ptr<HeldPurchases> held = nullptr);

  // Why a receipt can never reach the server, or empty when it can. The
  // store sends UTF-8 text, and the receipt request must fit a stanza.
  static std::string unsendableReason(const std::string& purchaseData, const std::string& signature);

  // Creates the table, or adds the newer columns to an older one; a file
  // SQLite cannot read is set aside first.
  void create();
  // A paid purchase, wherever it can be kept: in the table (see add), else
  // in memory; an unsendable one apart with its reason. Each place that
  // newly takes it, but the table, writes one log line.
  Kept keep(const std::string& productId, const std::string& purchaseData,
            const std::string& signature);
  // Writes the purchase unless a row to resend holds the same purchase data.
  // That row's id, or -1 when it could not be written.
  long long add(const std::string& productId, const std::string& purchaseData,
                const std::string& signature);
  // The id of the row to resend that holds this purchase data, or -1.
  long long find(const std::string& purchaseData);
  // The rows still to send, oldest first, then those held in memory.
  std::vector<PendingPurchase> toResend();
  // Every row, oldest first, older ones included.
  std::vector<PendingPurchase> all();
  // Purchases held in memory (none without `held`).
  std::vector<PendingPurchase> held() const;
  // Writes what is held in memory to the table, when it takes it now.
  void persistHeld();
  bool remove(long long rowId);
  // The verified purchase goes, from the table and from memory.
  void settle(const std::string& purchaseData);
  void countRefusal(long long rowId);
  // Moves a row (or a held purchase) that cannot be sent apart, logging
  // its reason once.
  Kept setAside(const PendingPurchase& purchase, const std::string& reason);
  std::vector<SetAsidePurchase> setAsideRows();

 private:
  // Sets the file aside when SQLite cannot read it, then makes the table
  // anew; true when it did.
  bool repairDamage();
  void createTable();

  std::shared_ptr<HeldPurchases> held_;
};

}  // namespace zorva
