// The store front over the billing plug-in, with the plug-in's Java half
// answering from its own thread: loading once, the details and pay results
// reaching the listeners on the main thread only, the listener list, and
// nothing of a purchase or the store key in any log line.
#include "GameLib/services/purchases/IAPurchaser.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/services/device/PluginProtocols.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/plugin/FakeBilling.h"
#include "tests/support/TestHome.h"

namespace {

using plat::plugin::FakeBillingPlugin;
using zorva::IAPurchaser;

// Records every listener call with the thread it came on.
class RecordingListener : public zorva::InAppPurchaseListener {
 public:
  // Without a name the lines come out bare, as in "paid ..."; with one they are prefixed, as in
  // "a: failed x", so several recorders can be told apart in one test.
  explicit RecordingListener(std::string name = "") : name_(std::move(name)) {}
  void OnGetProductsSuccess(std::vector<ProductInfoStruct> products) override {
    // The line is noted before the products are stored, so an onCall hook running inside note()
    // would still see the previous details.
    note("details " + std::to_string(products.size()));
    details = std::move(products);
  }
  // The quotes make an empty error text visible in the recorded line, as details-error ''.
  void OnGetProductsError(std::string error) override { note("details-error '" + error + "'"); }
  void OnPurchaseSuccess(std::string data, std::string signature) override {
    note("paid " + data + " " + signature);
  }
  void OnPurchaseError(std::string error) override { note("failed " + error); }
  void OnConsumeSuccess(std::string) override { note("consumed"); }
  void OnConsumeError(std::string) override { note("consume-error"); }

  std::vector<std::string> lines;
  std::vector<ProductInfoStruct> details;
  int offMainThread = 0;
  // Optional hook run inside the listener call itself, which lets a test change the listener list
  // while it is being walked.
  std::function<void()> onCall;

 private:
  void note(const std::string& line) {
    // Compares with the thread that constructed the recorder, so a recorder has to be created on
    // the test's own thread for the count to mean anything.
    if (std::this_thread::get_id() != main_) ++offMainThread;
    lines.push_back(name_.empty() ? line : name_ + ": " + line);
    // Runs last, so the line is already recorded even when the hook removes this listener from the
    // front.
    if (onCall) onCall();
  }
  std::string name_;
  std::thread::id main_ = std::this_thread::get_id();
};

// The front, the plug-in manager, the scheduler and the log are process-wide singletons. The
// fixture resets them on both sides of each test so that no plug-in, queued function or log mask
// carries over.
class IAPurchaserTest : public ::testing::Test {
 protected:
  IAPurchaserTest() {
    plat::plugin::PluginManager::getInstance()->reset();
    plat::Scheduler::getInstance()->reset();
    zorva::Log::getInstance()->setLogMask(0xff);
  }
  // The front goes first, while the fake plug-in still exists. What either of them left queued
  // then runs with the front gone, and only after that is the manager reset.
  ~IAPurchaserTest() override {
    IAPurchaser::Destruct();
    fake_.reset();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    plat::plugin::PluginManager::getInstance()->reset();
    zorva::Log::getInstance()->setLogMask(1);
  }

  // Created on first use, so a test that never calls this has no Java half at all; the missing
  // plug-in case depends on that.
  FakeBillingPlugin& fake() {
    if (!fake_) fake_ = std::make_unique<FakeBillingPlugin>();
    return *fake_;
  }
  IAPurchaser* front() { return IAPurchaser::GetInstance(); }
  // The Java half's answers, then the main thread's queue.
  void settle() {
    // The order matters: answers are posted from the fake's thread, so draining the queue before
    // that thread is idle could leave a late answer undelivered.
    if (fake_) fake_->waitIdle();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  }
  // The fake has to exist before Load, which looks for the plug-in. The front keeps a plain
  // pointer to the listener, so the listener must stay alive while answers can still be delivered.
  IAPurchaser* loaded(RecordingListener& listener) {
    fake();
    front()->Load("store-key");
    front()->AddInAppListener(&listener);
    return front();
  }

