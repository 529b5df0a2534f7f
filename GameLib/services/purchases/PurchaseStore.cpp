#include "GameLib/services/purchases/PurchaseStore.h"

#include <algorithm>
#include <shared_mutex>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/storage/SqliteHelper.h"
#include "GameLib/xmpp/XmlChars.h"
#include "GameLib/xmpp/XmppStanzaParser.h"

namespace zorva {

namespace {

const char kColumns[] = "rowid, productId, receipt, signature, refusals";
const char kTag[] = "InAppPurchase";

// The receipt request around its token and signature: the IQ, its query,
// the element names and the device's ids, with room to spare.
constexpr size_t kReceiptEnvelopeBytes = 4096;

// Setting the file aside must not pull it from under another thread's
// operation: every operation holds this shared, the repair alone.
std::shared_mutex& fileLock() {
  static std::shared_mutex lock;
  return lock;
}

void logError(const std::string& text) {
  Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "%s", text.c_str());
}

std::string textOf(const SqlRow& row, const char* column) {
  auto it = row.find(column);
  if (it == row.end()) return "";
  const auto* text = std::get_if<std::string>(&it->second);
  return text ? *text : "";
}

long long numberOf(const SqlRow& row, const char* column) {
  auto it = row.find(column);
  if (it == row.end()) return 0;
  const auto* number = std::get_if<long long>(&it->second);
  return number ? *number : 0;
}

std::string quoted(const char* table) { return SqliteHelper::quoteIdentifier(table); }

std::vector<PendingPurchase> read(const std::string& where, const std::vector<SqlValue>& binds) {
  std::vector<PendingPurchase> rows;
  const std::string sql =
      std::string("SELECT ") + kColumns + " FROM " + quoted(PurchaseStore::kTable) + where + " ORDER BY rowid";
  for (const SqlRow& row : SqliteHelper::getInstance()->select(PurchaseStore::kDatabase, sql, binds)) {
    PendingPurchase p;
    p.rowId = numberOf(row, "rowid");
    p.productId = textOf(row, "productId");
    p.purchaseData = textOf(row, "receipt");
    p.signature = textOf(row, "signature");
    p.refusals = static_cast<int>(numberOf(row, "refusals"));
    rows.push_back(std::move(p));
  }
  return rows;
}

}  // namespace

// ---------------------------------------------------------------- memory

bool HeldPurchases::hold(const PendingPurchase& purchase) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const PendingPurchase& p : purchases_)
    if (p.purchaseData == purchase.purchaseData) return false;
  purchases_.push_back(purchase);
  purchases_.back().rowId = -1;
  return true;
}

void HeldPurchases::release(const std::string& purchaseData) {
  std::lock_guard<std::mutex> lock(mutex_);
  purchases_.erase(std::remove_if(purchases_.begin(), purchases_.end(),
                                  [&](const PendingPurchase& p) { return p.purchaseData == purchaseData; }),
                   purchases_.end());
}

std::vector<PendingPurchase> HeldPurchases::all() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return purchases_;
}

// ---------------------------------------------------------------- table

PurchaseStore::PurchaseStore(std::shared_ptr<HeldPurchases> held) : held_(std::move(held)) {}

std::string PurchaseStore::unsendableReason(const std::string& purchaseData, const std::string& signature) {
  // The token is the purchase data in Base64; the signature goes as it is,
  // each special character as an entity of at most six bytes.
  const size_t token = (purchaseData.size() + 2) / 3 * 4;
  if (token + 6 * signature.size() + kReceiptEnvelopeBytes > buzz::XmppStanzaParser::kMaxStanzaBytes)
    return "larger than a stanza may be";
  if (!buzz::IsXmlText(purchaseData)) return "purchase data that is not plain UTF-8 text";
  if (!buzz::IsXmlText(signature)) return "a signature that is not plain UTF-8 text";
  return "";
}

