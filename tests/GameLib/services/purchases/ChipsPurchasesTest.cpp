// The session's chips purchases under the real session controller and XMPP
// thread, against the loopback game server, with the billing plug-in's Java
// half answering from its own thread: the catalogue and its store details,
// purchases through to the purchases table and the receipt request, the
// server's verdicts, resending at the next login and its limit, a purchase
// paid while logged out, and one the store reports twice.
#include "GameLib/services/purchases/ChipsPurchases.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/base64.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/timeutils.h"
#include "GameLib/tasks/RequestClosure.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Scheduler.h"
#include "platform/SystemLog.h"
#include "platform/jni/Java.h"
#include "platform/plugin/FakeBilling.h"
#include "tests/GameLib/xmpp/session/JabberTestSupport.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

namespace {

using plat::plugin::FakeBillingPlugin;
using zorva::ChipsPurchases;
using zorva::PendingPurchase;

const char kServiceHost[] = "game.tivoka.test";
const char kServerHost[] = "localhost";
const char kGuestToken[] = "device-1";
const char kStoreKey[] = "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8AMIIBCgKCAQEAstorekey0123456789";

// What the controller raises for the hub, as the hub would keep it.
class HubRecord : public sigslot::has_slots<> {
 public:
  void onList(ProductAndOfferInfoStruct* list) {
    raised.push_back(list);
    catalogues.push_back(std::make_unique<ProductAndOfferInfoStruct>(*list));
  }
  void onListError(std::string text) { listErrors.push_back(text); }
  void onPurchased(ProductInfoStruct* product) {
    purchasedPointers.push_back(product);
    purchased.push_back(product->productId);
  }
  void onPurchaseError(std::string text) { purchaseErrors.push_back(text); }
  void onVerified(std::string data) { verified.push_back(data); }
  void onReceiptError(PaymentReceiptResult result) { receiptErrors.push_back(result); }

  std::vector<ProductAndOfferInfoStruct*> raised;
  std::vector<std::unique_ptr<ProductAndOfferInfoStruct>> catalogues;
  std::vector<std::string> listErrors;
  std::vector<ProductInfoStruct*> purchasedPointers;
  std::vector<std::string> purchased;
  std::vector<std::string> purchaseErrors;
  std::vector<std::string> verified;
  std::vector<PaymentReceiptResult> receiptErrors;
};

class ChipsPurchasesTest : public ::testing::Test {
 public:
  void SetUp() override {
    talk_base::SocketAddress::clearCache();
    plat::plugin::PluginManager::getInstance()->reset();
    auto* java = plat::jni::JavaRegistry::getInstance();
    java->registerStaticMethod("com/zorva/DeviceHelper/Helper", "getDeviceId", "(Z)Ljava/lang/String;",
                               [](const std::vector<plat::jni::Value>&) { return std::string("dev-1"); });
    java->registerStaticMethod("com/zorva/DeviceHelper/Helper", "getAndroidId", "()Ljava/lang/String;",
                               [](const std::vector<plat::jni::Value>&) { return std::string("and-1"); });
    buzz::SessionServices::installPurchases(&purchases_);
    fake_ = std::make_unique<FakeBillingPlugin>();
    fake_->addProduct({{"productId", "chips_1"}, {"title", "1,000 Chips"}, {"price", "$0.99"},
                       {"description", "A small pile"}, {"type", "inapp"}});
    fake_->addProduct({{"productId", "chips_2"}, {"title", "5,000 Chips"}, {"price", "$3.99"},
                       {"description", "A big pile"}, {"type", "inapp"}});
  }
  void TearDown() override {
    hub_.reset();
    CJabber::destruct();
    fake_.reset();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    buzz::SessionServices::installPurchases(nullptr);
    plat::plugin::PluginManager::getInstance()->reset();
    plat::jni::JavaRegistry::getInstance()->unregisterAll();
    zorva::DeviceHelper::destroyInstance();
    talk_base::SocketAddress::clearCache();
  }

  void startServer(const std::string& scenario) {
    testsupport::GameServerOptions options;
    options.scenarioJson = scenario;
    server_.reset(new testsupport::GameServerHarness(options));
    ASSERT_TRUE(server_->started()) << server_->error();
    buzz::XmppClientSettings* settings = sessiontest::loopbackSettings(kServerHost, server_->plainPort(), false);
    settings->set_store_public_key(kStoreKey);
    jabber_ = CJabber::init(settings);
    hub_.reset(new sessiontest::Hub(jabber_, &journal_));
    jabber_->SignalProductList.connect(&record_, &HubRecord::onList);
    jabber_->SignalProductListError.connect(&record_, &HubRecord::onListError);
    jabber_->SignalPurchaseSuccess.connect(&record_, &HubRecord::onPurchased);
    jabber_->SignalPurchaseError.connect(&record_, &HubRecord::onPurchaseError);
    jabber_->SignalPaymentVerified.connect(&record_, &HubRecord::onVerified);
    jabber_->SignalPaymentReceiptError.connect(&record_, &HubRecord::onReceiptError);
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  }

