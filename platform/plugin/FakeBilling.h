// The billing plug-in's Java half, as tests and the headless host play it.
// Registered with the bridge under its name and the billing kind, it records
// every operation the native side asks of it and answers from a thread of its
// own, the way the store's library does: product details from the products
// it was given, purchases from a script (paid, cancelled, refused), a paid
// one with a purchase record of its own when nothing is scripted.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/plugin/ProtocolIAP.h"

namespace plat {
namespace plugin {

class FakeBillingPlugin {
 public:
  static constexpr const char* kDefaultName = "IAPGooglePlay";

  enum class Outcome { kPaid, kCancelled, kRefused };
  struct Purchase {
    Outcome outcome = Outcome::kPaid;
    // Empty for a paid purchase: the fake writes a record naming the product.
    std::string purchaseData;
    std::string signature;
    std::string message;  // the store's text for a failed purchase
    // How often the store reports this result (a store may report one twice).
    int deliveries = 1;
  };
  struct Call {
    std::string operation;
    std::vector<Param> params;
  };

  // Registers the Java half (a test resets the bridge to forget it).
  explicit FakeBillingPlugin(const std::string& name = kDefaultName, int typeCode = kPluginIAP);
  // Delivers what is queued (unless held), then stops the thread.
  ~FakeBillingPlugin();
  FakeBillingPlugin(const FakeBillingPlugin&) = delete;
  FakeBillingPlugin& operator=(const FakeBillingPlugin&) = delete;

  // A product the store knows: its detail entry as the store reports it.
  void addProduct(const StringMap& details);
  // Details requests fail (code 1, no entries).
  void refuseDetails(bool refuse);
  // The answers to the next purchases, in order.
  void scriptPurchase(const Purchase& purchase);

  // While held, answers wait in their queue (and waitIdle would wait for
  // ever); releasing delivers them in order.
  void holdAnswers(bool hold);
  size_t heldAnswers() const;
  // Called on the caller's thread as each operation reaches the Java half,
  // before it is recorded or answered.
  using OperationHook = std::function<void(const std::string& operation)>;
  void setOperationHook(OperationHook hook);

  // Blocks until every answer asked for so far has been delivered.
  void waitIdle();
  std::vector<Call> calls() const;
  std::vector<Call> calls(const std::string& operation) const;
  // The thread the answers come from.
  std::thread::id answerThread() const { return worker_.get_id(); }

  // The purchase record the fake writes for a paid purchase.
  static std::string purchaseRecord(const std::string& productId, const std::string& payload,
                                    int number);

 private:
  struct State;
  void onOperation(const std::string& operation, const std::vector<Param>& params);
  void answer(std::function<void()> delivery);
  void run();

  const std::string name_;
  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace plugin
}  // namespace plat