void PurchaseStore::createTable() {
  SqliteHelper* sql = SqliteHelper::getInstance();
  // Fails when the table is there already; an older one then gets the
  // columns it lacks (which fails for those it has).
  if (sql->createTable(kDatabase, kTable,
                       {{"productId", "TEXT"}, {"receipt", "TEXT"}, {"signature", "TEXT"},
                        {"refusals", "INTEGER DEFAULT 0"}}))
    return;
  sql->addColumn(kDatabase, kTable, "signature", "TEXT");
  sql->addColumn(kDatabase, kTable, "refusals", "INTEGER DEFAULT 0");
}

bool PurchaseStore::repairDamage() {
  std::unique_lock<std::shared_mutex> lock(fileLock());
  SqliteHelper* sql = SqliteHelper::getInstance();
  // Another thread may have repaired it while this one waited.
  if (!sql->isDamaged(kDatabase)) return false;
  const std::string aside = sql->setAside(kDatabase);
  if (aside.empty()) return false;
  logError("The purchases file could not be read: kept as " + aside + ", a new one started");
  createTable();
  return true;
}

void PurchaseStore::create() {
  {
    std::shared_lock<std::shared_mutex> lock(fileLock());
    createTable();
    if (!SqliteHelper::getInstance()->isDamaged(kDatabase)) return;
  }
  repairDamage();
}

PurchaseStore::Kept PurchaseStore::keep(const std::string& productId, const std::string& purchaseData,
                                        const std::string& signature) {
  PendingPurchase purchase;
  purchase.productId = productId;
  purchase.purchaseData = purchaseData;
  purchase.signature = signature;
  const std::string reason = unsendableReason(purchaseData, signature);
  if (!reason.empty()) return setAside(purchase, reason);

  long long rowId = add(productId, purchaseData, signature);
  if (rowId < 0) {
    // No table yet, or a file SQLite cannot read.
    create();
    rowId = add(productId, purchaseData, signature);
  }
  if (rowId >= 0) {
    if (held_) held_->release(purchaseData);
    return Kept::kInTable;
  }
  if (!held_) {
    logError("A paid purchase could not be kept");
    return Kept::kLost;
  }
  if (held_->hold(purchase)) logError("A paid purchase could not be written: held in memory until it is verified");
  return Kept::kInMemory;
}

long long PurchaseStore::add(const std::string& productId, const std::string& purchaseData,
                             const std::string& signature) {
  std::shared_lock<std::shared_mutex> lock(fileLock());
  // One statement, so that two threads reporting the same purchase at once
  // still leave one row: SQLite runs it under its write lock.
  const std::string table = quoted(kTable);
  const std::vector<SqlRow> added = SqliteHelper::getInstance()->select(
      kDatabase,
      "INSERT INTO " + table + " (productId, receipt, signature) SELECT ?, ?, ? WHERE NOT EXISTS "
      "(SELECT 1 FROM " + table + " WHERE receipt = ? AND signature IS NOT NULL) RETURNING rowid",
      {productId, purchaseData, signature, purchaseData});
  if (!added.empty()) return numberOf(added.front(), "rowid");
  const std::vector<PendingPurchase> rows = read(" WHERE receipt = ? AND signature IS NOT NULL", {purchaseData});
  return rows.empty() ? -1 : rows.front().rowId;
}

long long PurchaseStore::find(const std::string& purchaseData) {
  std::shared_lock<std::shared_mutex> lock(fileLock());
  const std::vector<PendingPurchase> rows = read(" WHERE receipt = ? AND signature IS NOT NULL", {purchaseData});
  return rows.empty() ? -1 : rows.front().rowId;
}

std::vector<PendingPurchase> PurchaseStore::toResend() {
  std::vector<PendingPurchase> rows;
  {
    std::shared_lock<std::shared_mutex> lock(fileLock());
    rows = read(" WHERE signature IS NOT NULL AND refusals < ?", {static_cast<long long>(kMaxRefusals)});
  }
  for (PendingPurchase& p : held()) rows.push_back(std::move(p));
  return rows;
}

std::vector<PendingPurchase> PurchaseStore::all() {
  std::shared_lock<std::shared_mutex> lock(fileLock());
  return read("", {});
}