  void login() {
    talk_base::SocketAddress::AddCachedHost(kServerHost, talk_base::SocketAddress::StringToIP("127.0.0.1"));
    const int before = hub_->loggedIn;
    jabber_->LoginGuest(kGuestToken);
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return hub_->loggedIn > before && jabber_->IsLoggedIn(); }));
  }
  void logout() {
    const int before = hub_->loggedOut;
    jabber_->DoLogout(true);
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return hub_->loggedOut > before; }));
  }
  // Logged in with the catalogue and its store details in the hub's hands.
  void loginWithCatalogue() {
    const size_t before = record_.raised.size();
    login();
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return record_.raised.size() > before; }));
  }

  // A purchase the store reports as paid, up to the row being written: the
  // main thread has not yet seen any answer to its receipt.
  void buy(const std::string& productId) {
    jabber_->PurchaseProduct(productId);
    fake_->waitIdle();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  }

  std::vector<testsupport::ServerLogEvent> payments(int conn = 0) const {
    return server_->events("payment", conn);
  }
  bool waitPayments(size_t n) {
    return sessiontest::pumpUntil([&] { return payments().size() >= n; });
  }
  std::vector<std::string> consumed() const {
    std::vector<std::string> out;
    for (const auto& call : fake_->calls("consumeProduct"))
      out.push_back(std::get<std::string>(call.params.at(0)) + " | " + std::get<std::string>(call.params.at(1)));
    return out;
  }
  std::vector<PendingPurchase> rows() { return store_.all(); }

  // The driven clock forward, with the XMPP thread looking at it.
  void advance(int ms) {
    clock_.AdvanceMs(ms);
    CJabberTestPeer::wake(*jabber_);
    CJabberTestPeer::sync(*jabber_);
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  }
  // Returns once the server has read everything the session sent so far: a
  // last request is answered only after every earlier one was read.
  void flushToServer() {
    bool answered = false;
    jabber_->StartNotifierTask(protocol::requestClosure<talk_common::GetProductListTask>(
        buzz::SessionTaskParent, [&answered](bool, std::unique_ptr<ProductAndOfferInfoStruct>) { answered = true; },
        [](auto& task) { task.GetProductList(buzz::Jid(kServiceHost), "android"); }));
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return answered; }));
  }

  testsupport::TestHome home_;
  talk_base::ScopedFakeClock clock_{100000};
  ChipsPurchases purchases_;
  zorva::PurchaseStore store_;
  std::unique_ptr<FakeBillingPlugin> fake_;
  sessiontest::Journal journal_;
  std::unique_ptr<testsupport::GameServerHarness> server_;
  CJabber* jabber_ = nullptr;
  std::unique_ptr<sessiontest::Hub> hub_;
  HubRecord record_;
};

const char kCatalogue[] =
    R"({"purchases": {"products": [{"id": "chips_1", "value": "1000"}, {"id": "chips_2", "value": "5000"}],
                     "popular": ["chips_2"], "payment": "result"}})";

TEST_F(ChipsPurchasesTest, EndToEndFromTheCatalogueToTheConsumedPurchase) {
  zorva::Log::getInstance()->setLogMask(0xff);
  plat::RecordingSystemLog log;
  startServer(kCatalogue);
  loginWithCatalogue();

  // The catalogue request, and the completed catalogue for the hub.
  auto catalogueRequests = server_->events("catalogue");
  ASSERT_EQ(catalogueRequests.size(), 1u);
  EXPECT_EQ(catalogueRequests[0].str("platform"), "android");
  ASSERT_EQ(record_.catalogues.size(), 1u);
  const ProductAndOfferInfoStruct& shop = *record_.catalogues[0];
  EXPECT_EQ(record_.raised[0], purchases_.productList()) << "the list itself; the hub copies it";
  ASSERT_EQ(shop.products.size(), 2u);
  EXPECT_EQ(shop.products[0]->title + " " + shop.products[0]->price + " " + shop.products[0]->value, "1,000 Chips $0.99 1000");
  EXPECT_EQ(shop.products[1]->title + " " + shop.products[1]->price + " " + shop.products[1]->value, "5,000 Chips $3.99 5000");
  EXPECT_TRUE(shop.products[1]->isPopular);
  EXPECT_TRUE(canOpenShop(shop));
  ASSERT_TRUE(purchasableProduct(shop, "chips_2"));
  auto details = fake_->calls("requestProducts");
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(std::get<plat::plugin::StringList>(details[0].params.at(0)), (plat::plugin::StringList{"chips_1", "chips_2"}));
  auto configured = fake_->calls("configDeveloperInfo");
  ASSERT_EQ(configured.size(), 1u);
  EXPECT_EQ(std::get<plat::plugin::StringMap>(configured[0].params.at(0)).at("AppKey"), kStoreKey);

  // The shop's buy button: the store is asked with the player's node as payload.
  buy("chips_2");
  auto pays = fake_->calls("payForProduct");
  ASSERT_EQ(pays.size(), 1u);
  EXPECT_EQ(std::get<std::string>(pays[0].params.at(0)), "chips_2");
  EXPECT_EQ(std::get<std::string>(pays[0].params.at(1)), zorva::md5(kGuestToken));
  ASSERT_EQ(record_.purchased, (std::vector<std::string>{"chips_2"}));
  EXPECT_EQ(record_.purchasedPointers[0], purchases_.productList()->products[1].get());

  // The row, before any verdict.
  auto written = rows();
  ASSERT_EQ(written.size(), 1u);
  const std::string data = written[0].purchaseData;
  const std::string signature = written[0].signature;
  EXPECT_EQ(written[0].productId, "chips_2");
  EXPECT_EQ(data, FakeBillingPlugin::purchaseRecord("chips_2", zorva::md5(kGuestToken), 1));
  EXPECT_FALSE(signature.empty());

  // The receipt on the wire, its token the purchase data byte for byte.
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return !record_.verified.empty(); }));
  auto sent = payments();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].str("purchase_data"), data);
  EXPECT_EQ(sent[0].str("signature"), signature);
  EXPECT_EQ(sent[0].str("deviceid"), "dev-1");
  EXPECT_EQ(sent[0].str("deviceid_secondary"), "and-1");
  EXPECT_EQ(sent[0].str("platform"), "android");
  EXPECT_EQ(sent[0].str("inappversion"), "v3");
  EXPECT_EQ(sent[0].str("type"), "set");
  EXPECT_EQ(sent[0].str("to"), "") << "to the session's own server";
  std::vector<std::string> children;
  for (const auto& c : sent[0].doc()["children"].GetArray()) children.push_back(c.GetString());
  EXPECT_EQ(children, (std::vector<std::string>{"deviceid", "deviceid_secondary", "platform", "token", "signature",
                                                "inappversion"}));
  std::string token;
  talk_base::Base64::EncodeFromArray(data.data(), data.size(), &token);
  bool stanzaSeen = false;
  for (const auto& e : server_->events("stanza"))
    stanzaSeen |= e.str("query_ns") == "zorva:iq:payment" && e.str("xml").find(">" + token + "<") != std::string::npos;
  EXPECT_TRUE(stanzaSeen) << "the receipt in the stanza log";

  // Verified: consumed with what was sent, the row gone.
  EXPECT_EQ(record_.verified, (std::vector<std::string>{data}));
  EXPECT_EQ(consumed(), (std::vector<std::string>{data + " | " + signature}));
  EXPECT_TRUE(rows().empty());
  EXPECT_TRUE(record_.receiptErrors.empty());

  // Neither the purchase, its signature nor the store key reach a log line
  // (every level open) or the log file.
  const std::string secrets[] = {data, signature, token, kStoreKey, "GPA.0000-1", "token-1"};
  for (const auto& line : log.lines())
    for (const std::string& secret : secrets) EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
  const std::string file = testsupport::readWholeFile(zorva::Log::getInstance()->getLogFileName());
  for (const std::string& secret : secrets) EXPECT_EQ(file.find(secret), std::string::npos);
  zorva::Log::getInstance()->setLogMask(1);
}

