// The table screen's bench: the hub's bench with a table port that says who
// the signed-in user is and records the leave requests, the card sheets
// loaded, table records to build models from, and tables shown the way the
// hub shows them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/AppController.h"
#include "Classes/game/Game.h"
#include "Classes/game/GameHub.h"
#include "Classes/game/GameMsgStruct.h"
#include "Classes/game/Generator.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/GameScene.h"
#include "Classes/table/MainView.h"
#include "Classes/table/TablePort.h"
#include "Classes/ui/ScreenHelpers.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "tests/Classes/app/AppTestSupport.h"

namespace tabletest {

constexpr const char* kMe = "me@users.example";
constexpr const char* kTableId = "table42@games.example";

// The table screens' ports as the tests see them, and the hub of the models
// they build: it says who the signed-in user is, records the requests the
// screens make (without passing them on), hands the screens an unread list
// of the test's, and passes every other call on to the hub it stands for.
// The hub owns it once the fixture installed it.
class TableFake : public TablePort, public TableLooks, public GameHub {
 public:
  TableFake(AppController& hub, std::shared_ptr<TablePort> hubPort, std::shared_ptr<TableLooks> hubLooks)
      : hub_(hub), hubPort_(std::move(hubPort)), hubLooks_(std::move(hubLooks)) {}

  // --- answered or recorded here ---
  bool isMyPlayer(const std::string& playerId) override { return !mine.empty() && playerId == mine; }
  void leaveTable(const std::string& tableId) override { leftTables.push_back(tableId); }
  void sendCardThrown(int cardId, int baseValue, int pileTag) override {
    thrown.push_back({cardId, baseValue, pileTag});
  }
  void sendCardPicked(int cardId, int baseValue, int pileTag) override {
    picked.push_back({cardId, baseValue, pileTag});
  }
  void onStandUpButtonPressed(bool standUp) override { standUps.push_back(standUp); }
  const std::vector<std::unique_ptr<GameMsgStruct>>* getIncomingMessageList() override { return &unread; }
  void sendGameMessage(const std::string& to, const std::string& text, const std::string&) override {
    sentMessages.emplace_back(to, text);
  }
  void performChatActionFor(const std::string& tableId, const std::string& playerId,
                            const std::string& action) override {
    chatActions.push_back({tableId, playerId, action});
  }

