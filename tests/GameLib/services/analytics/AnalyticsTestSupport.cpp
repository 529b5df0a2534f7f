#include "tests/GameLib/services/analytics/AnalyticsTestSupport.h"

#include <chrono>
#include <thread>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/urlencode.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Scheduler.h"
#include "platform/jni/InstallReferrerNotifier.h"

namespace analyticstest {
namespace {

using plat::jni::Value;

void text(const char* method, const std::string& value) {
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      "com/zorva/DeviceHelper/Helper", method, "()Ljava/lang/String;",
      [value](const std::vector<Value>&) { return Value(value); });
}

bool pump(const std::function<bool()>& done, int limitMs = 20000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

void installDeviceJava(const DeviceFacts& facts) {
  auto* java = plat::jni::JavaRegistry::getInstance();
  text("getAndroidId", facts.androidId);
  text("getApplicationName", facts.appName);
  text("getAppVersionName", facts.appVersion);
  text("getDeviceModel", facts.model);
  text("getDeviceOEM", facts.oem);
  text("getDeviceOSVersion", facts.osVersion);
  text("getNetworkType", facts.networkType);
  text("getOperator", facts.operatorName);
  text("getCurrencyCode", facts.currencyCode);
  text("getAllowedPermissions", facts.permissions);
  text("getInstallerStoreName", facts.installer);
  const std::string deviceId = facts.deviceId;
  java->registerStaticMethod("com/zorva/DeviceHelper/Helper", "getDeviceId", "(Z)Ljava/lang/String;",
                             [deviceId](const std::vector<Value>&) { return Value(deviceId); });
  const bool up = facts.networkUp;
  java->registerStaticMethod("com/zorva/DeviceHelper/Helper", "isNetworkAvailable", "()Z",
                             [up](const std::vector<Value>&) { return Value(up); });
  // The advertising id comes back from Java through its entry point.
  const std::string advertisingId = facts.advertisingId;
  java->registerStaticMethod("com/zorva/DeviceHelper/Helper", "getAdvertisingId", "()V",
                             [advertisingId](const std::vector<Value>&) {
                               Java_com_zorva_DeviceHelper_Helper_advertisingIdReceived(
                                   nullptr, nullptr, plat::jni::currentEnv()->newStringUTF(advertisingId));
                               return Value();
                             });
  plat::jni::registerInstallReferrerNotifier();
}

std::vector<plat::jni::Call> notifierCalls(const std::string& method) {
  std::vector<plat::jni::Call> found;
  for (const auto& call : plat::jni::JavaRegistry::getInstance()->calls())
    if (call.classPath == plat::jni::kInstallReferrerNotifierClass && (method.empty() || call.method == method))
      found.push_back(call);
  return found;
}

std::vector<std::string> textArgs(const plat::jni::Call& call) {
  std::vector<std::string> texts;
  for (const auto& arg : call.args) {
    const auto* t = std::get_if<std::string>(&arg);
    texts.push_back(t ? *t : "<not a text>");
  }
  return texts;
}

AdapterRecorder::AdapterRecorder() {
  setAnalyticsAdapterObserver([this](const AnalyticsAdapterCall& call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
  });
}

AdapterRecorder::~AdapterRecorder() {
  setAnalyticsAdapterObserver(nullptr);
  FlurryHandler::destruct();
  AppsFlyerHandler::destruct();
}

std::vector<std::string> AdapterRecorder::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& call : calls_) {
    std::string line = call.adapter + " " + call.operation;
    for (const auto& arg : call.args) line += " " + arg;
    out.push_back(line);
  }
  return out;
}

std::vector<AnalyticsAdapterCall> AdapterRecorder::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

void AdapterRecorder::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

std::unique_ptr<testsupport::GameServerHarness> startServer(const std::string& scenario) {
  testsupport::GameServerOptions options;
  options.scenarioJson = scenario.empty() ? "{\"login\": \"success\"}" : scenario;
  return std::make_unique<testsupport::GameServerHarness>(options);
}

CJabber* logIn(const testsupport::GameServerHarness& server, SignIn kind) {
  talk_base::SocketAddress::clearCache();
  talk_base::SocketAddress::AddCachedHost("localhost", talk_base::SocketAddress::StringToIP("127.0.0.1"));
  auto* settings = new buzz::XmppClientSettings();
  settings->set_host(kind == SignIn::kGuest ? server.guestDomain() : server.usersDomain());
  settings->set_resource("Tivoka");
  settings->set_use_tls(false);
  settings->set_allow_plain(true);
  settings->set_server(talk_base::SocketAddress("localhost", server.plainPort(), false));
  settings->set_server_host(server.serviceHost());
  settings->set_platform("android");
  settings->set_app_version("1.0.3");
  CJabber* jabber = CJabber::init(settings);
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  switch (kind) {
    case SignIn::kGuest:
      jabber->LoginGuest(kGuestDeviceToken);
      break;
    case SignIn::kSocial:
      jabber->LoginFacebook(kSocialUser, kSocialToken);
      break;
    case SignIn::kGoogle:
      jabber->LoginGoogle(kGoogleUser, kGoogleToken);
      break;
  }
  if (!pump([jabber] { return jabber->IsLoggedIn(); })) {
    ADD_FAILURE() << "the login did not open";
    return nullptr;
  }
  return jabber;
}

void endSession() {
  CJabber::destruct();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  talk_base::SocketAddress::clearCache();
}

std::string withoutLineEnd(const std::string& text) {
  return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

std::vector<std::pair<std::string, std::string>> queryPairs(const std::string& urlOrQuery) {
  const size_t mark = urlOrQuery.find('?');
  const std::string query = mark == std::string::npos ? urlOrQuery : urlOrQuery.substr(mark + 1);
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    const std::string field = query.substr(start, end - start);
    const size_t eq = field.find('=');
    pairs.emplace_back(field.substr(0, eq),
                       eq == std::string::npos ? "" : UrlDecodeString(field.substr(eq + 1)));
    start = end + 1;
  }
  return pairs;
}

}  // namespace analyticstest
