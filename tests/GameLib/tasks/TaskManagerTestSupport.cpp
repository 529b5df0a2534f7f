/*
 * Gives connection manager tests their surroundings: scripted Java answers, a hub that turns
 * callbacks into text lines, a pump for main-thread work, and set-up and clean-up of process-wide
 * state. A test registers the Java answers and points the settings at a server before it logs in,
 * then pumps until the hub's lines or counters show the awaited event. Hub callbacks can drive the
 * session further, since a login may run a test's closure and a logout may start the next login.
 * Settings, Java methods and singletons outlive a single test, so endSession has to run before the
 * next one.
 */
#include "tests/GameLib/tasks/TaskManagerTestSupport.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/tasks/ServerSettings.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionRecords.h"
#include "platform/Scheduler.h"
#include "platform/jni/Java.h"
#include "tests/support/GameServerHarness.h"

namespace taskstest {

// The answers are captured by value, so they stay fixed until the methods are registered again or
// endSession unregisters them.
void installDeviceJava(bool networkUp) {
  auto* java = plat::jni::JavaRegistry::getInstance();
  auto text = [java](const char* method, std::string value) {
    java->registerStaticMethod("com/zorva/DeviceHelper/Helper", method, "()Ljava/lang/String;",
                               [value](const std::vector<plat::jni::Value>&) {
                                 return plat::jni::Value(value);
                               });
  };
  text("getAndroidId", kDeviceId);
  text("getAppVersionName", kAppVersion);
  text("getApplicationName", "Tivoka");
  java->registerStaticMethod("com/zorva/DeviceHelper/Helper", "isNetworkAvailable", "()Z",
                             [networkUp](const std::vector<plat::jni::Value>&) {
                               return plat::jni::Value(networkUp);
                             });
}

bool RecordingHub::has(const std::string& line) const {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int RecordingHub::count(const std::string& line) const {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

void RecordingHub::OnLoggedIn() {
  ++loggedIn;
  add("logged-in");
  // Runs last, so the closure already sees the raised counter and the "logged-in" line.
  if (afterLogin) afterLogin();
}

// Error 3 with reason 0 and showLogin true is recorded as "logged-out 3 0 login"; with showLogin
// false the last word is "again".
void RecordingHub::OnLoggedOut(int error, int reason, bool showLogin) {
  ++loggedOut;
  add("logged-out " + std::to_string(error) + " " + std::to_string(reason) + " " +
      (showLogin ? "login" : "again"));
  // The old session is cleared before the new login below, which would otherwise have its own
  // session cleared.
  if (CJabber::isJabberInitialised()) CJabber::getInstance()->Clear(false);
  if (loginAgain && !showLogin) TaskManager::getInstance()->DoLoginMainApp();
}

// A null friends pointer is recorded as 0, the same as an empty list.
void RecordingHub::UpdateFriendsList(const CPPFriendsList& list) {
  add(std::string("friends ") + std::to_string(list.friends ? list.friends->size() : 0) +
      (list.moreToCome ? " more" : " end"));
}

void RecordingHub::OnAdminMessageReceived(std::unique_ptr<CPPAdminMessage> message) {
  // The message must carry a loyalty bonus. With today 2 and days 1:10 and 2:20 the line ends in
  // "today 2 days 1:10 2:20".
  std::string line = "admin " + message->type + " " + message->heading + " today " +
                     std::to_string(message->loyaltyBonus->today) + " days";
  for (const auto& day : message->loyaltyBonus->days)
    line += " " + std::to_string(day->day) + ":" + std::to_string(day->amount);
  add(line);
}

bool pumpUntil(const std::function<bool()>& condition, int limitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (true) {
    // Pumping comes before the check, and the check before the deadline, so closures run at least
    // once and a condition met by the last pump still counts.
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void endSession() {
  // Manager and controller go first, so the pump below runs what they left queued while the device
  // helper and its Java methods still exist.
  TaskManager::destroyInstance();
  CJabber::destruct();
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  ServerSettings::ClearRunOverrides();
  zorva::DeviceHelper::destroyInstance();
  plat::jni::JavaRegistry::getInstance()->unregisterAll();
  talk_base::SocketAddress::clearCache();
  talk_base::SSLAdapter::SetExtraTrustedRootFile("");
}

void pointSettingsAt(const testsupport::GameServerHarness& server) {
  ServerSettings::OverrideForRun(kTlsServerHostKey, server.host());
  ServerSettings::OverrideForRun(kTlsServerPortKey, std::to_string(server.tlsPort()));
  ServerSettings::OverrideForRun(kPlainServerHostKey, server.host());
  ServerSettings::OverrideForRun(kPlainServerPortKey, std::to_string(server.plainPort()));
  ServerSettings::OverrideForRun(kExtraTrustedRootKey, server.caFile());
}

int closedLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port, which getsockname then reads back. The socket never
  // listens, so a connection to that port is refused.
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

}  // namespace taskstest
