/*
 * Plays a Java billing plugin: it registers operations at the plugin bridge, records the calls,
 * and answers product and payment requests through the native IAP entry points. An operation
 * passes the optional hook, enters the call log and reaches onOperation, which builds the answer
 * as a closure and queues it. The worker in run() delivers queued answers one at a time and in
 * order, unless they are held. What the threads share sits in State under one mutex, with one
 * condition variable for new answers, release, idleness and stopping.
 */
#include "platform/plugin/FakeBilling.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <set>

namespace plat {
namespace plugin {

// Shared with the operations registered at the bridge, which may outlive the
// fake: once it is gone they record nothing and answer nothing.
struct FakeBillingPlugin::State {
  mutable std::mutex mutex;
  std::condition_variable changed;
  bool alive = true;
  bool stopping = false;
  // True while the worker runs an answer already taken off the queue, so an empty queue alone does
  // not mean idle.
  bool busy = false;
  bool held = false;
  FakeBillingPlugin* owner = nullptr;
  FakeBillingPlugin::OperationHook hook;
  std::deque<std::function<void()>> answers;
  std::vector<Call> calls;
  std::vector<StringMap> products;
  bool refuseDetails = false;
  std::deque<Purchase> script;
  int purchases = 0;
};

namespace {

std::string textParam(const std::vector<Param>& params, size_t i) {
  if (i < params.size())
    if (const auto* text = std::get_if<std::string>(&params[i])) return *text;
  return "";
}

std::string idOf(const StringMap& details) {
  auto it = details.find("productId");
  return it == details.end() ? "" : it->second;
}

}  // namespace

FakeBillingPlugin::FakeBillingPlugin(const std::string& name, int typeCode)
    : name_(name), state_(std::make_shared<State>()) {
  state_->owner = this;
  JavaPlugin java;
  java.typeCode = typeCode;
  // Weak, so operations left at the bridge do not keep the state alive; lock() holds it only for
  // the length of one operation.
  std::weak_ptr<State> weak = state_;
  for (const char* op : {ProtocolIAP::kSetDebugMode, ProtocolIAP::kConfigDeveloperInfo,
                         ProtocolIAP::kRequestProducts, ProtocolIAP::kPayForProduct,
                         ProtocolIAP::kConsumeProduct}) {
    const std::string operation = op;
    java.operations[operation] = [weak, operation](const std::vector<Param>& params) {
      std::shared_ptr<State> state = weak.lock();
      if (!state) return;
      std::unique_lock<std::mutex> lock(state->mutex);
      if (!state->alive || !state->owner) return;
      if (OperationHook hook = state->hook) {
        // The hook runs without the mutex so that it may call this fake's own methods, which lock
        // it. The operation is not yet in the call log at that point. The state is tested again
        // afterwards, because it may have changed while the lock was free.
        lock.unlock();
        hook(operation);
        lock.lock();
        if (!state->alive || !state->owner) return;
      }
      state->calls.push_back(Call{operation, params});
      FakeBillingPlugin* owner = state->owner;
      lock.unlock();
      owner->onOperation(operation, params);
    };
  }
  PluginManager::getInstance()->registerJavaPlugin(name_, std::move(java));
  worker_ = std::thread([this] { run(); });
}

FakeBillingPlugin::~FakeBillingPlugin() {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopping = true;
  }
  state_->changed.notify_all();
  // The lock is released before this, since the worker needs it to leave its wait.
  worker_.join();
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->alive = false;
  state_->owner = nullptr;
}

void FakeBillingPlugin::addProduct(const StringMap& details) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->products.push_back(details);
}

void FakeBillingPlugin::refuseDetails(bool refuse) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->refuseDetails = refuse;
}

void FakeBillingPlugin::scriptPurchase(const Purchase& purchase) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->script.push_back(purchase);
}

void FakeBillingPlugin::holdAnswers(bool hold) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->held = hold;
  }
  state_->changed.notify_all();
}

size_t FakeBillingPlugin::heldAnswers() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  // Zero while not holding, even if answers are still waiting for the worker.
  return state_->held ? state_->answers.size() : 0;
}

void FakeBillingPlugin::setOperationHook(OperationHook hook) {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->hook = std::move(hook);
}

void FakeBillingPlugin::waitIdle() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // Held answers count as work, so with some waiting this blocks until another thread releases
  // them. Called from within an answer it would never return, because busy stays true until that
  // answer ends.
  state_->changed.wait(lock, [this] { return state_->answers.empty() && !state_->busy; });
}

std::vector<FakeBillingPlugin::Call> FakeBillingPlugin::calls() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->calls;
}

std::vector<FakeBillingPlugin::Call> FakeBillingPlugin::calls(const std::string& operation) const {
  std::vector<Call> all = calls();
  all.erase(std::remove_if(all.begin(), all.end(),
                           [&](const Call& c) { return c.operation != operation; }),
            all.end());
  return all;
}