  // --- the rest of the ports, passed on ---
  MainView* getGameViewController() const override { return hubPort_->getGameViewController(); }
  std::string getTableId() const override { return hubPort_->getTableId(); }
  std::string getGameType() const override { return hubPort_->getGameType(); }
  void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> event) override {
    hubPort_->updateUIOnNetworkEvent(std::move(event));
  }
  const CFriend* getMineInfo() const override { return hubPort_->getMineInfo(); }
  std::string getMaxLevels() const override { return hubLooks_->getMaxLevels(); }
  bool IsApplicationRunningInBackground() override { return hubPort_->IsApplicationRunningInBackground(); }
  double GetUTCTimeIntervalSince1970() override { return hubLooks_->GetUTCTimeIntervalSince1970(); }
  bool wasCaseOfResync() const override { return hubPort_->wasCaseOfResync(); }
  void isCaseOfResync(bool value) override { hubPort_->isCaseOfResync(value); }
  void setReSyncDueToError(bool value) override { hubPort_->setReSyncDueToError(value); }
  void reSyncGame(const std::string& text) override { hubPort_->reSyncGame(text); }
  void cheatClaim(const std::string& tableId, const std::string& accusedId) override {
    hubPort_->cheatClaim(tableId, accusedId);
  }
  void createPrivateTable() override { hubPort_->createPrivateTable(); }
  std::optional<bool> isCheatButtonEnable() const override { return hubPort_->isCheatButtonEnable(); }
  void showChatLayerFor(const std::string& conversationId, bool closeAfterSend) override {
    hubPort_->showChatLayerFor(conversationId, closeAfterSend);
  }
  void removeChatLayer() override { hubPort_->removeChatLayer(); }
  void addMessageToTableChatVector(const GameMsgStruct& entry) override {
    hubPort_->addMessageToTableChatVector(entry);
  }
  void createMainScene() override { hubLooks_->createMainScene(); }
  void createModeScene() override { hubLooks_->createModeScene(); }
  void clearAllMembers() override { hubLooks_->clearAllMembers(); }
  void showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag) override {
    hubLooks_->showMessageDialog(text, firstFlag, leaveFlag, thirdFlag);
  }
  void removeMessageDialog() override { hubLooks_->removeMessageDialog(); }
  void showTopAnimatedNotificationWithMessage(const std::string& text) override {
    hubLooks_->showTopAnimatedNotificationWithMessage(text);
  }
  std::weak_ptr<LobbyHub> lobbyPorts() const override { return lobby ? *lobby : hubLooks_->lobbyPorts(); }
  plat::Sprite* getSpriteForId(const std::string& playerId) override { return hubLooks_->getSpriteForId(playerId); }
  std::string getMoneyInShortFormat(const std::string& amount) override {
    return hubLooks_->getMoneyInShortFormat(amount);
  }
  std::string getTrimmedStringWithRange(const std::string& text, float count) override {
    return hubLooks_->getTrimmedStringWithRange(text, count);
  }

  // --- the models' hub, passed on (but for who the user is, above) ---
  void setTableId(const std::string& tableId) override { hub().setTableId(tableId); }
  void setGameMode(int gameMode) override { hub().setGameMode(gameMode); }
  void setGameType(const std::string& gameType) override { hub().setGameType(gameType); }
  bool leavegame(const std::string& tableId) override { return hub().leavegame(tableId); }
  bool SendCardPicked(int a, int b, int c) override { return hub().SendCardPicked(a, b, c); }
  bool SendCardThrown(int baseValue, int pileId, int cardId) override {
    return hub().SendCardThrown(baseValue, pileId, cardId);
  }
  bool SendGetPlayerInfo(const std::string& playerId) override { return hub().SendGetPlayerInfo(playerId); }
  void askForTableState() override { hub().askForTableState(); }
  std::optional<std::string> getMineAddress() override { return hub().getMineAddress(); }
  std::string getPlayerAvatar(const std::string& userId) override { return hub().getPlayerAvatar(userId); }
  void ShowActionBarNotification(const std::string& text, bool ownTurn, const std::string& tableId,
                                 const std::string& picture) override {
    hub().ShowActionBarNotification(text, ownTurn, tableId, picture);
  }
  void showChatBubble(const GameMsgStruct& entry) override { hub().showChatBubble(entry); }
  void updateChatTable() override { hub().updateChatTable(); }
  std::optional<std::string> getFriendNameByNode(const std::string& node) override {
    return hub().getFriendNameByNode(node);
  }

  // `count` unread messages in the incoming list the screens see.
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
  // The lobby's ports the popups made over the table are handed; none set:
  // the hub's.
  std::optional<std::weak_ptr<LobbyHub>> lobby;
  std::vector<std::string> leftTables;
  std::vector<CardMove> thrown;
  std::vector<CardMove> picked;
  std::vector<bool> standUps;
  std::vector<std::unique_ptr<GameMsgStruct>> unread;
  std::vector<std::pair<std::string, std::string>> sentMessages;  // to, text
  std::vector<std::vector<std::string>> chatActions;              // table, player, action

 private:
  GameHub& hub() { return hub_; }

  AppController& hub_;
  const std::shared_ptr<TablePort> hubPort_;
  const std::shared_ptr<TableLooks> hubLooks_;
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

  // The table port the hub's screens were made with, which the hub owns.
  TableFake& tableFake() { return *fake_; }
  // The hub's model becomes one built from `record`; the hub shows it and a
  // frame lets the table scene enter.
  void showTable(const TableInfo& record);
  // The hub starts a fresh offline table and a frame shows it.
  void showFreshOfflineTable();
  MainView* view() const { return hub->getGameViewController(); }
  GameScene* scene() const;
  GamePlayLayer* layer() const;
  plat::Sprite* table() const;

 private:
  TableFake* fake_ = nullptr;
};

}  // namespace tabletest
