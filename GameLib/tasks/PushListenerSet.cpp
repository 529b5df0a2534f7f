// The game's push listeners, created and started at every login on the
// session's XMPP client. Each callback reaches the hub when it runs (on the
// main thread), so it holds nothing that may be gone by then.
#include <memory>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/tasks/CheatMessages.h"
#include "GameLib/tasks/FinalResultMessages.h"
#include "GameLib/tasks/HandMessages.h"
#include "GameLib/tasks/LeaveMessages.h"
#include "GameLib/tasks/PileMessages.h"
#include "GameLib/tasks/RoundResultMessages.h"
#include "GameLib/tasks/SessionHub.h"
#include "GameLib/tasks/TableInfoMessages.h"
#include "GameLib/tasks/TableKillMessages.h"
#include "GameLib/tasks/TableUpdateMessages.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/TurnMessages.h"
#include "GameLib/tasks/lobby/JoinMessages.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "GameLib/xmpp/XmppClient.h"
#include "GameLib/xmpp/session/CJabber.h"

namespace {

// Creates the listener on the session's client, gives it its callback and
// starts it before the next one is made. The client owns it from then on.
template <typename Listener, typename Record>
void startListener(void (SessionHub::*handler)(std::unique_ptr<Record>)) {
  auto* listener = new Listener(CJabber::getXmppClient());
  listener->callback = [handler](std::unique_ptr<Record> record) {
    if (std::shared_ptr<SessionHub> hub = SessionHub::installed()) ((*hub).*handler)(std::move(record));
  };
  listener->Start();
}

template <typename Listener, typename Callback>
void startListenerWith(Callback callback) {
  auto* listener = new Listener(CJabber::getXmppClient());
  listener->callback = std::move(callback);
  listener->Start();
}

}  // namespace

void TaskManager::OnInitListener() {
  if (!CJabber::getXmppClient()) return;
  startListener<MCG_Tasks::TableInformationListenerTask>(&SessionHub::OnTableInformationReceived);
  // Read for testing only: the hands go to nobody.
  startListenerWith<TestingCardInfoTask>([](std::unique_ptr<TestingCardMap>) {});
  startListener<ProbabilityTableTask>(&SessionHub::onPTableInfo);
  startListener<GameStartListenerTask>(&SessionHub::onGameStart);
  startListener<TableKill>(&SessionHub::onTableKillReceived);
  // A server pop-up only means something at a table; elsewhere it is dropped.
  startListenerWith<DisplayMessagesListenerTask>([](std::unique_ptr<PopUpMsgAndButton> record) {
    std::shared_ptr<SessionHub> hub = SessionHub::installed();
    if (hub && hub->hasGame()) hub->onPopUpDetailsReceived(std::move(record));
  });
  startListener<FriendInvitationListenerTask>(&SessionHub::OnFriendInvitationReceived);
  startListener<PlayerTurnListenerTask>(&SessionHub::onPlayerTurnReceived);
  startListener<UpdateMoneyListenerTask>(&SessionHub::OnPlayerUpdateMoneyReceived);
  startListener<TurnMissedListenerTask>(&SessionHub::onTurnMiss);
  startListener<SeatUpdate>(&SessionHub::onUpdateNewPlayers);
  startListener<UpdatePile>(&SessionHub::onUpdatePileModel);
  startListener<PileInfoTask>(&SessionHub::onPileInformationReceived);
  startListener<BroadcastClaimCheaterInfoTask>(&SessionHub::cheatingInfoReceived);
  startListener<GetLevelsTask>(&SessionHub::OnGetTivokaLevelsList);
  startListenerWith<CardInfoTask>([](std::unique_ptr<CardInfo> record) {
    std::shared_ptr<SessionHub> hub = SessionHub::installed();
    if (!hub) return;
    hub->removeMessageDialog();
    hub->onHandCardsReceived(std::move(record));
  });
  startListenerWith<PlayerLeft>([](std::unique_ptr<PlayerLeftInfo> record) {
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, "TASKMANGER", std::string("PLAYER LEFT"));
    if (std::shared_ptr<SessionHub> hub = SessionHub::installed()) hub->onPlayerLeft(std::move(record));
  });
  startListener<EveryRoundResultListenerTask>(&SessionHub::onRoundResultReceived);
  startListener<ResultListenerTask>(&SessionHub::onFinalResultReceived);
  startListener<ButtonOrderListenerTask>(&SessionHub::onButtonOrderSuccess);
}
