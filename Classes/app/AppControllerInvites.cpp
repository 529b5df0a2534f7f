// Invitations, private tables and the active table: the invitations friends
// send (pushed, or listed after sign-in), the replies, inviting friends,
// creating and starting private tables, the invite feature, and the rejoin
// of the table the server still seats the user at.
#include <memory>
#include <utility>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/StandUpMessages.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/tasks/lobby/ActiveTableMessages.h"
#include "GameLib/tasks/lobby/CouponInviteReplyMessages.h"
#include "GameLib/tasks/lobby/InviteFriendMessages.h"
#include "GameLib/tasks/lobby/JoinMessages.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";
constexpr int kMaxActiveTableTries = 2;

}  // namespace

std::string AppController::gameServiceAddress() const {
  if (!CJabber::isJabberInitialised()) return std::string();
  return CJabber::getInstance()->getGameServer().Str();
}

// ---------------------------------------------------------------- received

void AppController::OnFriendInvitationReceived(std::unique_ptr<CPPInviteReceived> invitation) {
  if (!invitation) return;
  if (!m_invitationList) m_invitationList = std::make_unique<std::vector<std::unique_ptr<CPPInviteReceived>>>();
  auto& list = *m_invitationList;

  if (invitation->destroy) {
    bool removed = false;
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i] && list[i]->tableId == invitation->tableId) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
      }
    }
    refreshRequestList(removed);
    return;
  }

  CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;
  const CFriend* sender = store ? store->GetFriendByJabberId(invitation->sender) : nullptr;
  if (!sender) {
    hub::logDebug(kTag, "invitation from someone who is no friend: ignored");
    refreshRequestList(false);
    return;
  }
  if (invitation->senderName.empty()) invitation->senderName = sender->GetFriendName();
  showTopAnimatedNotificationWithMessage("Game request from " + invitation->senderName + ".");
  invitation->time = ScreenHelpers::GetUTCTimeIntervalSince1970();
  list.push_back(std::move(invitation));
  GameSoundManager::getInstance()->playVibration();
  refreshRequestList(false);
}

void AppController::onInvitationListSuccess(const std::vector<InviteReceivedStruct>& invitations) {
  for (const InviteReceivedStruct& invitation : invitations)
    OnFriendInvitationReceived(std::make_unique<CPPInviteReceived>(invitation));
}

// ---------------------------------------------------------------- replies

void AppController::replyInvitation(const std::string& tableId, bool accept) {
  size_t index = m_invitationList ? m_invitationList->size() : 0;
  if (m_invitationList) {
    for (size_t i = 0; i < m_invitationList->size(); ++i) {
      const auto& entry = (*m_invitationList)[i];
      if (entry && entry->tableId == tableId) {
        index = i;
        break;
      }
    }
  }
  replyInvitation(index, accept);
}

void AppController::replyInvitation(size_t index, bool accept) {
  if (!m_invitationList || index >= m_invitationList->size() || !(*m_invitationList)[index]) return;
  const std::string tableId = (*m_invitationList)[index]->tableId;

  if (accept && m_game) {
    leaveTable(m_tableId);
    hideGameTableWithEventTypeAndPerformEventWithData(0, "");
  }
  startRequest([tableId, accept] {
    auto* task = new ReplyInviteToPrivateTableTask();
    task->callback = [](bool ok, std::unique_ptr<std::string>) {
      AppController* hub = AppController::getInstance();
      // The private table's state follows as a push.
      if (ok && hub) hub->setSuccessFlag(true);
    };
    task->ReplyInvite(tableId, accept);
    task->Start();
  });
  deleteGameRequestAtIndex(index);
}

void AppController::deleteGameRequestAtIndex(size_t index) {
  if (m_invitationList && index < m_invitationList->size())
    m_invitationList->erase(m_invitationList->begin() + static_cast<std::ptrdiff_t>(index));
  if (MainScene* lobby = hub::mainLayerAs<MainScene>()) {
    lobby->refreshRequestLayer();
  } else if (GameScene* table = hub::mainLayerAs<GameScene>(); table && m_game) {
    if (GamePlayLayer* layer = table->getGamePlayLayer())
      layer->showRequestButton(m_invitationList ? static_cast<int>(m_invitationList->size()) : 0, false);
  }
}

void AppController::refreshRequestList(bool flag) {
  if (MainScene* lobby = hub::mainLayerAs<MainScene>()) {
    lobby->refreshRequestLayer();
    return;
  }
  GameScene* table = hub::mainLayerAs<GameScene>();
  if (!m_game || !table || !m_invitationList) return;
  if (GamePlayLayer* layer = table->getGamePlayLayer())
    layer->showRequestButton(static_cast<int>(m_invitationList->size()), flag);
}