TEST_F(ChipsPurchasesTest, StoreDetailsFillTheCatalogueById) {
  startServer(R"({"purchases": {"products": ["chips_1", "nodetails", "chips_1"], "subscriptions": ["chips_2"],
                                "hidden": ["chips_2"]}})");
  loginWithCatalogue();
  const ProductAndOfferInfoStruct& c = *record_.catalogues.at(0);
  struct Row {
    const char* id;
    const char* title;
    const char* price;
    bool listed;
  } expected[] = {{"chips_1", "1,000 Chips", "$0.99", true}, {"nodetails", "", "", true},
                  {"chips_1", "1,000 Chips", "$0.99", true}, {"chips_2", "5,000 Chips", "$3.99", true},
                  {"chips_2", "5,000 Chips", "$3.99", false}};
  ASSERT_EQ(c.products.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c.products[i]->productId, expected[i].id);
    EXPECT_EQ(c.products[i]->title, expected[i].title);
    EXPECT_EQ(c.products[i]->price, expected[i].price);
    EXPECT_EQ(c.products[i]->isListed, expected[i].listed);
  }
  EXPECT_EQ(c.products[3]->description, "A big pile");
  EXPECT_TRUE(c.products[3]->isSubscription) << "the server's kind stays";
  EXPECT_TRUE(c.errorText.empty());

  // Details of a product the server did not list change nothing.
  ProductInfoStruct stranger;
  stranger.productId = "stranger";
  stranger.title = "Free";
  jabber_->OnGetProductsSuccess({stranger});
  ASSERT_EQ(record_.catalogues.size(), 2u);
  ASSERT_EQ(record_.catalogues[1]->products.size(), 5u);
  for (const auto& p : record_.catalogues[1]->products) EXPECT_NE(p->title, "Free");
}

TEST_F(ChipsPurchasesTest, FailedStoreDetailsGiveACatalogueWithoutTitlesThatBuysNothing) {
  fake_->refuseDetails(true);
  startServer(kCatalogue);
  loginWithCatalogue();
  const ProductAndOfferInfoStruct& c = *record_.catalogues.at(0);
  // The front's text is empty: the shop opens, without titles or prices.
  EXPECT_EQ(c.errorText, "");
  EXPECT_EQ(c.products.size(), 2u) << "the server's products stay";
  EXPECT_EQ(c.products[0]->title, "");
  EXPECT_TRUE(canOpenShop(c));
  EXPECT_EQ(purchasableProduct(c, "chips_1"), nullptr);

  // A store that gives its own text keeps it.
  jabber_->OnGetProductsError("Billing unavailable");
  EXPECT_EQ(record_.catalogues.at(1)->errorText, "Billing unavailable");
}

TEST_F(ChipsPurchasesTest, RefusedCatalogueAndAPurchaseBeforeAnyCatalogue) {
  startServer(R"({"purchases": {"catalogue": ["ignore"], "payment": "result"}})");
  login();
  // Paid before the catalogue arrived: told to the screens by its id alone,
  // the row written and the receipt verified.
  buy("chips_1");
  EXPECT_EQ(record_.purchased, (std::vector<std::string>{"chips_1"}));
  ASSERT_EQ(rows().size(), 1u);
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return record_.verified.size() == 1; }));
  EXPECT_TRUE(rows().empty());
  logout();

  server_->writeScenario(R"({"purchases": {"catalogue": "error", "catalogue_error": "Shop closed"}})");
  login();
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return !record_.listErrors.empty(); }));
  EXPECT_EQ(record_.listErrors, (std::vector<std::string>{"Shop closed"}));
  EXPECT_EQ(purchases_.productList(), nullptr);
  EXPECT_TRUE(record_.raised.empty());
  EXPECT_TRUE(fake_->calls("requestProducts").empty());
}

