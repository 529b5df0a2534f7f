// The analytics tests' bench: the device's Java side with fixed facts, a
// recorder of the provider adapters' calls, the Java notifier's calls, and a
// session controller logged in to the loopback game server with a chosen
// sign-in kind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameLib/services/analytics/AnalyticsAdapters.h"
#include "platform/jni/Java.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

class CJabber;

namespace analyticstest {

// The device facts the Java side gives.
struct DeviceFacts {
  std::string deviceId = "dev-0001";
  std::string androidId = "and id+/\xc3\xa9";  // needs encoding, signed raw
  std::string appName = "Tivoka";
  std::string appVersion = "1.0.3";
  std::string model = "Pixel 9";
  std::string oem = "Acme";
  std::string osVersion = "14";
  std::string networkType = "wifi";
  std::string operatorName = "Op & Co";
  std::string advertisingId = "adv-42";
  std::string currencyCode = "EUR";
  std::string permissions = "CAMERA,LOCATION";
  std::string installer = "com.android.vending";
  bool networkUp = true;
};
void installDeviceJava(const DeviceFacts& facts = DeviceFacts());

// Every static Java call to the install-referrer notifier, in order.
std::vector<plat::jni::Call> notifierCalls(const std::string& method = "");
std::vector<std::string> textArgs(const plat::jni::Call& call);

// Records what the provider adapters were asked, as "ADAPTER operation
// arg1 arg2"; the parameter maps of the last calls are kept too.
class AdapterRecorder {
 public:
  AdapterRecorder();
  ~AdapterRecorder();
  std::vector<std::string> lines() const;
  std::vector<AnalyticsAdapterCall> calls() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<AnalyticsAdapterCall> calls_;
};

enum class SignIn { kGuest, kSocial, kGoogle };
constexpr const char* kSocialUser = "fb_1001";
constexpr const char* kSocialToken = "social-token-1";
constexpr const char* kGoogleUser = "g-user@example.test";
constexpr const char* kGoogleToken = "google-token-1";
constexpr const char* kGuestDeviceToken = "guest-device-1";

// The loopback game server, accepting any login, over plain TCP.
std::unique_ptr<testsupport::GameServerHarness> startServer(const std::string& scenario = "");
// A controller logged in with the kind; null (and a test failure) when the
// login did not open. destruct() ends it.
CJabber* logIn(const testsupport::GameServerHarness& server, SignIn kind);
void endSession();

// A log line's text without the line end the logger adds.
std::string withoutLineEnd(const std::string& text);

// The query of an address (or a query text) as ordered key/value pairs,
// values decoded.
std::vector<std::pair<std::string, std::string>> queryPairs(const std::string& urlOrQuery);

}  // namespace analyticstest
