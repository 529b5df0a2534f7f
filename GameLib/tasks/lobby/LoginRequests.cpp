/*
 * Wraps lobby requests in closures and puts them on a task queue. Each closure pairs a task type
 * with its parent source, its callback and a small function that makes the task build its packet.
 * The login sequence ends by calling the same active-table function that can also be used alone,
 * and a rejoin is queued only after its policy agrees.
 */
#include "GameLib/tasks/lobby/LoginRequests.h"

#include "GameLib/tasks/RequestClosure.h"

namespace protocol {

void queueLoginRequests(const TaskQueue& queue, const buzz::Jid& gameService,
                        const LoginRequestCallbacks& callbacks, TaskParentSource parent) {
  // The address is captured by copy, so the closure does not depend on the caller's reference when
  // it runs later.
  queue(requestClosure<talk_common::GetPdmsTask>(parent, callbacks.pdms,
                                                 [gameService](auto& t) { t.GetPdms(gameService); }));
  queue(requestClosure<GameStuffTask>(parent, callbacks.gameStuff,
                                      [gameService](auto& t) { t.getGameStuff(gameService); }));
  queue(requestClosure<talk_common::GetLeaderBoardTask>(
      parent, callbacks.leaderBoard, [gameService](auto& t) { t.GetLeaderBoard(gameService.Str()); }));
  queue(requestClosure<GetInvitationListTask>(parent, callbacks.invitations,
                                              [gameService](auto& t) { t.getInvitationList(gameService); }));
  queueActiveTableCheck(queue, gameService, callbacks.activeTable, parent);
}

void queueActiveTableCheck(const TaskQueue& queue, const buzz::Jid& gameService,
                           talk_common::CheckActiveGameTask::Callback callback, TaskParentSource parent) {
  queue(requestClosure<talk_common::CheckActiveGameTask>(parent, std::move(callback),
                                                         [gameService](auto& t) { t.GetActiveTable(gameService); }));
}

bool queueRejoin(const TaskQueue& queue, const std::string& tableText, RejoinPolicy& policy,
                 talk_common::JoinActiveGameTask::Callback callback, TaskParentSource parent) {
  // The policy is asked before anything is built; on a refusal the callback is dropped without
  // being called.
  if (!policy.shouldRejoin(tableText)) return false;
  const buzz::Jid table(tableText);
  queue(requestClosure<talk_common::JoinActiveGameTask>(
      parent, callback, [table](auto& t) { t.JoinActiveTable(table, RejoinPolicy::kChoice); }));
  return true;
}

}  // namespace protocol