TEST_F(ChipsPurchasesTest, RecordsWithoutProductIdAreStoredWithAnEmptyIdAndStillSent) {
  const std::string records[] = {"not json", "{\"orderId\":\"GPA.1\"}", "[\"productId\"]",
                                 "{\"productId\":5}", "{\"productId\":\"a,'b\\\"\"}"};
  for (const std::string& data : records) fake_->scriptPurchase({FakeBillingPlugin::Outcome::kPaid, data, "sig", ""});
  startServer(R"({"purchases": {"products": ["chips_1"], "payment": "ignore"}})");
  loginWithCatalogue();
  for (size_t i = 0; i < 5; ++i) buy("chips_1");
  ASSERT_TRUE(waitPayments(5));
  auto stored = rows();
  ASSERT_EQ(stored.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(records[i]);
    EXPECT_EQ(stored[i].purchaseData, records[i]) << "unchanged, oldest first";
    EXPECT_EQ(stored[i].productId, i == 4 ? "a,'b\"" : "");
    EXPECT_EQ(payments()[i].str("purchase_data"), records[i]);
  }
  // None of them is a product of the catalogue: each is told to the screens
  // once all the same, by what id it has.
  EXPECT_EQ(record_.purchased, (std::vector<std::string>{"", "", "", "", "a,'b\""}));
  EXPECT_TRUE(record_.purchaseErrors.empty());
}

TEST_F(ChipsPurchasesTest, TheVerdictDecidesWhatIsConsumed) {
  startServer(R"({"purchases": {"products": ["chips_1"], "payment": ["result-notoken", "409", "410", "error"]}})");
  loginWithCatalogue();
  plat::RecordingSystemLog log;
  std::vector<PendingPurchase> sent;
  for (int i = 0; i < 4; ++i) {
    buy("chips_1");
    sent.push_back(rows().back());
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return record_.verified.size() + record_.receiptErrors.size() == sent.size(); }));
  }
  // No token in the answer, or "409": consumed with what was sent.
  EXPECT_EQ(consumed(), (std::vector<std::string>{sent[0].purchaseData + " | " + sent[0].signature,
                                                  sent[1].purchaseData + " | " + sent[1].signature}));
  EXPECT_EQ(record_.verified, (std::vector<std::string>{sent[0].purchaseData, sent[1].purchaseData}));
  // "410" and an error without code: kept, nothing consumed; only the
  // refusal with a code counts towards the limit.
  ASSERT_EQ(record_.receiptErrors.size(), 2u);
  EXPECT_EQ(record_.receiptErrors[0].errorCode, "410");
  EXPECT_EQ(record_.receiptErrors[0].errorText, "Purchase refused");
  EXPECT_EQ(record_.receiptErrors[0].purchaseData, sent[2].purchaseData);
  EXPECT_EQ(record_.receiptErrors[0].signature, sent[2].signature);
  EXPECT_EQ(record_.receiptErrors[1].errorCode, "");
  auto left = rows();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].rowId, sent[2].rowId);
  EXPECT_EQ(left[1].rowId, sent[3].rowId);
  EXPECT_EQ(left[0].refusals, 1);
  EXPECT_EQ(left[1].refusals, 0);
  int errorLines = 0;
  for (const auto& line : log.lines()) {
    if (line.tag == "Jabber" && line.priority == plat::LOG_PRIO_ERROR &&
        line.text.find("Payment Receipt Error") != std::string::npos)
      ++errorLines;
    EXPECT_EQ(line.text.find(sent[2].purchaseData), std::string::npos);
  }
  EXPECT_EQ(errorLines, 2);
}

TEST_F(ChipsPurchasesTest, AReceiptLeftUnansweredIsResentAtTheNextLoginOldestFirst) {
  startServer(R"({"purchases": {"products": ["chips_1", "chips_2"], "payment": "ignore"}})");
  loginWithCatalogue();
  buy("chips_2");
  buy("chips_1");
  ASSERT_TRUE(waitPayments(2));
  CJabberTestPeer::sync(*jabber_);

  // The receipts time out: the session is taken for dead and closes. Neither
  // counts as a refusal.
  for (int step = 0; step < 8 && hub_->loggedOut == 0; ++step) {
    advance(step == 0 ? 30000 : 5000);
    sessiontest::pumpUntil([&] { return hub_->loggedOut >= 1; }, 2000);
  }
  ASSERT_EQ(hub_->loggedOut, 1);
  auto kept = rows();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].refusals + kept[1].refusals, 0);
  EXPECT_TRUE(consumed().empty());

  server_->writeScenario(R"({"purchases": {"products": ["chips_1", "chips_2"], "payment": "result"}})");
  loginWithCatalogue();
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return record_.verified.size() == 2; }));
  auto resent = payments(2);
  ASSERT_EQ(resent.size(), 2u);
  EXPECT_EQ(resent[0].str("purchase_data"), kept[0].purchaseData) << "oldest first";
  EXPECT_EQ(resent[1].str("purchase_data"), kept[1].purchaseData);
  EXPECT_EQ(consumed(), (std::vector<std::string>{kept[0].purchaseData + " | " + kept[0].signature,
                                                  kept[1].purchaseData + " | " + kept[1].signature}));
  EXPECT_TRUE(rows().empty());
}

