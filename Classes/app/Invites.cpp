// Invitations, private tables and the active table.
#include "Classes/app/Invites.h"

#include <memory>
#include <utility>
#include <vector>

#include "Classes/app/HubInternal.h"
#include "Classes/app/HubNames.h"
#include "Classes/app/MainApp.h"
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
#include "platform/MainThread.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";
// Rejoins that may be sent without a success between them. With 2, refusals leave the count at 1
// and then 2, and the next call to rejoin() gives up instead of sending.
constexpr int kMaxActiveTableTries = 2;

}  // namespace

Invites::Invites(Host& host) : host_(host) {}
Invites::~Invites() = default;

// ---------------------------------------------------------------- received

void Invites::take(std::unique_ptr<CPPInviteReceived> invitation) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!invitation) return;
  if (!m_invitationList) m_invitationList = std::make_unique<List>();
  auto& entries = *m_invitationList;

  if (invitation->destroy) {
    bool removed = false;
    // Walks from the back so that an erase never shifts an entry still to be visited. For tables
    // A, B, A and a withdrawal of A, indexes 2 and 0 go and B stays.
    for (size_t i = entries.size(); i-- > 0;) {
      if (entries[i] && entries[i]->tableId == invitation->tableId) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
      }
    }
    // The flag is true only if something was removed. It reaches only the table's request button;
    // the lobby is refreshed the same way for either value.
    refreshScreens(removed);
    return;
  }

  CFriendStore* store = g_mainApp ? g_mainApp->GetFriendStore() : nullptr;
  // Without a main app or a friend store no sender can be found, so the invitation is dropped like
  // a stranger's.
  const CFriend* sender = store ? store->GetFriendByJabberId(invitation->sender) : nullptr;
  if (!sender) {
    hub::logDebug(kTag, "invitation from someone who is no friend: ignored");
    refreshScreens(false);
    return;
  }
  // The name must be filled in before the notice below uses it. The move into the list then leaves
  // the pointer null, so nothing after it may read the invitation.
  if (invitation->senderName.empty()) invitation->senderName = sender->GetFriendName();
  host_.showTopAnimatedNotificationWithMessage("Game request from " + invitation->senderName + ".");
  invitation->time = ScreenHelpers::GetUTCTimeIntervalSince1970();
  entries.push_back(std::move(invitation));
  GameSoundManager::getInstance()->playVibration();
  refreshScreens(false);
}

// Each record is copied and goes through take(), so a listed invitation gets the same friend
// check, notice and vibration as a pushed one, and a withdrawal in the list works too.
void Invites::takeList(const std::vector<InviteReceivedStruct>& invitations) {
  TIVOKA_MAIN_THREAD_ONLY();
  for (const InviteReceivedStruct& invitation : invitations)
    take(std::make_unique<CPPInviteReceived>(invitation));
}

// ---------------------------------------------------------------- replies

size_t Invites::indexOf(const std::string& tableId) const {
  TIVOKA_MAIN_THREAD_ONLY();
  // Without a list its size counts as 0, so this also means not found. reply() and remove() check
  // for the list before they use an index.
  if (!m_invitationList) return 0;
  for (size_t i = 0; i < m_invitationList->size(); ++i) {
    const auto& entry = (*m_invitationList)[i];
    if (entry && entry->tableId == tableId) return i;
  }
  return m_invitationList->size();
}

void Invites::reply(size_t index, bool accept) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (!m_invitationList || index >= m_invitationList->size() || !(*m_invitationList)[index]) return;
  // Copied out because remove() below destroys the entry, while the request still needs the id.
  const std::string tableId = (*m_invitationList)[index]->tableId;

  // Accepting at an open game leaves that table and hides it before the reply is sent. Declining
  // leaves the current game alone.
  if (accept && host_.getGame()) {
    host_.leaveTable(host_.getTableId());
    host_.hideGameTableWithEventTypeAndPerformEventWithData(0, "");
  }
  host_.startRequest([self = handle(), tableId, accept] {
    auto* task = new ReplyInviteToPrivateTableTask();
    task->callback = [self](bool ok, std::unique_ptr<std::string>) {
      std::shared_ptr<Invites> live = self.lock();
      // The private table's state follows as a push.
      if (ok && live) live->host_.setSuccessFlag(true);
    };
    task->ReplyInvite(tableId, accept);
    task->Start();
  });
  // The entry goes at once, without waiting for the server's answer, so it can't be answered a
  // second time.
  remove(index);
}