  testsupport::TestHome home_;
  plat::RecordingSystemLog log_;
  std::unique_ptr<FakeBillingPlugin> fake_;
};

TEST_F(IAPurchaserTest, LoadsAndConfiguresThePluginOnce) {
  fake();
  front()->Load("MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA-store-key");
  // The second key must change nothing: the fake sees two calls in total, and the AppKey it
  // received is the first one.
  front()->Load("another-key");
  EXPECT_TRUE(front()->isLoaded());
  EXPECT_TRUE(plat::plugin::PluginManager::getInstance()->isLoaded("IAPGooglePlay"));
  auto calls = fake().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].operation, "setDebugMode");
  EXPECT_EQ(std::get<bool>(calls[0].params.at(0)), false);
  EXPECT_EQ(calls[1].operation, "configDeveloperInfo");
  EXPECT_EQ(std::get<plat::plugin::StringMap>(calls[1].params.at(0)),
            (plat::plugin::StringMap{{"AppKey", "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEA-store-key"}}));

  bool loadedLine = false;
  for (const auto& line : log_.lines()) {
    EXPECT_EQ(line.text.find("store-key"), std::string::npos) << line.text;
    // One matching line among all those logged is enough, hence the accumulating |=.
    loadedLine |= line.text.find("IAPGooglePlay PlugIn Loaded Succesfully") != std::string::npos;
  }
  EXPECT_TRUE(loadedLine);

  IAPurchaser::Destruct();
  EXPECT_FALSE(plat::plugin::PluginManager::getInstance()->isLoaded("IAPGooglePlay")) << "unloaded with the front";
}

TEST_F(IAPurchaserTest, AMissingOrWrongPluginLogsAnErrorAndSkipsEverything) {
  plugin::registerProtocolKinds();
  struct Case {
    const char* name;
    int typeCode;  // -1: no Java half at all
  } cases[] = {{"missing", -1}, {"an ads plug-in under the billing name", plat::plugin::kPluginAds}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Otherwise the error line logged in the first case would satisfy the check in the second.
    log_.clear();
    std::unique_ptr<FakeBillingPlugin> wrong;
    // With -1 the pointer stays null and nothing is registered. The other case registers a plug-in
    // that is found by name but has the wrong type.
    if (c.typeCode >= 0) wrong = std::make_unique<FakeBillingPlugin>("IAPGooglePlay", c.typeCode);
    RecordingListener listener;
    front()->Load("k");
    front()->AddInAppListener(&listener);
    EXPECT_FALSE(front()->isLoaded());
    front()->RequestForProducts({"a"});
    front()->PurchaseProduct("a", "me");
    front()->ConsumeProduct("{}", "s");
    if (wrong) {
      wrong->waitIdle();
      EXPECT_TRUE(wrong->calls().empty());
    }
    // Drains the queue before looking at the listener, so an error posted for later would show up
    // as well as one delivered at once.
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    EXPECT_TRUE(listener.lines.empty());
    bool errorLine = false;
    for (const auto& line : log_.lines())
      errorLine |= line.priority == plat::LOG_PRIO_ERROR &&
                   line.text.find("InAppPurchase: Problem in loading IAPGooglePlay PlugIn") != std::string::npos;
    EXPECT_TRUE(errorLine);
    // Load has run on this front, so the next case needs a new one, and no plug-in may remain
    // under the billing name.
    IAPurchaser::Destruct();
    plat::plugin::PluginManager::getInstance()->unloadPlugin("IAPGooglePlay");
  }
}

TEST_F(IAPurchaserTest, DetailsArriveOnTheMainThreadAsProducts) {
  RecordingListener listener;
  fake().addProduct({{"productId", "chips_1"}, {"title", "1,000 Chips"}, {"price", "$0.99"},
                     {"description", "A pile"}, {"type", "inapp"}});
  fake().addProduct({{"productId", "vip"}, {"title", "VIP"}, {"price", "$4.99"}});  // no "type"
  fake().addProduct({{"productId", "club"}, {"type", "subs"}});
  // The store knows this product but it is not requested, so it must not appear among the details.
  fake().addProduct({{"productId", "unasked"}});
  // Five ids, of which one is a repeat and one is unknown to the store: three products come back,
  // in the order first asked for.
  loaded(listener)->RequestForProducts({"chips_1", "vip", "club", "chips_1", "unknown"});
  fake().waitIdle();
  EXPECT_TRUE(listener.lines.empty()) << "nothing before the main thread runs";
  settle();
  ASSERT_EQ(listener.lines, (std::vector<std::string>{"details 3"}));
  EXPECT_EQ(listener.offMainThread, 0);

  struct Expected {
    const char* id;
    const char* title;
    const char* price;
    const char* description;
    // Only the type "inapp" gives false here; "subs" and a missing type both count as a
    // subscription.
    bool subscription;
  } expected[] = {{"chips_1", "1,000 Chips", "$0.99", "A pile", false},
                  {"vip", "VIP", "$4.99", "", true},
                  {"club", "", "", "", true}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].id);
    const ProductInfoStruct& p = listener.details.at(i);
    EXPECT_EQ(p.productId, expected[i].id);
    EXPECT_EQ(p.title, expected[i].title);
    EXPECT_EQ(p.price, expected[i].price);
    EXPECT_EQ(p.description, expected[i].description);
    EXPECT_EQ(p.isSubscription, expected[i].subscription);
    EXPECT_TRUE(p.isListed);
    EXPECT_EQ(p.value, "");
    EXPECT_FALSE(p.isPopular || p.isBestBuy);
  }
  auto asked = fake().calls("requestProducts");
  ASSERT_EQ(asked.size(), 1u);
  // The list reaches the plug-in as given, repeat and unknown id included; the front does not
  // filter it.
  EXPECT_EQ(std::get<plat::plugin::StringList>(asked[0].params.at(0)),
            (plat::plugin::StringList{"chips_1", "vip", "club", "chips_1", "unknown"}));

  bool countLine = false;
  for (const auto& line : log_.lines())
    countLine |= line.priority == plat::LOG_PRIO_ERROR && line.text.find("Requesting For 5 Products") != std::string::npos;
  EXPECT_TRUE(countLine);
}

