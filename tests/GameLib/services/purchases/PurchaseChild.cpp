// A small app that the crash test runs and kills: the real purchases service
// under the real session controller, the billing fake as the store, against
// the loopback game server. It signs in as one guest (its writable folder is
// TIVOKA_HOME), buys one product when told to, and stops where its command
// line says, telling the test on stdout, one marker a line:
//
//   purchases_child PORT buy-paid      "paid N": the store's report was
//                                      handled on the store's thread, and the
//                                      table holds N rows; the main thread
//                                      has not run since. Then it waits.
//   purchases_child PORT buy-sent      "paid N" as above, then runs on; the
//                                      test watches the server.
//   purchases_child PORT buy-verified  "paid N" as above, then "consuming":
//                                      the server verified the receipt and
//                                      the store is being asked to consume
//                                      it. It waits in that call.
//   purchases_child PORT resume        signs in, "settled N" once the
//                                      purchases table is empty (N consumes
//                                      asked of the store), then exits 0.
//
// Where it waits, it waits for the kill, not for a time.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/purchases/ChipsPurchases.h"
#include "GameLib/services/purchases/PurchaseStore.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Scheduler.h"
#include "platform/jni/Java.h"
#include "platform/plugin/FakeBilling.h"
#include "tests/GameLib/xmpp/session/JabberTestSupport.h"

namespace {

const char kGuestToken[] = "crash-test-device";
const char kProduct[] = "chips_1";

void say(const std::string& marker) {
  std::printf("%s\n", marker.c_str());
  std::fflush(stdout);
}

[[noreturn]] void waitForTheKill() {
  for (;;) ::pause();
}

class CatalogueWatch : public sigslot::has_slots<> {
 public:
  void onList(ProductAndOfferInfoStruct*) { arrived = true; }
  bool arrived = false;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PORT buy-paid|buy-sent|buy-verified|resume\n", argv[0]);
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const std::string mode = argv[2];

  auto* java = plat::jni::JavaRegistry::getInstance();
  java->registerStaticMethod("com/zorva/DeviceHelper/Helper", "getDeviceId", "(Z)Ljava/lang/String;",
                             [](const std::vector<plat::jni::Value>&) { return std::string("dev-crash"); });
  java->registerStaticMethod("com/zorva/DeviceHelper/Helper", "getAndroidId", "()Ljava/lang/String;",
                             [](const std::vector<plat::jni::Value>&) { return std::string("and-crash"); });
  zorva::ChipsPurchases purchases;
  buzz::SessionServices::installPurchases(&purchases);
  auto store = std::make_unique<plat::plugin::FakeBillingPlugin>();
  store->addProduct({{"productId", kProduct}, {"title", "1,000 Chips"}, {"price", "$0.99"}, {"type", "inapp"}});
  if (mode == "buy-verified")
    store->setOperationHook([](const std::string& operation) {
      if (operation != plat::plugin::ProtocolIAP::kConsumeProduct) return;
      say("consuming");
      waitForTheKill();
    });

  talk_base::SocketAddress::AddCachedHost("localhost", talk_base::SocketAddress::StringToIP("127.0.0.1"));
  CJabber* jabber = CJabber::init(sessiontest::loopbackSettings("localhost", port, false));
  sessiontest::Journal journal;
  auto hub = std::make_unique<sessiontest::Hub>(jabber, &journal);
  CatalogueWatch watch;
  jabber->SignalProductList.connect(&watch, &CatalogueWatch::onList);
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  jabber->LoginGuest(kGuestToken);
  if (!sessiontest::pumpUntil([&] { return jabber->IsLoggedIn() && watch.arrived; }, 60000)) {
    say("no login");
    return 1;
  }

  int status = 0;
  zorva::PurchaseStore table;
  if (mode == "resume") {
    // The login sent what the table holds; it settles when the table empties.
    if (sessiontest::pumpUntil([&] { return table.all().empty(); }, 60000)) {
      say("settled " + std::to_string(store->calls(plat::plugin::ProtocolIAP::kConsumeProduct).size()));
    } else {
      say("unsettled " + std::to_string(table.all().size()));
      status = 1;
    }
  } else {
    jabber->PurchaseProduct(kProduct);
    // Whatever comes after, the row is there before the main thread runs.
    store->waitIdle();
    say("paid " + std::to_string(table.all().size()));
    if (mode == "buy-paid") waitForTheKill();
    // buy-sent and buy-verified: on until the kill.
    for (;;) sessiontest::pumpUntil([] { return false; }, 60000);
  }

  hub.reset();
  CJabber::destruct();
  store.reset();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  buzz::SessionServices::installPurchases(nullptr);
  plat::plugin::PluginManager::getInstance()->reset();
  java->unregisterAll();
  zorva::DeviceHelper::destroyInstance();
  talk_base::SocketAddress::clearCache();
  return status;
}