void Invites::remove(size_t index) {
  TIVOKA_MAIN_THREAD_ONLY();
  // An index out of range erases nothing, but the screens are still refreshed. Unlike
  // refreshScreens(), a missing list here sets the table's button to 0.
  if (m_invitationList && index < m_invitationList->size())
    m_invitationList->erase(m_invitationList->begin() + static_cast<std::ptrdiff_t>(index));
  if (MainScene* lobby = screens::shown<MainScene>()) {
    lobby->refreshRequestLayer();
  } else if (GameScene* table = screens::shown<GameScene>(); table && host_.getGame()) {
    if (GamePlayLayer* layer = table->getGamePlayLayer())
      layer->showRequestButton(m_invitationList ? static_cast<int>(m_invitationList->size()) : 0, false);
  }
}

void Invites::refreshScreens(bool flag) const {
  TIVOKA_MAIN_THREAD_ONLY();
  if (MainScene* lobby = screens::shown<MainScene>()) {
    lobby->refreshRequestLayer();
    return;
  }
  GameScene* table = screens::shown<GameScene>();
  // Without a list the table's button keeps what it last showed; an empty list sets it to 0.
  if (!host_.getGame() || !table || !m_invitationList) return;
  if (GamePlayLayer* layer = table->getGamePlayLayer())
    layer->showRequestButton(static_cast<int>(m_invitationList->size()), flag);
}

bool Invites::isMe(const std::string& id) const {
  TIVOKA_MAIN_THREAD_ONLY();
  const CFriend* mine = host_.getMineInfo();
  if (!mine) return false;
  // Matches the friend id or the bare address, which has no resource part: an id of the form
  // user@host/resource does not match the second test.
  return id == mine->GetFriendId() || id == mine->GetJid().BareJid().Str();
}

// ---------------------------------------------------------------- sent

void Invites::invite(const std::string& tableId, std::unique_ptr<std::vector<std::string>> jids) {
  TIVOKA_MAIN_THREAD_ONLY();
  // A null list counts as no addresses; the request still goes out, with no friends in it. The
  // copy lets the request outlive the caller's list.
  std::vector<std::string> addresses = jids ? *jids : std::vector<std::string>();
  host_.startRequest([tableId, addresses] {
    std::vector<buzz::Jid> friends;
    for (const std::string& address : addresses) friends.emplace_back(address);
    auto* task = new InviteFriendsToPrivateTableTask();
    task->callback = [](bool, std::unique_ptr<GameRequestSuccessStruct>) {};
    task->inviteFriend(tableId, friends);
    task->Start();
  });
}

void Invites::createPrivateTable(const std::string& level) {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::string service = host_.gameServiceAddress();
  host_.startRequest([self = handle(), service, level] {
    auto* task = new CreatePrivateTableTask();
    task->callback = [self](bool ok, std::unique_ptr<JoinGame> record) {
      // The final true tells the hub that this answer belongs to a creation. Failures are passed
      // on as well, so the hub decides what to show.
      if (std::shared_ptr<Invites> live = self.lock()) live->host_.onJoinAnswer(ok, std::move(record), true);
    };
    task->SendGetPlayerInfo(service, level);
    task->Start();
  });
}

void Invites::startPrivateTable() {
  TIVOKA_MAIN_THREAD_ONLY();
  // Read before the request is made, so the request keeps this table's id even if the hub's
  // changes.
  const std::string tableId = host_.getTableId();
  host_.startRequest([tableId] {
    auto* task = new StartPrivateTable();
    task->callback = [](bool, std::unique_ptr<buzz::NoAnswer>) {};
    task->startPrivateTable(tableId, 0);
    task->Start();
  });
}

void Invites::askForInviteInfo() {
  TIVOKA_MAIN_THREAD_ONLY();
  const std::string service = host_.gameServiceAddress();
  host_.startRequest([self = handle(), service] {
    auto* task = new InviteInfoTask();
    task->callback = [self](bool ok, std::unique_ptr<InviteInfo> record) {
      std::shared_ptr<Invites> live = self.lock();
      if (!live) return;
      if (ok && record) {
        // Stored before the layer is asked for, so the new record is in place when it opens. A
        // failed answer leaves an earlier record untouched and only shows the notice.
        live->m_inviteInfo = std::move(record);
        live->host_.showInviteFeatureLayer();
      } else {
        hub::showErrorNotice("Wait for invite info");
      }
    };
    task->getInviteInfoTask(service);
    task->Start();
  });
}

