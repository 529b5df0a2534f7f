// What the connection manager and the push listeners hand to the application
// hub. The hub lives in a higher layer: it implements this interface and
// installs it at start-up; tests install recording ones. With nothing
// installed, or once the installed hub is gone, records are dropped (and
// freed).
//
// Every method runs on the main thread. A record passed as std::unique_ptr
// belongs to the hub from the call on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/lobby/JoinMessages.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "GameLib/tasks/records/LobbyRecords.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/MessageReceivedType.h"
#include "platform/PortHold.h"

struct CPPFriendsList;
struct CPPAdminMessage;
struct VCardInfoStrt;
struct ProductInfoStruct;
struct ProductAndOfferInfoStruct;

// The hub's invitation record: the pushed invitation's fields, in order.
using CPPInviteReceived = InviteReceivedStruct;

class SessionHub {
 public:
  virtual ~SessionHub() = default;

  // The slot holds the hub weakly: a hub gone reads as none.
  static void install(SessionHub* hub) {
    PortSlot<SessionHub>::install(hub ? hub->self_.handle() : std::weak_ptr<SessionHub>());
  }
  static std::shared_ptr<SessionHub> installed(const char* caller = __builtin_FUNCTION()) {
    return PortSlot<SessionHub>::installed("SessionHub::installed", caller);
  }

  // Dialogs and the current table.
  virtual void showMessageDialog(const std::string& /*text*/) {}
  virtual void removeMessageDialog() {}
  virtual bool hasGame() const { return false; }

  // Session events.
  virtual void OnLoggedIn() {}
  virtual void OnStateChange() {}
  virtual void OnLoggedOut(int /*error*/, int /*reason*/, bool /*showLogin*/) {}
  virtual void onNetworkConnectivityChanged(bool /*reachable*/) {}
  // Read during the call only; the caller frees the wrapper.
  virtual void UpdateFriendsList(const CPPFriendsList& /*list*/) {}
  // The card stays its requester's.
  virtual void OnVcardInfoSuccess(VCardInfoStrt* /*card*/) {}
  virtual void OnPurchaseSuccess(const ProductInfoStruct& /*product*/) {}
  virtual void OnPurchaseError(const std::string& /*text*/) {}
  virtual void OnMessageReceived(const buzz::Jid& /*from*/, const std::string& /*text*/,
                                 MessageReceivedType /*kind*/, bool /*delayed*/) {}
  virtual void OnAdminMessageReceived(std::unique_ptr<CPPAdminMessage> /*message*/) {}
  // The hub keeps its own copy; the list stays the controller's.
  virtual void OnGetProductListSuccess(const ProductAndOfferInfoStruct& /*list*/) {}
  // The stored social login handed back to the social front.
  virtual void restoreSocialSession(const std::string& /*account*/, const std::string& /*token*/) {}

  // Table pushes.
  virtual void OnTableInformationReceived(std::unique_ptr<TableInfo>) {}
  virtual void onPTableInfo(std::unique_ptr<Debug_Struct>) {}
  virtual void onGameStart(std::unique_ptr<GameStartInfo>) {}
  virtual void onTableKillReceived(std::unique_ptr<std::string>) {}
  virtual void onPlayerTurnReceived(std::unique_ptr<TurnReceivedStruct>) {}
  virtual void OnPlayerUpdateMoneyReceived(std::unique_ptr<UpdateMoneyStruct>) {}
  virtual void onTurnMiss(std::unique_ptr<PileVector>) {}
  virtual void onUpdateNewPlayers(std::unique_ptr<std::vector<PlayerInfoStruct>>) {}
  virtual void onUpdatePileModel(std::unique_ptr<PileVector>) {}
  virtual void onPileInformationReceived(std::unique_ptr<PileVector>) {}
  virtual void cheatingInfoReceived(std::unique_ptr<CheaterClaimedInfo>) {}
  virtual void onHandCardsReceived(std::unique_ptr<CardInfo>) {}
  virtual void onPlayerLeft(std::unique_ptr<PlayerLeftInfo>) {}
  virtual void onRoundResultReceived(std::unique_ptr<RoundResult>) {}
  virtual void onFinalResultReceived(std::unique_ptr<ResultScreenInfo>) {}

  // Lobby pushes.
  virtual void onPopUpDetailsReceived(std::unique_ptr<PopUpMsgAndButton>) {}
  virtual void OnFriendInvitationReceived(std::unique_ptr<CPPInviteReceived>) {}
  virtual void OnGetTivokaLevelsList(std::unique_ptr<LevelsStruct>) {}
  virtual void onButtonOrderSuccess(std::unique_ptr<ButtonOrderList>) {}

 private:
  SelfHandle<SessionHub> self_{this};
};
