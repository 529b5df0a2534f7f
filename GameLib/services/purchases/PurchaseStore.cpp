#include "GameLib/services/purchases/PurchaseStore.h"

#include "GameLib/services/storage/SqliteHelper.h"

namespace zorva {

namespace {

const char kColumns[] = "rowid, productId, receipt, signature, refusals";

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

std::vector<PendingPurchase> read(const std::string& where, const std::vector<SqlValue>& binds) {
  std::vector<PendingPurchase> rows;
  const std::string sql = std::string("SELECT ") + kColumns + " FROM " +
                          SqliteHelper::quoteIdentifier(PurchaseStore::kTable) + where +
                          " ORDER BY rowid";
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

void PurchaseStore::create() {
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

long long PurchaseStore::add(const std::string& productId, const std::string& purchaseData,
                             const std::string& signature) {
  // One statement, so that two threads reporting the same purchase at once
  // still leave one row: SQLite runs it under its write lock.
  const std::string table = SqliteHelper::quoteIdentifier(kTable);
  const std::vector<SqlRow> added = SqliteHelper::getInstance()->select(
      kDatabase,
      "INSERT INTO " + table + " (productId, receipt, signature) SELECT ?, ?, ? WHERE NOT EXISTS "
      "(SELECT 1 FROM " + table + " WHERE receipt = ? AND signature IS NOT NULL) RETURNING rowid",
      {productId, purchaseData, signature, purchaseData});
  if (!added.empty()) return numberOf(added.front(), "rowid");
  return find(purchaseData);
}

long long PurchaseStore::find(const std::string& purchaseData) {
  const std::vector<PendingPurchase> rows = read(" WHERE receipt = ? AND signature IS NOT NULL", {purchaseData});
  return rows.empty() ? -1 : rows.front().rowId;
}

std::vector<PendingPurchase> PurchaseStore::toResend() {
  return read(" WHERE signature IS NOT NULL AND refusals < ?", {static_cast<long long>(kMaxRefusals)});
}

std::vector<PendingPurchase> PurchaseStore::all() { return read("", {}); }

bool PurchaseStore::remove(long long rowId) {
  return SqliteHelper::getInstance()->deleteRows(kDatabase, kTable, "rowid = ?", {rowId}) > 0;
}

void PurchaseStore::countRefusal(long long rowId) {
  SqliteHelper::getInstance()->update(
      kDatabase,
      "UPDATE " + SqliteHelper::quoteIdentifier(kTable) + " SET refusals = refusals + 1 WHERE rowid = ?",
      {rowId});
}

}  // namespace zorva