TEST_F(ChipsPurchasesTest, ARefusedPurchaseIsResentUntilTheLimit) {
  startServer(R"({"purchases": {"products": ["chips_1"], "payment": "410"}})");
  loginWithCatalogue();
  buy("chips_1");
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return record_.receiptErrors.size() == 1; }));
  for (int login = 2; login <= zorva::PurchaseStore::kMaxRefusals + 1; ++login) {
    SCOPED_TRACE(login);
    logout();
    const size_t before = record_.receiptErrors.size();
    loginWithCatalogue();
    if (login <= zorva::PurchaseStore::kMaxRefusals) {
      ASSERT_TRUE(sessiontest::pumpUntil([&] { return record_.receiptErrors.size() == before + 1; }));
      EXPECT_EQ(payments(login).size(), 1u);
    } else {
      flushToServer();
      EXPECT_TRUE(payments(login).empty()) << "refused too often: no longer sent";
    }
  }
  auto left = rows();
  ASSERT_EQ(left.size(), 1u) << "kept, never consumed";
  EXPECT_EQ(left[0].refusals, zorva::PurchaseStore::kMaxRefusals);
  EXPECT_TRUE(consumed().empty());
}

TEST_F(ChipsPurchasesTest, EachLoginRegistersOnceAndLoadsThePluginOnce) {
  startServer(kCatalogue);
  loginWithCatalogue();
  EXPECT_EQ(zorva::IAPurchaser::GetInstance()->listenerCount(), 1u);
  logout();
  EXPECT_EQ(zorva::IAPurchaser::GetInstance()->listenerCount(), 0u);
  EXPECT_EQ(purchases_.productList(), nullptr) << "dropped at logout";

  loginWithCatalogue();
  EXPECT_EQ(zorva::IAPurchaser::GetInstance()->listenerCount(), 1u);
  EXPECT_EQ(fake_->calls("configDeveloperInfo").size(), 1u) << "loaded once";
  EXPECT_EQ(fake_->calls("setDebugMode").size(), 1u);
  EXPECT_EQ(fake_->calls("requestProducts").size(), 2u) << "one catalogue per login";
  buy("chips_1");
  EXPECT_EQ(record_.purchased, (std::vector<std::string>{"chips_1"})) << "told once";
}

TEST_F(ChipsPurchasesTest, APurchasePaidWhileLoggedOutIsKeptAndVerifiedAtTheNextLogin) {
  startServer(kCatalogue);
  loginWithCatalogue();
  // The player is on the store's payment screen when the server drops the
  // session; the store reports the payment after the logout.
  fake_->holdAnswers(true);
  jabber_->PurchaseProduct("chips_1");
  ASSERT_EQ(fake_->heldAnswers(), 1u);
  server_->sendCommand(R"({"cmd": "action", "action": "close"})");
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return hub_->loggedOut == 1; }));
  ASSERT_EQ(zorva::IAPurchaser::GetInstance()->listenerCount(), 0u);
  fake_->holdAnswers(false);
  fake_->waitIdle();

  // In the table before the main thread has heard of it.
  const auto kept = rows();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].productId, "chips_1");
  EXPECT_EQ(kept[0].purchaseData, FakeBillingPlugin::purchaseRecord("chips_1", zorva::md5(kGuestToken), 1));
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_TRUE(record_.purchased.empty()) << "nobody listens while logged out";
  EXPECT_TRUE(payments().empty());

  loginWithCatalogue();
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return record_.verified.size() == 1; }));
  const auto sent = payments(2);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].str("purchase_data"), kept[0].purchaseData);
  EXPECT_EQ(sent[0].str("signature"), kept[0].signature);
  EXPECT_EQ(consumed(), (std::vector<std::string>{kept[0].purchaseData + " | " + kept[0].signature}));
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(server_->events("credit").size(), 1u);
}

// The store reports a purchase twice before its verdict, then again after
// it, once while the session is open and once while none listens (the
// keeper keeps it once more): it is sent, consumed and told once.
TEST_F(ChipsPurchasesTest, APurchaseReportedTwiceOrAgainAfterItsVerdictIsKeptSentAndConsumedOnce) {
  FakeBillingPlugin::Purchase twice;
  twice.deliveries = 2;
  fake_->scriptPurchase(twice);
  startServer(kCatalogue);
  loginWithCatalogue();
  buy("chips_1");
  ASSERT_EQ(rows().size(), 1u);
  const PendingPurchase kept = rows()[0];
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return record_.verified.size() == 1; }));
  flushToServer();
  EXPECT_EQ(payments().size(), 1u) << "one receipt request";
  EXPECT_EQ(consumed().size(), 1u);
  EXPECT_TRUE(rows().empty());

  auto reportAgain = [&] {
    zorva::IAPurchaser::GetInstance()->onPayResult(plat::plugin::ProtocolIAP::kPaySuccess, "", kept.purchaseData,
                                                   kept.signature);
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  };
  reportAgain();
  EXPECT_TRUE(rows().empty());
  flushToServer();

  logout();
  reportAgain();
  ASSERT_EQ(rows().size(), 1u) << "kept by the keeper, nobody listening";
  loginWithCatalogue();
  flushToServer();
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(payments().size(), 1u) << "never sent again";
  EXPECT_EQ(consumed().size(), 1u) << "consumed once";
  EXPECT_EQ(record_.verified.size(), 1u);
  EXPECT_EQ(record_.purchased.size(), 1u) << "told once";
  EXPECT_EQ(server_->events("credit").size(), 1u);
}

