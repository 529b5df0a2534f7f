// The table screen's bench: the hub's bench with a hub that says who the
// signed-in user is and records the leave requests, the card sheets loaded,
// table records to build models from, and tables shown the way the hub
// shows them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/game/Game.h"
#include "Classes/game/GameMsgStruct.h"
#include "Classes/game/Generator.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace tabletest {

constexpr const char* kMe = "me@users.example";
constexpr const char* kTableId = "table42@games.example";

class TableHub : public AppController {
 public:
  bool isMyPlayer(const std::string& playerId) override { return !mine.empty() && playerId == mine; }
  void leaveTable(const std::string& tableId) override { leftTables.push_back(tableId); }
  void sendCardThrown(int cardId, int baseValue, int pileTag) override {
    thrown.push_back({cardId, baseValue, pileTag});
  }
  void sendCardPicked(int cardId, int baseValue, int pileTag) override {
    picked.push_back({cardId, baseValue, pileTag});
  }
  void onStandUpButtonPressed(bool standUp) override { standUps.push_back(standUp); }
  std::vector<std::unique_ptr<GameMsgStruct>>* getIncomingMessageList() override { return &unread; }
  void sendGameMessage(const std::string& to, const std::string& text, const std::string&) override {
    sentMessages.emplace_back(to, text);
  }
  void performChatActionFor(const std::string& tableId, const std::string& playerId,
                            const std::string& action) override {
    chatActions.push_back({tableId, playerId, action});
  }
  // `count` unread messages in the hub's incoming list.
  void setUnread(int count) {
    unread.clear();
    for (int i = 0; i < count; ++i) unread.push_back(std::make_unique<GameMsgStruct>());
  }

  // A throw or pick as the table sends it: card id, base value, pile.
  struct CardMove {
    int cardId;
    int baseValue;
    int pile;
    bool operator==(const CardMove& o) const {
      return cardId == o.cardId && baseValue == o.baseValue && pile == o.pile;
    }
  };
  std::string mine;
  std::vector<std::string> leftTables;
  std::vector<CardMove> thrown;
  std::vector<CardMove> picked;
  std::vector<bool> standUps;
  std::vector<std::unique_ptr<GameMsgStruct>> unread;
  std::vector<std::pair<std::string, std::string>> sentMessages;  // to, text
  std::vector<std::vector<std::string>> chatActions;              // table, player, action
};

// A table model whose game state a test sets.
class StateGame : public Game {
 public:
  StateGame(GameHub& hub, int state) : Game(hub) { gameState_ = state; }
  void setState(int state) { gameState_ = state; }
};

// The offline engine with a game state a test sets.
class StateGenerator : public Generator {
 public:
  using Generator::Generator;
  void setGameState(int state) { gameState_ = state; }
};

PlayerInfoStruct seatRecord(int seat, const std::string& playerId, const std::string& name, int cards = 0);
BaseCard baseCard(int cardId, int suit, int value);
PileInfo pileRecord(int pileId, int shape, int row, int column, std::vector<BaseCard> cards = {});
// A public "classic" table of `maxPlayers` seats with a 15 x 15 grid.
TableInfo tableRecord(int maxPlayers, std::vector<PlayerInfoStruct> seats);
std::unique_ptr<GameAnimation> event(GameAnimationEvent code, OwnedRecord record = OwnedRecord());

class TableFixture : public apptest::HubFixture {
 protected:
  TableFixture();
  ~TableFixture() override;

  TableHub& tableHub() { return static_cast<TableHub&>(*hub); }
  // The hub's model becomes one built from `record`; the hub shows it and a
  // frame lets the table scene enter.
  void showTable(const TableInfo& record);
  // The hub starts a fresh offline table and a frame shows it.
  void showFreshOfflineTable();
  MainView* view() const { return hub->getGameViewController(); }
  GameScene* scene() const;
  GamePlayLayer* layer() const;
  plat::Sprite* table() const;
};

}  // namespace tabletest