// Builds the purchase as JSON text. Apart from the two texts passed in, what varies comes from
// number, so a record can be predicted: number 2 gives order GPA.0000-2, token token-2 and
// purchase time 1700000000002.
std::string FakeBillingPlugin::purchaseRecord(const std::string& productId,
                                              const std::string& payload, int number) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  const std::string order = "GPA.0000-" + std::to_string(number);
  const std::string token = "token-" + std::to_string(number);
  writer.StartObject();
  writer.Key("orderId");
  writer.String(order.c_str());
  writer.Key("packageName");
  writer.String("com.zorva.tivoka");
  writer.Key("productId");
  writer.String(productId.c_str(), static_cast<rapidjson::SizeType>(productId.size()));
  writer.Key("purchaseTime");
  writer.Int64(1700000000000LL + number);
  writer.Key("purchaseState");
  writer.Int(0);
  writer.Key("developerPayload");
  writer.String(payload.c_str(), static_cast<rapidjson::SizeType>(payload.size()));
  writer.Key("purchaseToken");
  writer.String(token.c_str());
  writer.EndObject();
  return buffer.GetString();
}

void FakeBillingPlugin::onOperation(const std::string& operation, const std::vector<Param>& params) {
  const std::string className = name_;
  if (operation == ProtocolIAP::kRequestProducts) {
    StringList ids;
    if (!params.empty())
      if (const auto* list = std::get_if<StringList>(&params[0])) ids = *list;
    int code = ProtocolIAP::kRequestSuccess;
    ProductList found;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      if (state_->refuseDetails) {
        // A refusal is still answered, with the failure code and an empty list.
        code = ProtocolIAP::kRequestFail;
      } else {
        // One entry per known product, each once, in the store's order.
        std::set<std::string> asked(ids.begin(), ids.end());
        // erase() returns 1 only for the first match: ids a, b, a against a store of b, c, a, b
        // give b, a. Unknown ids are left out without an error.
        for (const StringMap& details : state_->products)
          if (asked.erase(idOf(details))) found.push_back(details);
      }
    }
    answer([className, code, found] {
      // Fetched inside the closure because the environment belongs to the running thread, here the
      // worker. References not deleted would pile up there until that thread ends.
      jni::Env* env = jni::currentEnv();
      jni::String* name = env->newStringUTF(className);
      jni::JsonArray* list = env->newJsonArray(found);
      Java_org_appshell_plugin_IAPWrapper_nativeOnRequestProductResult(env, nullptr, name, code, list);
      env->deleteLocalRef(list);
      env->deleteLocalRef(name);
    });
  } else if (operation == ProtocolIAP::kPayForProduct) {
    Purchase purchase;
    int number = 0;
    {
      std::lock_guard<std::mutex> lock(state_->mutex);
      if (!state_->script.empty()) {
        purchase = state_->script.front();
        state_->script.pop_front();
      }
      // Cancelled and failed purchases count too: after a cancelled first one, the next generated
      // record has number 2.
      number = ++state_->purchases;
    }
    int code = ProtocolIAP::kPaySuccess;
    if (purchase.outcome == Outcome::kPaid) {
      // Scripted data and signature are kept; only empty ones are filled in, the data from the
      // product id and payload at parameters 0 and 1.
      if (purchase.purchaseData.empty())
        purchase.purchaseData = purchaseRecord(textParam(params, 0), textParam(params, 1), number);
      if (purchase.signature.empty()) purchase.signature = "c2lnbmF0dXJlLQ==" + std::to_string(number);
    } else {
      code = purchase.outcome == Outcome::kCancelled ? ProtocolIAP::kPayCancel : ProtocolIAP::kPayFail;
      // Only a paid purchase carries data and a signature; the scripted message is kept for the
      // other outcomes.
      purchase.purchaseData.clear();
      purchase.signature.clear();
    }
    // A count of 0 or less still gives one delivery, and 3 queues the same result three times.
    for (int delivery = 0; delivery < std::max(1, purchase.deliveries); ++delivery) {
      answer([className, code, purchase] {
        jni::Env* env = jni::currentEnv();
        jni::String* name = env->newStringUTF(className);
        jni::String* message = env->newStringUTF(purchase.message);
        jni::String* data = env->newStringUTF(purchase.purchaseData);
        jni::String* signature = env->newStringUTF(purchase.signature);
        Java_org_appshell_plugin_IAPWrapper_nativeOnPayResult(env, nullptr, name, code, message, data,
                                                             signature);
        for (jni::Object* ref : std::initializer_list<jni::Object*>{signature, data, message, name})
          env->deleteLocalRef(ref);
      });
    }
  }
  // Debug mode, developer info and consumption answer nothing.
}

void FakeBillingPlugin::answer(std::function<void()> delivery) {
  {
    std::lock_guard<std::mutex> lock(state_->mutex);
    // Answers that come after the stop are dropped, so a delivery that triggers a new request
    // cannot keep the worker from ending.
    if (state_->stopping) return;
    state_->answers.push_back(std::move(delivery));
  }
  state_->changed.notify_all();
}

void FakeBillingPlugin::run() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  for (;;) {
    // Stopping ends the wait even while answers are held. Those not held are still delivered
    // first: with 2 waiting, the loop runs twice more before it returns.
    state_->changed.wait(lock, [this] {
      return state_->stopping || (!state_->held && !state_->answers.empty());
    });
    // Stopping, with nothing left to deliver (held answers are dropped).
    if (state_->answers.empty() || state_->held) return;
    std::function<void()> next = std::move(state_->answers.front());
    state_->answers.pop_front();
    state_->busy = true;
    lock.unlock();
    // Run unlocked: the native side may start another operation from here, and that path takes the
    // same mutex.
    next();
    lock.lock();
    state_->busy = false;
    state_->changed.notify_all();
  }
}

}  // namespace plugin
}  // namespace plat
