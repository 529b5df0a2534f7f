// The connection manager's bench: a hub that records what reaches it (on the
// main thread, which is the test's) and tears the session down after a close
// as the application does; the device's Java side with fixed answers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/SessionHub.h"
#include "GameLib/tasks/TaskManager.h"

namespace testsupport {
class GameServerHarness;
}

namespace taskstest {

constexpr const char* kDeviceId = "a1b2c3d4e5f60789";
constexpr const char* kAppVersion = "1.0.3";

// Answers the device bridge's questions; `networkUp` is read when the bridge
// is created.
void installDeviceJava(bool networkUp = true);

class RecordingHub : public SessionHub {
 public:
  RecordingHub() { SessionHub::install(this); }
  ~RecordingHub() override { SessionHub::install(nullptr); }

  bool has(const std::string& line) const;
  int count(const std::string& line) const;

  void showMessageDialog(const std::string& text) override { add("dialog " + text); }
  void removeMessageDialog() override { add("remove-dialog"); }
  void OnLoggedIn() override;
  void OnStateChange() override { add("state"); }
  void OnLoggedOut(int error, int reason, bool showLogin) override;
  void onNetworkConnectivityChanged(bool reachable) override {
    add(std::string("network ") + (reachable ? "up" : "down"));
  }
  void UpdateFriendsList(const CPPFriendsList& list) override;
  void OnVcardInfoSuccess(VCardInfoStrt*) override { add("vcard"); }
  void OnPurchaseError(const std::string& text) override { add("purchase-error " + text); }
  void OnMessageReceived(const buzz::Jid& from, const std::string& text, MessageReceivedType,
                         bool) override {
    add("message " + from.Str() + " " + text);
  }
  void restoreSocialSession(const std::string& account, const std::string&) override {
    add("restore " + account);
  }

  // Every table push is recorded by its handler's name.
  void OnTableInformationReceived(std::unique_ptr<TableInfo>) override { add("push tableinfo"); }
  void onPTableInfo(std::unique_ptr<Debug_Struct>) override { add("push bot_debug"); }
  void onGameStart(std::unique_ptr<GameStartInfo>) override { add("push startgame"); }
  void onTableKillReceived(std::unique_ptr<std::string>) override { add("push tableupdate"); }
  void onPlayerTurnReceived(std::unique_ptr<TurnReceivedStruct>) override { add("push playerturn"); }
  void OnPlayerUpdateMoneyReceived(std::unique_ptr<UpdateMoneyStruct>) override {
    add("push updatemoney");
  }
  void onTurnMiss(std::unique_ptr<PileVector>) override { add("push turnmissedlistener"); }
  void onUpdateNewPlayers(std::unique_ptr<std::vector<PlayerInfoStruct>>) override {
    add("push seatupdate");
  }
  void onUpdatePileModel(std::unique_ptr<PileVector>) override { add("push updatemodelhandcard"); }
  void onPileInformationReceived(std::unique_ptr<PileVector>) override { add("push pileinfo"); }
  void cheatingInfoReceived(std::unique_ptr<CheaterClaimedInfo>) override {
    add("push broadcastclaimcheater");
  }
  void onHandCardsReceived(std::unique_ptr<CardInfo>) override { add("push handcards"); }
  void onPlayerLeft(std::unique_ptr<PlayerLeftInfo>) override { add("push playerleft"); }
  void onRoundResultReceived(std::unique_ptr<RoundResult>) override { add("push winnerinfo"); }
  void onFinalResultReceived(std::unique_ptr<ResultScreenInfo>) override { add("push result"); }
  void onPopUpDetailsReceived(std::unique_ptr<PopUpMsgAndButton>) override { add("push displaymsg"); }
  void OnFriendInvitationReceived(std::unique_ptr<CPPInviteReceived>) override {
    add("push invitation");
  }
  void OnGetTivokaLevelsList(std::unique_ptr<LevelsStruct>) override { add("push privatelevels"); }
  void onButtonOrderSuccess(std::unique_ptr<ButtonOrderList>) override { add("push buttonorder"); }
  void OnAdminMessageReceived(std::unique_ptr<CPPAdminMessage> message) override;
  bool hasGame() const override { return gameOpen; }

  std::vector<std::string> lines;
  int loggedIn = 0;
  int loggedOut = 0;
  // Runs on the logged-in signal (the application's five requests go here).
  std::function<void()> afterLogin;
  // After a close that does not ask for the login screen, log in again
  // through the manager, as the application does.
  bool loginAgain = false;
  bool gameOpen = false;

 private:
  void add(const std::string& line) { lines.push_back(line); }
};

// Runs main-thread closures until the condition holds, or a generous limit of
// real time passes (the sockets and the XMPP thread are real).
bool pumpUntil(const std::function<bool()>& condition, int limitMs = 20000);

// Ends the manager and the controller and forgets the run's settings, the
// device and the host cache, as a test leaves them.
void endSession();

// Points this run's server settings (hosts, ports, trusted root) at the
// loopback game server, as the host does for a run against it.
void pointSettingsAt(const testsupport::GameServerHarness& server);

// A loopback port on which nothing listens.
int closedLoopbackPort();

}  // namespace taskstest
