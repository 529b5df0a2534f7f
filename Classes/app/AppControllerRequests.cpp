// The table screen's own requests besides the model's: blocking or
// unblocking a seat's chat and accusing a seat of cheating (sent by the
// table requests), and the chat action's answer into the answering table.
#include <utility>

#include "Classes/app/AppController.h"
#include "Classes/app/TableRequests.h"
#include "Classes/game/Game.h"
#include "GameLib/tasks/lobby/ChatMessages.h"

void AppController::performChatActionFor(const std::string& tableId, const std::string& playerId,
                                         const std::string& action) {
  m_tableRequests->chatAction(tableId, playerId, action);
}

void AppController::onGameChatActionSetSuccess(std::unique_ptr<GameChatActionStruct> record) {
  m_tableSession->chatActionAnswered(IN_CHAT_ACTION_DONE, std::move(record));
}

void AppController::onGameChatActionSetError(std::unique_ptr<GameChatActionStruct> record) {
  m_tableSession->chatActionAnswered(IN_CHAT_ACTION_FAILED, std::move(record));
}

void AppController::cheatClaim(const std::string& tableId, const std::string& accusedId) {
  m_tableRequests->cheatClaim(tableId, accusedId);
}
