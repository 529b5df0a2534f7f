// The purchases table: what a paid purchase leaves behind until it is
// verified, and how a table written by an older version is taken over.
#include "GameLib/services/purchases/PurchaseStore.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "GameLib/services/storage/SqliteHelper.h"
#include "tests/support/TestHome.h"

namespace {

using zorva::PurchaseStore;
using zorva::SqliteHelper;

TEST(PurchaseStoreTest, RowsStayUntilRemovedAndRefusedOnesStopBeingResent) {
  testsupport::TestHome home;
  PurchaseStore store;
  store.create();
  store.create();  // every login: the table is there already
  const long long first = store.add("chips_1", "{\"productId\":\"chips_1\"}", "sig-1");
  const long long second = store.add("", "not json", "sig-2");
  const long long third = store.add("chips_2", "{\"productId\":\"chips_2\"}", "sig-3");
  ASSERT_GT(first, 0);
  ASSERT_LT(first, second);
  ASSERT_LT(second, third);

  auto pending = store.toResend();
  ASSERT_EQ(pending.size(), 3u);
  EXPECT_EQ(pending[1].productId, "");
  EXPECT_EQ(pending[1].purchaseData, "not json");
  EXPECT_EQ(pending[1].signature, "sig-2");
  EXPECT_EQ(pending[1].refusals, 0);

  for (int i = 0; i < PurchaseStore::kMaxRefusals - 1; ++i) store.countRefusal(first);
  EXPECT_EQ(store.toResend().size(), 3u) << "below the limit";
  store.countRefusal(first);
  pending = store.toResend();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].rowId, second);

  EXPECT_TRUE(store.remove(second));
  EXPECT_FALSE(store.remove(second));
  auto all = store.all();
  ASSERT_EQ(all.size(), 2u) << "the refused one is kept";
  EXPECT_EQ(all[0].refusals, PurchaseStore::kMaxRefusals);
  EXPECT_EQ(all[1].rowId, third);
}

TEST(PurchaseStoreTest, AnOlderTableGetsTheNewColumnsAndItsRowsStayAsTheyAre) {
  testsupport::TestHome home;
  SqliteHelper* sql = SqliteHelper::getInstance();
  ASSERT_TRUE(sql->createTable("PurchaseDb", "Purchases", {{"productId", "TEXT"}, {"receipt", "TEXT"}}));
  ASSERT_TRUE(sql->insert("PurchaseDb", "Purchases", {{"productId", std::string("old")}, {"receipt", std::string("{}")}}));

  PurchaseStore store;
  store.create();
  const long long fresh = store.add("new", "{\"productId\":\"new\"}", "sig");
  ASSERT_GT(fresh, 0);
  auto all = store.all();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].productId, "old");
  EXPECT_EQ(all[0].purchaseData, "{}");
  EXPECT_EQ(all[0].signature, "");
  auto pending = store.toResend();
  ASSERT_EQ(pending.size(), 1u) << "a row without signature cannot be verified: never sent";
  EXPECT_EQ(pending[0].rowId, fresh);

  // Nor does it stand for the same purchase reported now, with its signature.
  EXPECT_EQ(store.find("{}"), -1);
  const long long again = store.add("old", "{}", "sig");
  ASSERT_GT(again, fresh);
  ASSERT_EQ(store.toResend().size(), 2u);
  EXPECT_EQ(store.toResend()[1].rowId, again);
}

TEST(PurchaseStoreTest, APurchaseIsKeptOnceByItsDataWhateverThreadsReportIt) {
  testsupport::TestHome home;
  PurchaseStore store;
  store.create();
  // Threads of their own, each on its own connection, report two purchases
  // over and over at the same time.
  const std::string data[] = {"{\"orderId\":\"GPA.A\"}", "{\"orderId\":\"GPA.B\"}"};
  std::vector<long long> ids(8, -2);
  std::vector<std::thread> reporters;
  for (size_t i = 0; i < ids.size(); ++i)
    reporters.emplace_back([&, i] { ids[i] = PurchaseStore().add("chips_1", data[i % 2], "sig"); });
  for (std::thread& t : reporters) t.join();
  auto all = store.all();
  ASSERT_EQ(all.size(), 2u);
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ids[i], store.find(data[i % 2])) << "every report names the one row";
  }
  EXPECT_EQ(store.add("chips_1", data[0], "sig"), ids[0]);
  EXPECT_EQ(store.all().size(), 2u);

  // Gone once verified: a later report is a new row.
  ASSERT_TRUE(store.remove(ids[0]));
  EXPECT_EQ(store.find(data[0]), -1);
  EXPECT_GT(store.add("chips_1", data[0], "sig"), ids[1]);
}

TEST(PurchaseStoreTest, WithoutItsTableNoRowIsWritten) {
  testsupport::TestHome home;
  PurchaseStore store;
  // Before the login made the table: the write fails and says so.
  EXPECT_EQ(store.add("a", "b", "c"), -1);
  EXPECT_TRUE(store.toResend().empty());
}

}  // namespace
