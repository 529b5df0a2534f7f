#include "tests/Classes/table/TableTestSupport.h"

#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/jni/Java.h"

#include <cstdio>
#include <cstdlib>

namespace tabletest {

PlayerInfoStruct seatRecord(int seat, const std::string& playerId, const std::string& name, int cards) {
  PlayerInfoStruct record;
  record.tableId = kTableId;
  record.playerId = playerId;
  record.seatIndex = std::to_string(seat);
  record.index = std::to_string(seat + 1);
  record.name = name;
  record.money = "1000";
  record.level = "3";
  record.cardCount = cards;
  return record;
}

BaseCard baseCard(int cardId, int suit, int value) {
  BaseCard card;
  card.cardId = cardId;
  card.suit = suit;
  card.value = value;
  return card;
}

PileInfo pileRecord(int pileId, int shape, int row, int column, std::vector<BaseCard> cards) {
  PileInfo pile;
  pile.open = true;
  pile.addable = true;
  pile.row = row;
  pile.column = column;
  pile.pileId = pileId;
  pile.shape = shape;
  pile.cards = std::move(cards);
  return pile;
}

TableInfo tableRecord(int maxPlayers, std::vector<PlayerInfoStruct> seats) {
  TableInfo record;
  record.maxPlayers = maxPlayers;
  record.rows = 15;
  record.columns = 15;
  record.gameMode = 4;
  record.gameType = "classic";
  record.tableType = "public";
  record.tableId = kTableId;
  record.tableState = "wait_for_players";
  record.publicChat = "enable";
  record.players = std::move(seats);
  return record;
}

std::unique_ptr<GameAnimation> event(GameAnimationEvent code, OwnedRecord record) {
  return std::make_unique<GameAnimation>(code, std::move(record));
}

TableFixture::TableFixture() {
  // The hub's screens are made with ports the tests answer for.
  auto fake = std::make_shared<TableFake>(*hub, hub->tablePort().lock(), hub->tableLooks().lock());
  fake_ = fake.get();
  hub->setTablePorts(fake, fake);
  tableFake().mine = kMe;
  // The offline table's bot names and pictures are shuffled the same way
  // every run.
  AppController::setShuffleSeed(1);
  plat::SpriteFrameCache* frames = plat::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile("cards.plist");
  frames->addSpriteFramesWithFile("Plist_Tuvek_1.plist");
  frames->addSpriteFramesWithFile("Plist_Tuvek_2.plist");
  // The Java side's short form of chips, as a phone gives it: thousands as
  // "K". Without it every amount would read "0".
  plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
      "org/appshell/cpp/NumberFormatter", "getNumInLakhOrCrore", "(Ljava/lang/String;Z)Ljava/lang/String;",
      [](const std::vector<plat::jni::Value>& args) {
        const long long amount = std::atoll(std::get<std::string>(args.at(0)).c_str());
        if (amount < 1000) return plat::jni::Value(std::to_string(amount));
        char text[32];
        std::snprintf(text, sizeof text, "%.1fK", static_cast<double>(amount) / 1000);
        return plat::jni::Value(std::string(text));
      });
}

TableFixture::~TableFixture() { AppController::setShuffleSeed(std::nullopt); }

void TableFixture::showTable(const TableInfo& record) {
  // As after a resync: a new view controller for the new model.
  hub->setGameViewController(nullptr);
  hub->setGame(std::make_unique<Game>(tableFake(), record));
  hub->showGameTable(hub->getGame());
  engine->frame();
  // With no session the entering table scene puts the hub's wait box up (the
  // connection's state), which would take every touch; these tests look at
  // the table under it.
  hub->removeMessageDialog();
}

void TableFixture::showFreshOfflineTable() {
  tableFake().mine = apptest::kDeviceId;
  hub->startFreshGame();
  engine->frame();
}

GameScene* TableFixture::scene() const { return dynamic_cast<GameScene*>(engine->mainLayer()); }

GamePlayLayer* TableFixture::layer() const { return scene() ? scene()->getGamePlayLayer() : nullptr; }

plat::Sprite* TableFixture::table() const { return layer() ? layer()->getgametable() : nullptr; }

}  // namespace tabletest