// ---------------------------------------------------------------- active table

void Invites::activeTableAnswered(bool ok, const talk_common::ActiveGameCheckStruct* record) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (ok && record) {
    // A good answer with an empty address goes the same way: rejoin() sends nothing for it and
    // takes its give-up path.
    rejoin(record->table.Str());
    return;
  }
  host_.forgetTableStateAsked();
  host_.removeMessageDialog();
}

void Invites::rejoin(const std::string& tableAddress) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Only a real address waits here. An empty one passes on to the give-up path even while a rejoin
  // is on its way.
  if (!tableAddress.empty() && rejoinOnItsWay) {
    hub::logDebug(kTag, "a rejoin is on its way: its table state follows");
    return;
  }
  if (!tableAddress.empty() && m_activeTableJoinAttempts < kMaxActiveTableTries) {
    // Count and flag are set before the request starts, so that what an answer does to them is not
    // overwritten here.
    ++m_activeTableJoinAttempts;
    rejoinOnItsWay = true;
    const bool asked = host_.startRequest([self = handle(), tableAddress] {
      auto* task = new talk_common::JoinActiveGameTask();
      task->callback = [self, tableAddress](bool ok, std::unique_ptr<talk_common::JoinActiveGameStruct> record) {
        std::shared_ptr<Invites> live = self.lock();
        if (!live) return;
        if (ok) {
          // Done once its table state comes; meanwhile one on its way.
          live->m_activeTableJoinAttempts = 0;
          live->host_.setSuccessFlag(true);
          live->host_.processDeepLinkURL(true);
        } else {
          // Cleared first so that a later rejoin can be sent. The count is kept, which is how
          // refusals add up to the limit. After a success the flag stays set instead, until
          // rejoinAnswered() or resetRejoinAttempts() clears it.
          live->rejoinOnItsWay = false;
          live->rejoinRefused(tableAddress, record ? record->error : std::string());
        }
      };
      task->JoinActiveTable(buzz::Jid(tableAddress), protocol::RejoinPolicy::kChoice);
      task->Start();
    });
    if (!asked) {
      // The session went: no answer is awaited, and the next sign-in checks
      // for the table again.
      --m_activeTableJoinAttempts;
      rejoinOnItsWay = false;
      host_.forgetTableStateAsked();
    }
    return;
  }
  // Giving up: no address, or the tries are used up. The dialog goes, and a pending link may run
  // as away from a table.
  host_.forgetTableStateAsked();
  host_.removeMessageDialog();
  if (screens::shown<GameScene>()) {
    // Registered before StartGameScene() so that the event can't be missed. The members are
    // cleared only once it fires, not while the table screen is still being replaced.
    host_.listenOnce(hubnames::kShowGameSceneEvent, [self = handle()] {
      std::shared_ptr<Invites> live = self.lock();
      if (!live) return;
      live->host_.clearAllMembers();
      live->host_.processDeepLinkURL(false);
    });
    host_.StartGameScene();
  } else {
    host_.processDeepLinkURL(false);
  }
}

void Invites::rejoinRefused(const std::string& tableAddress, const std::string& errorText) {
  TIVOKA_MAIN_THREAD_ONLY();
  hub::logDebug(kTag, "rejoin of %s refused", tableAddress.c_str());
  host_.forgetTableStateAsked();
  host_.removeMessageDialog();
  // The game goes whichever screen is shown. In the lobby that is enough, and errorText is not
  // displayed there.
  host_.dropGame();
  if (screens::shown<MainScene>()) {
    host_.processDeepLinkURL(false);
    return;
  }
  host_.listenOnce(hubnames::kShowGameSceneEvent, [self = handle(), errorText] {
    std::shared_ptr<Invites> live = self.lock();
    if (!live) return;
    live->host_.dropGameView();
    // Shown after the hand-over so that the notice lands on the new screen. The text is empty when
    // the refusal came without a record.
    hub::showNotice(hubnames::kProductTitle, errorText);
    live->host_.processDeepLinkURL(false);
  });
  host_.StartGameScene();
}