// The store reports a product this catalogue does not list (one the server
// has since dropped, say): the hub hears of it as bought, once, and the
// server credits it.
TEST_F(ChipsPurchasesTest, APaidProductTheCatalogueDoesNotListIsToldToTheHubOnce) {
  const std::string data = FakeBillingPlugin::purchaseRecord("chips_retired", zorva::md5(kGuestToken), 7);
  FakeBillingPlugin::Purchase other;
  other.purchaseData = data;
  other.signature = "c2ln";
  other.deliveries = 2;
  fake_->scriptPurchase(other);
  startServer(R"({"purchases": {"products": [{"id": "chips_1", "value": "1000"}], "payment": "result"}})");
  loginWithCatalogue();
  buy("chips_1");
  EXPECT_EQ(record_.purchased, (std::vector<std::string>{"chips_retired"}));
  EXPECT_TRUE(record_.purchaseErrors.empty());
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return record_.verified.size() == 1; }));
  flushToServer();
  EXPECT_EQ(record_.purchased.size(), 1u) << "reported twice, told once";
  EXPECT_EQ(server_->events("credit").size(), 1u);
  EXPECT_EQ(consumed(), (std::vector<std::string>{data + " | c2ln"}));
  EXPECT_TRUE(rows().empty());
}

TEST_F(ChipsPurchasesTest, AFailedPurchaseReachesTheHubWithTheStoresText) {
  fake_->scriptPurchase({FakeBillingPlugin::Outcome::kCancelled, "", "", "User cancelled"});
  startServer(kCatalogue);
  loginWithCatalogue();
  buy("chips_1");
  EXPECT_EQ(record_.purchaseErrors, (std::vector<std::string>{"User cancelled"}));
  EXPECT_TRUE(record_.purchased.empty());
  EXPECT_TRUE(rows().empty());
  flushToServer();
  EXPECT_TRUE(payments().empty());
}

}  // namespace

namespace {

// The verdict on a receipt one login sent comes when the service has gone
// through a logout and a new login (its steps called as the controller
// calls them, on the same connection): that verdict is the earlier login's
// and does nothing. The purchase is neither consumed nor reported, and its
// row stays for the new login's own receipt.
TEST_F(ChipsPurchasesTest, AVerdictForAnEarlierLoginIsNeitherConsumedNorSignalled) {
  startServer(R"({"purchases": {"products": ["chips_1"], "payment": ["result", "ignore"]}})");
  loginWithCatalogue();
  buy("chips_1");
  ASSERT_EQ(rows().size(), 1u);
  // No main-thread closure has run since the receipt went.
  purchases_.onLoggedOut(*jabber_);
  purchases_.addInAppListener(*jabber_);
  purchases_.initDataStore(*jabber_);
  purchases_.onLoggedIn(*jabber_);
  ASSERT_TRUE(waitPayments(2)) << "the new login sends the row again";
  EXPECT_EQ(payments()[0].str("verdict"), "result");
  flushToServer();
  EXPECT_TRUE(consumed().empty());
  EXPECT_TRUE(record_.verified.empty());
  EXPECT_TRUE(record_.receiptErrors.empty());
  ASSERT_EQ(rows().size(), 1u);
  EXPECT_EQ(rows()[0].refusals, 0);
}

}  // namespace

namespace {

// No paid purchase is stranded, whatever the file, the store or the server
// does: each case ends with the chips credited exactly once and nothing left
// to send, or with the purchase kept apart and its reason logged once.
struct StrandCase {
  const char* name;
  const char* scenario;
  // Before the service first looks at its file.
  std::function<void(const testsupport::TestHome&)> before;
  std::function<void(class StrandedPurchaseTest&)> run;
  bool creditedOnce;
  // The reason a purchase is kept apart with, or null.
  const char* keptApartFor;
};

void PrintTo(const StrandCase& c, std::ostream* out) { *out << c.name; }

const char kPaid[] = R"({"purchases": {"products": [{"id": "chips_1", "value": "1000"}], "payment": "result"}})";
// A SQLite header followed by junk.
const std::string kDamagedFile = std::string("SQLite format 3", 16) + std::string(4080, '\x5a');

std::string recordWith(const std::string& orderId) {
  return R"({"productId":"chips_1","orderId":")" + orderId + R"("})";
}

class StrandedPurchaseTest : public ChipsPurchasesTest, public ::testing::WithParamInterface<StrandCase> {
 public:
  static std::vector<StrandCase> cases();

 protected:
  // The player is on the store's payment screen when the server drops the
  // session; the store reports the payment after the logout.
  void payWhileLoggedOut() {
    fake_->holdAnswers(true);
    jabber_->PurchaseProduct("chips_1");
    ASSERT_EQ(fake_->heldAnswers(), 1u);
    const int before = hub_->loggedOut;
    server_->sendCommand(R"({"cmd": "action", "action": "close"})");
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return hub_->loggedOut > before; }));
    fake_->holdAnswers(false);
    fake_->waitIdle();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  }
  void loginUntilVerified() {
    loginWithCatalogue();
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return !record_.verified.empty(); }));
  }
  // Bought with a record and signature of the test's own.
  void buyRecord(const std::string& data, const std::string& signature) {
    fake_->scriptPurchase({FakeBillingPlugin::Outcome::kPaid, data, signature, ""});
    buy("chips_1");
  }
  size_t linesWith(const plat::RecordingSystemLog& log, const std::string& text) const {
    size_t n = 0;
    for (const auto& line : log.lines())
      n += line.tag == "InAppPurchase" && line.text.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> damagedFiles() const {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(home_.path().c_str())) {
      while (dirent* entry = ::readdir(dir))
        if (std::string(entry->d_name).rfind("PurchaseDb.damaged-", 0) == 0) names.push_back(entry->d_name);
      ::closedir(dir);
    }
    return names;
  }
};

