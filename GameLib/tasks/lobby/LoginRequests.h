// The five requests that follow every login, in the order the lobby needs
// their answers: predefined chat messages, game configuration, leaderboard,
// pending invitations and, last, the active-table check; and the rejoin that
// a found table leads to.
#pragma once

#include <functional>
#include <string>

#include "GameLib/tasks/RequestClosure.h"
#include "GameLib/tasks/lobby/ActiveTableMessages.h"
#include "GameLib/tasks/lobby/ChatMessages.h"
#include "GameLib/tasks/lobby/JoinMessages.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "GameLib/xmpp/Jid.h"

namespace protocol {

struct LoginRequestCallbacks {
  talk_common::GetPdmsTask::Callback pdms;
  GameStuffTask::Callback gameStuff;
  talk_common::GetLeaderBoardTask::Callback leaderBoard;
  GetInvitationListTask::Callback invitations;
  talk_common::CheckActiveGameTask::Callback activeTable;
};

// One closure per request, queued in order, each addressed to the game
// service.
void queueLoginRequests(const TaskQueue& queue, const buzz::Jid& gameService,
                        const LoginRequestCallbacks& callbacks,
                        TaskParentSource parent = buzz::SessionTaskParent);

// The active-table check alone, addressed to the game service (also asked
// again when the open table's state is to be pushed anew).
void queueActiveTableCheck(const TaskQueue& queue, const buzz::Jid& gameService,
                           talk_common::CheckActiveGameTask::Callback callback,
                           TaskParentSource parent = buzz::SessionTaskParent);

// Queues a join with the choice "yes" to the table when the policy allows
// one more rejoin; false when nothing was queued.
bool queueRejoin(const TaskQueue& queue, const std::string& tableText, RejoinPolicy& policy,
                 talk_common::JoinActiveGameTask::Callback callback,
                 TaskParentSource parent = buzz::SessionTaskParent);

}  // namespace protocol
