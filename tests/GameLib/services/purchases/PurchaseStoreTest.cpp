// The purchases table: what a paid purchase leaves behind until it is
// verified, and how a table written by an older version is taken over.
#include "GameLib/services/purchases/PurchaseStore.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <ctime>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/services/storage/SqliteHelper.h"
#include "tests/support/TestHome.h"

namespace {

using zorva::PurchaseStore;
using zorva::SqliteHelper;

// A SQLite header followed by junk.
const std::string kDamagedFile = std::string("SQLite format 3", 16) + std::string(4080, '\x5a');

std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir))
      if (entry->d_name[0] != '.') names.insert(entry->d_name);
    ::closedir(dir);
  }
  return names;
}

// The name a file set aside at `when` gets first.
std::string asideName(std::time_t when) {
  std::tm utc{};
  gmtime_r(&when, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  return std::string("PurchaseDb.damaged-") + stamp;
}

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

// A damaged file goes aside whole: its journal, its write-ahead log and its
// shared memory go with it, and none is left beside the new file for SQLite
// to play back into it.
TEST(PurchaseStoreTest, ADamagedFileIsSetAsideWithItsJournalAndLog) {
  testsupport::TestHome home;
  testsupport::writeWholeFile(home.file("PurchaseDb"), kDamagedFile);
  const char* const companions[] = {"-journal", "-wal", "-shm"};
  for (const char* companion : companions)
    testsupport::writeWholeFile(home.file(std::string("PurchaseDb") + companion), std::string("of the old file") + companion);

  const std::string aside = SqliteHelper::getInstance()->setAside("PurchaseDb");
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(testsupport::readWholeFile(home.file(aside)) == kDamagedFile) << "kept as it was";
  for (const char* companion : companions) {
    SCOPED_TRACE(companion);
    EXPECT_EQ(testsupport::readWholeFile(home.file(aside + companion)), std::string("of the old file") + companion);
  }
  EXPECT_EQ(filesIn(home.path()), (std::set<std::string>{aside, aside + "-journal", aside + "-wal", aside + "-shm"}));

  // The new file takes purchases.
  PurchaseStore store;
  store.create();
  EXPECT_GT(store.add("chips_1", "{\"productId\":\"chips_1\"}", "sig"), 0);
  EXPECT_EQ(store.all().size(), 1u);
}

// Files set aside in the same second each keep a name of their own: none
// overwrites one set aside before it. (Earlier files named for the coming
// minutes stand in for one set aside a moment ago, whenever the test runs.)
TEST(PurchaseStoreTest, FilesSetAsideInTheSameSecondAreAllKept) {
  testsupport::TestHome home;
  const std::time_t now = std::time(nullptr);
  std::set<std::string> earlier;
  for (std::time_t t = now - 1; t <= now + 120; ++t) {
    const std::string name = asideName(t);
    testsupport::writeWholeFile(home.file(name), "set aside earlier: " + name);
    earlier.insert(name);
  }
  std::vector<std::string> aside;
  for (int i = 0; i < 2; ++i) {
    testsupport::writeWholeFile(home.file("PurchaseDb"), kDamagedFile + std::to_string(i));
    aside.push_back(SqliteHelper::getInstance()->setAside("PurchaseDb"));
    ASSERT_FALSE(aside.back().empty());
  }
  EXPECT_NE(aside[0], aside[1]);
  for (const std::string& name : earlier)
    EXPECT_TRUE(testsupport::readWholeFile(home.file(name)) == "set aside earlier: " + name) << name << " overwritten";
  for (int i = 0; i < 2; ++i)
    EXPECT_TRUE(testsupport::readWholeFile(home.file(aside[i])) == kDamagedFile + std::to_string(i)) << aside[i];
  EXPECT_EQ(filesIn(home.path()).size(), earlier.size() + 2);
}

}  // namespace