std::vector<StrandCase> StrandedPurchaseTest::cases() {
  const auto damaged = [](const testsupport::TestHome& home) {
    testsupport::writeWholeFile(home.file("PurchaseDb"), kDamagedFile);
  };
  // A folder where the file should be: SQLite can write nowhere.
  const auto unwritable = [](const testsupport::TestHome& home) {
    ASSERT_EQ(::mkdir(home.file("PurchaseDb").c_str(), 0700), 0);
  };
  const auto none = [](const testsupport::TestHome&) {};
  const auto keptApart = [](StrandedPurchaseTest& t, const std::string& data, const std::string& signature) {
    t.loginWithCatalogue();
    t.buyRecord(data, signature);
    t.flushToServer();
    EXPECT_TRUE(t.payments().empty()) << "never sent";
    EXPECT_TRUE(t.rows().empty()) << "not among those to send";
    EXPECT_EQ(t.hub_->loggedOut, 0);
  };
  // Paid while logged out, waiting where `waiting` looks, verified at the
  // next login.
  const auto paidWhileLoggedOut = [](size_t (*waiting)(StrandedPurchaseTest&)) {
    return [waiting](StrandedPurchaseTest& t) {
      t.loginWithCatalogue();
      t.payWhileLoggedOut();
      ASSERT_EQ(waiting(t), 1u);
      t.loginUntilVerified();
    };
  };
  const auto inTheFile = [](StrandedPurchaseTest& t) { return t.rows().size(); };
  const auto inMemory = [](StrandedPurchaseTest& t) { return t.purchases_.heldInMemory().size(); };
  // Bought while logged in: it waits where `waiting` looks.
  const auto bought = [](StrandedPurchaseTest& t, size_t (*waiting)(StrandedPurchaseTest&)) {
    t.loginWithCatalogue();
    t.buy("chips_1");
    EXPECT_EQ(waiting(t), 1u);
  };
  return {
      {"DamagedFilePaidWhileLoggedOut", kPaid, damaged, paidWhileLoggedOut(inTheFile), true, nullptr},
      {"DamagedFileSessionDropsBeforeTheVerdict",
       R"({"purchases": {"products": [{"id": "chips_1", "value": "1000"}], "payment": "close"}})", damaged,
       [=](StrandedPurchaseTest& t) {
         bought(t, inTheFile);
         ASSERT_TRUE(sessiontest::pumpUntil([&] { return t.hub_->loggedOut == 1; }));
         t.server_->writeScenario(kPaid);
         t.loginUntilVerified();
       },
       true, nullptr},
      {"NowhereToWritePaidWhileLoggedIn", kPaid, unwritable,
       [=](StrandedPurchaseTest& t) {
         bought(t, inMemory);
         ASSERT_TRUE(sessiontest::pumpUntil([&] { return !t.record_.verified.empty(); }));
       },
       true, nullptr},
      {"NowhereToWritePaidWhileLoggedOut", kPaid, unwritable, paidWhileLoggedOut(inMemory), true, nullptr},
      {"ErrorsWithoutACodeThenAHealthyServer",
       R"({"purchases": {"products": [{"id": "chips_1", "value": "1000"}], "payment": "error"}})", none,
       [](StrandedPurchaseTest& t) {
         t.loginWithCatalogue();
         t.buy("chips_1");
         // Sent again at every login, once a login, well past the limit
         // of refusals with a code.
         for (int login = 1; login <= zorva::PurchaseStore::kMaxRefusals + 1; ++login) {
           SCOPED_TRACE(login);
           ASSERT_TRUE(sessiontest::pumpUntil([&] { return t.record_.receiptErrors.size() == size_t(login); }));
           t.flushToServer();
           EXPECT_EQ(t.payments(login).size(), 1u);
           t.logout();
           if (login <= zorva::PurchaseStore::kMaxRefusals) t.loginWithCatalogue();
         }
         t.server_->writeScenario(kPaid);
         t.loginUntilVerified();
       },
       true, nullptr},
      {"AnOversizedRowAheadOfAPurchase", kPaid,
       [](const testsupport::TestHome&) {
         // What an older version kept: the oldest row, sent first.
         zorva::PurchaseStore older;
         older.create();
         ASSERT_GT(older.add("chips_1", recordWith(std::string(8 << 20, '7')), "c2ln"), 0);
       },
       [](StrandedPurchaseTest& t) {
         t.loginWithCatalogue();
         t.buy("chips_1");
         ASSERT_TRUE(sessiontest::pumpUntil([&] { return !t.record_.verified.empty(); }));
         t.flushToServer();
         EXPECT_EQ(t.hub_->loggedOut, 0) << "the session stays open";
         EXPECT_EQ(t.payments().size(), 1u) << "only the purchase after it";
         // Nor is it tried at the next login.
         t.logout();
         t.loginWithCatalogue();
         t.flushToServer();
         EXPECT_TRUE(t.payments(2).empty());
       },
       true, "larger than a stanza may be"},
      {"TheSamePurchaseWithTwoSignatures", kPaid, none,
       [](StrandedPurchaseTest& t) {
         t.loginWithCatalogue();
         const std::string data = recordWith("GPA.twice");
         t.buyRecord(data, "c2lnLUE=");
         t.buyRecord(data, "c2lnLUI=");
         ASSERT_TRUE(sessiontest::pumpUntil([&] { return !t.record_.verified.empty(); }));
         t.flushToServer();
         EXPECT_EQ(t.record_.purchased, (std::vector<std::string>{"chips_1"})) << "told to the hub once";
         EXPECT_EQ(t.payments().size(), 1u);
       },
       true, nullptr},
      {"AnOversizedRecordFromTheStore", kPaid, none,
       [keptApart](StrandedPurchaseTest& t) { keptApart(t, recordWith(std::string(8 << 20, '7')), "c2ln"); },
       false, "larger than a stanza may be"},
      {"InvalidUtf8InTheRecord", kPaid, none,
       [keptApart](StrandedPurchaseTest& t) { keptApart(t, recordWith("GPA.\xff\xfe"), "c2ln"); }, false,
       "purchase data that is not plain UTF-8 text"},
      {"NulInTheRecord", kPaid, none,
       [keptApart](StrandedPurchaseTest& t) { keptApart(t, recordWith(std::string("GPA.\0x", 6)), "c2ln"); },
       false, "purchase data that is not plain UTF-8 text"},
      {"ControlCharacterInTheRecord", kPaid, none,
       [keptApart](StrandedPurchaseTest& t) { keptApart(t, recordWith("GPA.\x1b[2J"), "c2ln"); }, false,
       "purchase data that is not plain UTF-8 text"},
      {"ControlCharacterInTheSignature", kPaid, none,
       [keptApart](StrandedPurchaseTest& t) { keptApart(t, recordWith("GPA.sig"), "c2ln\x07"); }, false,
       "a signature that is not plain UTF-8 text"},
  };
}