std::vector<PendingPurchase> PurchaseStore::held() const {
  return held_ ? held_->all() : std::vector<PendingPurchase>();
}

void PurchaseStore::persistHeld() {
  for (const PendingPurchase& p : held())
    if (add(p.productId, p.purchaseData, p.signature) >= 0) held_->release(p.purchaseData);
}

bool PurchaseStore::remove(long long rowId) {
  std::shared_lock<std::shared_mutex> lock(fileLock());
  return SqliteHelper::getInstance()->deleteRows(kDatabase, kTable, "rowid = ?", {rowId}) > 0;
}

void PurchaseStore::settle(const std::string& purchaseData) {
  {
    std::shared_lock<std::shared_mutex> lock(fileLock());
    SqliteHelper::getInstance()->deleteRows(kDatabase, kTable, "receipt = ? AND signature IS NOT NULL",
                                            {purchaseData});
  }
  if (held_) held_->release(purchaseData);
}

void PurchaseStore::countRefusal(long long rowId) {
  std::shared_lock<std::shared_mutex> lock(fileLock());
  SqliteHelper::getInstance()->update(
      kDatabase, "UPDATE " + quoted(kTable) + " SET refusals = refusals + 1 WHERE rowid = ?", {rowId});
}

PurchaseStore::Kept PurchaseStore::setAside(const PendingPurchase& purchase, const std::string& reason) {
  SqliteHelper* sql = SqliteHelper::getInstance();
  const std::string table = quoted(kSetAsideTable);
  const std::vector<SqlValue> same = {purchase.purchaseData, purchase.signature};
  auto insert = [&] {
    std::shared_lock<std::shared_mutex> lock(fileLock());
    return !sql->select(kDatabase,
                        "INSERT INTO " + table + " (productId, receipt, signature, reason) SELECT ?, ?, ?, ? "
                        "WHERE NOT EXISTS (SELECT 1 FROM " + table + " WHERE receipt = ? AND signature = ?) "
                        "RETURNING rowid",
                        {purchase.productId, purchase.purchaseData, purchase.signature, reason,
                         purchase.purchaseData, purchase.signature})
                .empty();
  };
  auto present = [&] {
    std::shared_lock<std::shared_mutex> lock(fileLock());
    return !sql->select(kDatabase, "SELECT 1 FROM " + table + " WHERE receipt = ? AND signature = ?", same).empty();
  };
  bool added = insert();
  if (!added && !present()) {
    // The first one kept apart makes the table (in a sound file).
    create();
    {
      std::shared_lock<std::shared_mutex> lock(fileLock());
      sql->createTable(kDatabase, kSetAsideTable,
                       {{"productId", "TEXT"}, {"receipt", "TEXT"}, {"signature", "TEXT"}, {"reason", "TEXT"}});
    }
    added = insert();
    if (!added && !present()) {
      logError("A paid purchase could not be kept: " + reason);
      return Kept::kLost;
    }
  }
  if (added) logError("A paid purchase is kept apart and never sent: " + reason);
  // Apart now, so no longer among those to send.
  {
    std::shared_lock<std::shared_mutex> lock(fileLock());
    sql->deleteRows(kDatabase, kTable, "receipt = ? AND signature = ?", same);
  }
  if (held_) held_->release(purchase.purchaseData);
  return Kept::kSetAside;
}

std::vector<SetAsidePurchase> PurchaseStore::setAsideRows() {
  std::shared_lock<std::shared_mutex> lock(fileLock());
  std::vector<SetAsidePurchase> rows;
  for (const SqlRow& row : SqliteHelper::getInstance()->select(
           kDatabase, "SELECT productId, receipt, signature, reason FROM " + quoted(kSetAsideTable) + " ORDER BY rowid",
           {})) {
    rows.push_back({textOf(row, "productId"), textOf(row, "receipt"), textOf(row, "signature"),
                    textOf(row, "reason")});
  }
  return rows;
}

}  // namespace zorva