TEST_F(IAPurchaserTest, RefusedDetailsGiveAnErrorWithoutText) {
  RecordingListener listener;
  fake().refuseDetails(true);
  loaded(listener)->RequestForProducts({"a"});
  settle();
  EXPECT_EQ(listener.lines, (std::vector<std::string>{"details-error ''"}));
}

TEST_F(IAPurchaserTest, PayResultsAndTheirLogLine) {
  RecordingListener listener;
  // Scripted outcomes are used up one per purchase, in order: chips_1 is paid, chips_2 cancelled,
  // chips_3 refused. No product needs adding for that.
  fake().scriptPurchase({FakeBillingPlugin::Outcome::kPaid, "{\"productId\":\"chips_1\",\"orderId\":\"GPA.77\"}",
                         "U0lHTkFUVVJF", ""});
  fake().scriptPurchase({FakeBillingPlugin::Outcome::kCancelled, "", "", "User cancelled"});
  fake().scriptPurchase({FakeBillingPlugin::Outcome::kRefused, "", "", "Item unavailable"});
  IAPurchaser* iap = loaded(listener);
  iap->PurchaseProduct("chips_1", "node-1");
  iap->PurchaseProduct("chips_2", "node-1");
  iap->PurchaseProduct("chips_3", "node-1");
  fake().waitIdle();
  EXPECT_TRUE(listener.lines.empty());
  settle();
  // Cancelled and refused both arrive as OnPurchaseError, so a listener can tell them apart only
  // by the text.
  EXPECT_EQ(listener.lines, (std::vector<std::string>{"paid {\"productId\":\"chips_1\",\"orderId\":\"GPA.77\"} U0lHTkFUVVJF",
                                                      "failed User cancelled", "failed Item unavailable"}));
  EXPECT_EQ(listener.offMainThread, 0);
  auto pays = fake().calls("payForProduct");
  ASSERT_EQ(pays.size(), 3u);
  EXPECT_EQ(std::get<std::string>(pays[0].params.at(0)), "chips_1");
  EXPECT_EQ(std::get<std::string>(pays[0].params.at(1)), "node-1");

  iap->ConsumeProduct("{\"productId\":\"chips_1\",\"orderId\":\"GPA.77\"}", "U0lHTkFUVVJF");
  auto consumed = fake().calls("consumeProduct");
  ASSERT_EQ(consumed.size(), 1u);
  EXPECT_EQ(std::get<std::string>(consumed[0].params.at(1)), "U0lHTkFUVVJF");

  // The result code only: neither the purchase nor its signature.
  std::vector<std::string> codeLines;
  // Checked after ConsumeProduct, so the lines logged for the consume are covered along with those
  // for the payments.
  for (const auto& line : log_.lines()) {
    EXPECT_EQ(line.text.find("GPA.77"), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("U0lHTkFUVVJF"), std::string::npos) << line.text;
    if (line.tag == "InAppPurchase" && line.text.find("Pay result code") != std::string::npos)
      codeLines.push_back(line.text.substr(0, line.text.find('\n')));
  }
  // In purchase order: paid logs 0, cancelled 2 and refused 1.
  EXPECT_EQ(codeLines, (std::vector<std::string>{"Pay result code 0", "Pay result code 2", "Pay result code 1"}));
  // The log file is a separate output from the system log, so it is searched on its own.
  const std::string file = testsupport::readWholeFile(zorva::Log::getInstance()->getLogFileName());
  EXPECT_EQ(file.find("GPA.77"), std::string::npos);
}