TEST_P(StrandedPurchaseTest, EndsCreditedOnceOrKeptApartWithItsReason) {
  const StrandCase& c = GetParam();
  c.before(home_);
  plat::RecordingSystemLog log;
  startServer(c.scenario);
  c.run(*this);
  if (HasFatalFailure()) return;

  const auto credits = server_->events("credit");
  if (c.creditedOnce) {
    ASSERT_EQ(credits.size(), 1u) << "credited exactly once";
    EXPECT_EQ(credits[0].str("product_id"), "chips_1");
    EXPECT_EQ(credits[0].str("chips"), "1000");
    EXPECT_EQ(consumed().size(), 1u);
  } else {
    EXPECT_TRUE(credits.empty());
    EXPECT_TRUE(consumed().empty());
  }
  EXPECT_TRUE(rows().empty()) << "nothing left to send";
  EXPECT_TRUE(purchases_.heldInMemory().empty());

  const auto apart = store_.setAsideRows();
  if (c.keptApartFor) {
    ASSERT_EQ(apart.size(), 1u);
    EXPECT_EQ(apart[0].reason, c.keptApartFor);
    EXPECT_EQ(linesWith(log, std::string("kept apart and never sent: ") + c.keptApartFor), 1u) << "logged once";
  } else {
    EXPECT_TRUE(apart.empty());
  }
  EXPECT_EQ(linesWith(log, "could not be kept"), 0u);
  // Neither the purchase nor its signature reaches a log line.
  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find("GPA."), std::string::npos) << line.text;

  // A damaged file is kept, named with the time, with one line saying so.
  const std::vector<std::string> aside = damagedFiles();
  const bool damagedAtLaunch = std::string(c.name).rfind("DamagedFile", 0) == 0;
  ASSERT_EQ(aside.size(), damagedAtLaunch ? 1u : 0u);
  EXPECT_EQ(linesWith(log, "The purchases file could not be read"), damagedAtLaunch ? 1u : 0u);
  if (damagedAtLaunch) {
    EXPECT_TRUE(std::regex_match(aside[0], std::regex(R"(PurchaseDb\.damaged-\d{8}-\d{6})"))) << aside[0];
    EXPECT_TRUE(testsupport::readWholeFile(home_.file(aside[0])) == kDamagedFile) << "kept as it was";
  }
}

// Paid while nothing can be written where the file goes: held in memory.
// Once the file can be written again, the next login writes it there (and a
// crash after that loses nothing).
TEST_F(ChipsPurchasesTest, AHeldPurchaseGoesToTheFileOnceTheFileTakesItAgain) {
  ASSERT_EQ(::mkdir(home_.file("PurchaseDb").c_str(), 0700), 0);
  startServer(R"({"purchases": {"products": [{"id": "chips_1", "value": "1000"}], "payment": "ignore"}})");
  loginWithCatalogue();
  buy("chips_1");
  ASSERT_EQ(purchases_.heldInMemory().size(), 1u);
  const PendingPurchase held = purchases_.heldInMemory()[0];
  logout();

  ASSERT_EQ(::rmdir(home_.file("PurchaseDb").c_str()), 0);
  loginWithCatalogue();
  const auto written = rows();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0].productId, "chips_1");
  EXPECT_EQ(written[0].purchaseData, held.purchaseData);
  EXPECT_EQ(written[0].signature, held.signature);
  EXPECT_TRUE(purchases_.heldInMemory().empty());
  ASSERT_TRUE(waitPayments(2)) << "sent again from the file";
  EXPECT_EQ(payments(2)[0].str("purchase_data"), held.purchaseData);
}

INSTANTIATE_TEST_SUITE_P(Cases, StrandedPurchaseTest, ::testing::ValuesIn(StrandedPurchaseTest::cases()),
                         [](const ::testing::TestParamInfo<StrandCase>& info) { return std::string(info.param.name); });

}  // namespace
