// Recording stand-ins for the higher layers that the device library reaches
// through its small interfaces, and helpers to play the Java side.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GameLib/services/device/AnalyticsLink.h"
#include "GameLib/services/device/AppHub.h"
#include "GameLib/services/device/SessionLink.h"
#include "platform/SystemLog.h"
#include "platform/jni/Java.h"

namespace devicetest {

// Installs itself for its lifetime.
class RecordingSession : public zorva::SessionControl {
 public:
  RecordingSession() { zorva::setSessionControl(this); }
  // Passes null whichever instance is installed, so keep one alive at a time: the end of one would
  // also take out another.
  ~RecordingSession() override { zorva::setSessionControl(nullptr); }

  std::string myJidNode() override { return node; }
  std::string loginSecret() override { return secret; }
  void SetPushToken(const std::string& token) override {
    // Tokens can arrive on a Java thread, so writing and reading the list share this lock.
    // tokens() returns a copy made under it.
    std::lock_guard<std::mutex> lock(mutex);
    pushTokens.push_back(token);
  }
  std::vector<std::string> tokens() {
    std::lock_guard<std::mutex> lock(mutex);
    return pushTokens;
  }

  std::string node;
  std::string secret;

 private:
  std::mutex mutex;
  std::vector<std::string> pushTokens;
};

class RecordingHub : public zorva::AppHub {
 public:
  // Installing can call back at once with a referral kept from before. The lists are ready for
  // that, because members are initialised before the constructor body runs.
  RecordingHub() { zorva::setAppHub(this); }
  ~RecordingHub() override { zorva::setAppHub(nullptr); }

  bool IsApplicationRunningInBackground() override { return background; }
  void leaveTable(const std::string& tableId) override {
    // There is no lock here, so calls must not overlap. `calls` and `threads` grow together: index
    // i in both belongs to the same call.
    calls.push_back("leaveTable " + tableId);
    threads.push_back(std::this_thread::get_id());
  }
  void replyInvitation(const std::string& tableId, bool accept) override {
    calls.push_back("replyInvitation " + tableId + (accept ? " accept" : " decline"));
    threads.push_back(std::this_thread::get_id());
  }
  void saveDeepLinkReferralCodeString(const std::string& code) override {
    calls.push_back("saveReferral " + code);
    threads.push_back(std::this_thread::get_id());
  }

  bool background = false;
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
};

class RecordingAnalytics : public zorva::AnalyticsFront {
 public:
  // Installing can deliver a kept notice straight away, before the constructor returns.
  RecordingAnalytics() { zorva::setAnalyticsFront(this); }
  ~RecordingAnalytics() override { zorva::setAnalyticsFront(nullptr); }
  void notifyServer(RequestType type, const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex);
    notices.emplace_back(type, text);
    threads.push_back(std::this_thread::get_id());
  }
  std::mutex mutex;
  std::vector<std::pair<RequestType, std::string>> notices;
  std::vector<std::thread::id> threads;
};

// Runs `fn` on a thread of its own, as Java calls entry points, and waits.
template <typename Fn>
void onJavaThread(Fn fn) {
  // Capturing `fn` by reference works because the join below keeps this frame alive until the
  // thread ends. An exception leaving `fn` would end the whole process.
  std::thread t([&fn] {
    JNIEnv* env = plat::jni::currentEnv();
    fn(env);
  });
  t.join();
}

inline void answerJava(const std::string& classPath, const std::string& method,
                       const std::string& signature, plat::jni::Value answer) {
  // Registering the same method again replaces its answer, which tests use to change what Java
  // says midway.
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      classPath, method, signature,
      [answer](const std::vector<plat::jni::Value>&) { return answer; });
}

// The calls the core made of one Java method, in order.
inline std::vector<plat::jni::Call> callsOf(const std::string& method) {
  std::vector<plat::jni::Call> found;
  // Compares the method name alone, so calls to same-named methods of two classes come back mixed.
  for (auto& call : plat::jni::JavaRegistry::getInstance()->calls())
    if (call.method == method) found.push_back(call);
  return found;
}

// How many recorded log lines hold `text`.
inline int linesWith(const plat::RecordingSystemLog& log, const std::string& text) {
  // Counts lines, not occurrences: a line holding the text twice adds one.
  int count = 0;
  for (const auto& line : log.lines())
    if (line.text.find(text) != std::string::npos) ++count;
  return count;
}

}  // namespace devicetest