bool AppController::isMe(const std::string& id) {
  if (!m_mineInfo) return false;
  return id == m_mineInfo->GetFriendId() || id == m_mineInfo->GetJid().BareJid().Str();
}

// ---------------------------------------------------------------- sent

void AppController::InviteFriend(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids) {
  std::vector<std::string> addresses = jids ? *jids : std::vector<std::string>();
  startRequest([tableId, addresses] {
    std::vector<buzz::Jid> friends;
    for (const std::string& address : addresses) friends.emplace_back(address);
    auto* task = new InviteFriendsToPrivateTableTask();
    task->callback = [](bool, std::unique_ptr<GameRequestSuccessStruct>) {};
    task->inviteFriend(tableId, friends);
    task->Start();
  });
}

void AppController::createPrivateTable(const std::string& level) {
  const std::string service = gameServiceAddress();
  startRequest([service, level] {
    auto* task = new CreatePrivateTableTask();
    task->callback = [](bool ok, std::unique_ptr<JoinGame> record) {
      if (AppController* hub = AppController::getInstance()) hub->onJoinAnswer(ok, std::move(record), true);
    };
    task->SendGetPlayerInfo(service, level);
    task->Start();
  });
}

void AppController::createPrivateTable() {
  const std::string tableId = m_tableId;
  startRequest([tableId] {
    auto* task = new StartPrivateTable();
    task->callback = [](bool, std::unique_ptr<buzz::NoAnswer>) {};
    task->startPrivateTable(tableId, 0);
    task->Start();
  });
}

void AppController::askForInviteInfo() {
  const std::string service = gameServiceAddress();
  startRequest([service] {
    auto* task = new InviteInfoTask();
    task->callback = [](bool ok, std::unique_ptr<InviteInfo> record) {
      AppController* hub = AppController::getInstance();
      if (!hub) return;
      if (ok && record) {
        hub->m_inviteInfo = std::move(record);
        hub->showInviteFeatureLayer();
      } else {
        hub::showErrorNotice("Wait for invite info");
      }
    };
    task->getInviteInfoTask(service);
    task->Start();
  });
}

// ---------------------------------------------------------------- active table

void AppController::onActiveTableAnswer(bool ok, const talk_common::ActiveGameCheckStruct* record) {
  if (ok && record) {
    OnAskForActiveTableSuccess(record->table.Str());
    return;
  }
  m_tableStateAsked = false;
  removeMessageDialog();
}

void AppController::OnAskForActiveTableSuccess(const std::string& tableAddress) {
  if (!tableAddress.empty() && m_activeTableJoinAttempts < kMaxActiveTableTries) {
    ++m_activeTableJoinAttempts;
    const bool asked = startRequest([tableAddress] {
      auto* task = new talk_common::JoinActiveGameTask();
      task->callback = [tableAddress](bool ok, std::unique_ptr<talk_common::JoinActiveGameStruct> record) {
        AppController* hub = AppController::getInstance();
        if (!hub) return;
        if (ok) {
          hub->m_activeTableJoinAttempts = 0;
          hub->setSuccessFlag(true);
          hub->processDeepLinkURL(true);
        } else {
          hub->OnJoinActiveTableError(tableAddress, record ? record->error : std::string());
        }
      };
      task->JoinActiveTable(buzz::Jid(tableAddress), protocol::RejoinPolicy::kChoice);
      task->Start();
    });
    if (!asked) {
      // The session went: no answer is awaited, and the next sign-in checks
      // for the table again.
      --m_activeTableJoinAttempts;
      m_tableStateAsked = false;
    }
    return;
  }
  m_tableStateAsked = false;
  removeMessageDialog();
  if (hub::mainLayerAs<GameScene>()) {
    listenOnce(kShowGameSceneEvent, [] {
      AppController* hub = AppController::getInstance();
      if (!hub) return;
      hub->clearAllMembers();
      hub->processDeepLinkURL(false);
    });
    StartGameScene();
  } else {
    processDeepLinkURL(false);
  }
}

void AppController::OnJoinActiveTableError(const std::string& tableAddress, const std::string& errorText) {
  hub::logDebug(kTag, "rejoin of %s refused", tableAddress.c_str());
  m_tableStateAsked = false;
  removeMessageDialog();
  retire(std::move(m_game));
  if (hub::mainLayerAs<MainScene>()) {
    processDeepLinkURL(false);
    return;
  }
  listenOnce(kShowGameSceneEvent, [errorText] {
    AppController* hub = AppController::getInstance();
    if (!hub) return;
    if (hub->m_gameViewController) {
      hub->m_gameViewController->setGameScene(nullptr);
      hub->retire(std::move(hub->m_gameViewController));
    }
    hub::showNotice(kProductTitle, errorText);
    hub->processDeepLinkURL(false);
  });
  StartGameScene();
}