TEST_F(IAPurchaserTest, TheKeeperHasEveryPaidPurchaseOnTheStoresThreadBeforeAnyListener) {
  RecordingListener listener;
  fake().scriptPurchase({FakeBillingPlugin::Outcome::kPaid, "{\"productId\":\"chips_1\"}", "U0lH", ""});
  fake().scriptPurchase({FakeBillingPlugin::Outcome::kCancelled, "", "", "User cancelled"});
  IAPurchaser* iap = loaded(listener);
  // The keeper writes on the store's thread while the test reads on its own, so both take this
  // lock.
  std::mutex mutex;
  std::vector<std::string> kept;
  int offStoreThread = 0;
  const std::thread::id storeThread = fake().answerThread();
  // Set before the first purchase so that none is missed. It refers to locals of this test, so no
  // purchase may still be unanswered when the test ends.
  iap->setPaidPurchaseKeeper([&](const std::string& data, const std::string& signature) {
    std::lock_guard<std::mutex> lock(mutex);
    if (std::this_thread::get_id() != storeThread) ++offStoreThread;
    kept.push_back(data + " " + signature);
  });
  iap->PurchaseProduct("chips_1", "node-1");
  iap->PurchaseProduct("chips_2", "node-1");
  fake().waitIdle();
  {
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(kept, (std::vector<std::string>{"{\"productId\":\"chips_1\"} U0lH"})) << "the paid one only";
    EXPECT_EQ(offStoreThread, 0);
  }
  EXPECT_TRUE(listener.lines.empty()) << "the main thread has not run yet";
  settle();
  EXPECT_EQ(listener.lines, (std::vector<std::string>{"paid {\"productId\":\"chips_1\"} U0lH", "failed User cancelled"}));
}

TEST_F(IAPurchaserTest, ListenersInOrderOnceEachAndRemovableWhileTold) {
  RecordingListener a("a"), b("b"), c("c");
  IAPurchaser* iap = loaded(a);
  // Null is ignored, and so is the second add of a, which loaded() already registered: five adds
  // leave three listeners.
  iap->AddInAppListener(nullptr);
  iap->AddInAppListener(&b);
  iap->AddInAppListener(&a);
  iap->AddInAppListener(&c);
  EXPECT_EQ(iap->listenerCount(), 3u);
  // The first one told removes itself and the next: only the third remains.
  a.onCall = [&] {
    iap->RemoveInAppListener(&a);
    iap->RemoveInAppListener(&b);
  };
  // Called directly on the test's thread, it tells the listeners before returning, so no settle()
  // is needed.
  iap->SignalProductPurchaseError("x");
  EXPECT_EQ(a.lines, (std::vector<std::string>{"a: failed x"}));
  // b was removed before its turn, so it must not be called even though it was in the list when
  // the signal began.
  EXPECT_TRUE(b.lines.empty());
  EXPECT_EQ(c.lines, (std::vector<std::string>{"c: failed x"}));
  // Removing null or a listener that is already gone leaves the count alone.
  iap->RemoveInAppListener(nullptr);
  iap->RemoveInAppListener(&a);
  EXPECT_EQ(iap->listenerCount(), 1u);
  // A removed listener can come back, and it hears only what is signalled from then on.
  iap->AddInAppListener(&b);
  iap->SignalProductConsumed("t");
  iap->SignalProductConsumeError("t");
  EXPECT_EQ(c.lines.back(), "c: consume-error");
  EXPECT_EQ(b.lines, (std::vector<std::string>{"b: consumed", "b: consume-error"}));
}

TEST_F(IAPurchaserTest, AnswersOnTheirWayWhenTheFrontGoesReachNobody) {
  RecordingListener listener;
  fake().addProduct({{"productId", "a"}});
  IAPurchaser* iap = loaded(listener);
  // Forty requests are issued without waiting, so that some answers are likely still on their way
  // when the front is destroyed.
  for (int i = 0; i < 20; ++i) {
    iap->RequestForProducts({"a"});
    iap->PurchaseProduct("a", "p");
  }
  // The Java half may be delivering right now; the front goes anyway.
  IAPurchaser::Destruct();
  // Lets every late answer arrive and drains the queue, so an empty record means the answers were
  // dropped and not merely delayed.
  fake().waitIdle();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_TRUE(listener.lines.empty());

  // A new front loads the plug-in again and hears only its own answers.
  RecordingListener next;
  // The iap pointer belonged to the destroyed front, so the new one is fetched through
  // GetInstance.
  IAPurchaser::GetInstance()->Load("k");
  IAPurchaser::GetInstance()->AddInAppListener(&next);
  IAPurchaser::GetInstance()->RequestForProducts({"a"});
  settle();
  // Exactly one line: a leftover answer from the twenty earlier rounds would add another.
  EXPECT_EQ(next.lines, (std::vector<std::string>{"details 1"}));
}

}  // namespace
