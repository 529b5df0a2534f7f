// The table screen's own requests besides the model's: blocking or
// unblocking a seat's chat, and accusing a seat of cheating. Each closure
// carries copies only; each answer finds the hub and the current table when
// it runs, since the table may be gone by then.
#include <utility>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "Classes/game/Game.h"
#include "GameLib/tasks/CheatMessages.h"
#include "GameLib/tasks/lobby/ChatMessages.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";

}  // namespace

void AppController::performChatActionFor(const std::string& tableId, const std::string& playerId,
                                         const std::string& action) {
  // Only these two words choose an element of the request.
  if (action != "block" && action != "unblock") {
    hub::logDebug(kTag, "unknown chat action");
    return;
  }
  startRequest([tableId, playerId, action] {
    talk_base::TaskParent* parent = buzz::SessionTaskParent();
    if (!parent) return;
    auto* task = new talk_common::GameChatActionsTask(parent);
    task->callback = [](bool ok, std::unique_ptr<GameChatActionStruct> record) {
      AppController* hub = getInstance();
      if (!hub) return;
      // A record of the hub's own, with what the table screen reads.
      auto answer = std::make_unique<GameChatActionStruct>();
      if (record) {
        answer->sender = record->sender;
        if (ok) {
          answer->playerId = record->playerId;
          answer->action = record->action;
        } else {
          answer->error = record->error;
        }
      }
      if (ok)
        hub->onGameChatActionSetSuccess(std::move(answer));
      else
        hub->onGameChatActionSetError(std::move(answer));
    };
    task->performChatActionFor(tableId, playerId, action);
    task->Start();
  });
}

void AppController::onGameChatActionSetSuccess(std::unique_ptr<GameChatActionStruct> record) {
  queueChatAction(IN_CHAT_ACTION_DONE, std::move(record));
}

void AppController::onGameChatActionSetError(std::unique_ptr<GameChatActionStruct> record) {
  queueChatAction(IN_CHAT_ACTION_FAILED, std::move(record));
}

void AppController::queueChatAction(int code, std::unique_ptr<GameChatActionStruct> record) {
  // Only the answering table's model takes it, in front of what waits.
  if (!record || !m_game || m_game->getTableId() != record->sender) return;
  m_game->insertOnIncomingNetworkEvent(std::make_unique<IncomingNetworkEvent>(code, OwnedRecord(std::move(record))));
}

void AppController::cheatClaim(const std::string& tableId, const std::string& accusedId) {
  startRequest([tableId, accusedId] {
    talk_base::TaskParent* parent = buzz::SessionTaskParent();
    if (!parent) return;
    auto* task = new CheatClaimTask(parent);
    task->callback = [](bool ok, std::unique_ptr<std::string> error) {
      // A refusal without a text has nothing to show.
      if (!ok && error && !error->empty()) hub::showErrorNotice(*error);
    };
    task->CheatClaimInfo(tableId, accusedId);
    task->Start();
  });
}
