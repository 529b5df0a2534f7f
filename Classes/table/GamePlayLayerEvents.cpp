// The table layer's side of the view events: the pacing step hands over the
// head of the view controller's queue, one event per call, and the event's
// code says what changes on the table.
//
// Built so far: the seats update (1) and the piles (15); every other code is
// taken off the queue and dropped with its record.
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/MainView.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/tasks/records/TableRecords.h"

namespace {

const char* loggedName(int code) {
  switch (code) {
    case ANIMATE_TABLE_UPDATE_RECEIVED: return "ANIMATE_TABLE_UPDATE_RECEIVED";
    case ANIMATE_PLAYER_TURN_RECEIVED: return "ANIMATE_PLAYER_TURN_RECEIVED";
    case ANIMATE_HAND_CARDS: return "ANIMATE_HAND_CARDS";
    case ANIMATE_WINNER_TURN: return "ANIMATE_WINNER_TURN";
    case ANIMATE_PILE_INFORMATION_RECEIVED: return "ANIMATE_PILE_INFORMATION_RECEIVED";
    case ANIMATE_RESULT_SCENE: return "ANIMATE_RESULT_SCENE";
    case AMIMATE_CHEAT_INFORMATION: return "AMIMATE_CHEAT_INFORMATION";
    case ANIMATE_PLAYER_INFO_SUCCESS: return "ANIMATE_PLAYER_INFO_SUCCESS";
    case ANIMATE_TABLE_STANDUP_SUCCESS: return "ANIMATE_TABLE_STANDUP_SUCCESS";
    default: return nullptr;
  }
}

}  // namespace

int GamePlayLayer::applyAnimatedMoves() {
  if (!view_ || view_->getAnimationArray().empty()) return 0;
  // The event leaves the queue before it is applied, so nothing it sets off
  // can apply it again; it goes (with the record it still holds) at the end.
  std::unique_ptr<GameAnimation> event = view_->removeAnimationArrayFirstElem();
  const int code = static_cast<int>(event->getEvent());
  if (const char* name = loggedName(code))
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "%s", name);

  switch (code) {
    case ANIMATE_TABLE_UPDATE_RECEIVED:
      if (const auto* seats = event->getItem().get<std::vector<PlayerInfoStruct>>()) {
        view_->createPlayerMap(*seats);
        for (const auto& [seat, player] : view_->getSpritesInfo()) addSprite(seat);
        replaceLeaveButton();
        spritePosition();
      }
      break;
    case ANIMATE_PILE_INFORMATION_RECEIVED:
      if (const auto* record = event->getItem().get<PileVector>()) {
        std::vector<PileModel> piles;
        for (const PileInfo& pile : record->piles) piles.emplace_back(pile);
        view_->setvectorOfPile(std::move(piles));
      }
      if (view_->getPiles()) setPileSpritesWithPile(view_->getPiles());
      break;
    default:
      break;
  }
  return 1;
}
