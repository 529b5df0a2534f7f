// The view controller: the table state from the model's game state, the
// copies it keeps, the table information, the winner texts, money and card
// counts, and what a (re-)entry queues.
#include <gtest/gtest.h>

#include "tests/Classes/table/TableTestSupport.h"

namespace {

using namespace tabletest;

// Two kinds of case share this fixture. Those about a single method feed a MainView of their own
// with a model or plain records. The re-entry cases replace the hub's model and view with adopt(),
// run createGame on them and read the outcome through queuedCodes().
class MainViewTest : public TableFixture {
 protected:
  // The hub's model and view become `game` and a fresh view.
  MainView& adopt(std::unique_ptr<Game> game) {
    // The hub takes both objects over, and the reference returned is to the view it now shows. One
    // kept from an earlier call must not be used after the next, since that view has been
    // replaced.
    hub->setGame(std::move(game));
    hub->setGameViewController(std::make_unique<MainView>());
    return *view();
  }
  // Reads the queue of the hub's current view and leaves it as it is. The codes become plain ints
  // so that a whole queue can be compared with a list such as {6, 15, 3} in one check.
  std::vector<int> queuedCodes() const {
    std::vector<int> codes;
    for (const auto& e : view()->getAnimationArray()) codes.push_back(static_cast<int>(e->getEvent()));
    return codes;
  }
};

// The named game states each give a table state. The bare numbers at the end of the list (2, 3, 8,
// 9, 11, 18 and -1) map to nothing and must leave the state the view already has.
TEST_F(MainViewTest, GameStatesMapToTableStates) {
  // Each case starts from TS_GAME_AIMATION, which only game state 1 gives,
  // so a state that maps to nothing shows as leaving it.
  struct Case {
    int gameState;
    TableState expected;
  };
  const std::vector<Case> cases = {
      {GAMESTATE_TABLECREATED, TS_TABLE_CREATED},   {GAMESTATE_WAITING_GAME_START, TS_WAITING_GAME_START},
      {GAMESTATE_ANIMATION, TS_GAME_AIMATION},      {GAMESTATE_DEALING_CARDS, TS_DEALING_CARDS},
      {GAMESTATE_SENDING_INITIAL_CARDS, TS_GAME_STARTED}, {GAMESTATE_GAME_STARTED, TS_GAME_STARTED},
      {GAMESTATE_THROW_CARD, TS_THROW_CARD},        {GAMESTATE_CARD_THROWN, TS_CARD_THROWN},
      {GAMESTATE_OTHER_PLAYER_TURN, TS_OTHER_PLAYER_TURN}, {GAMESTATE_DECLARE, TS_DECLARING},
      {GAMESTATE_DECLARED, TS_DECLARED},            {GAMESTATE_RESULT, TS_RESULTS},
      {GAMESTATE_RESET, TS_RESET},
      {2, TS_GAME_AIMATION}, {3, TS_GAME_AIMATION}, {8, TS_GAME_AIMATION}, {9, TS_GAME_AIMATION},
      {11, TS_GAME_AIMATION}, {18, TS_GAME_AIMATION}, {-1, TS_GAME_AIMATION},
  };
  for (const Case& c : cases) {
    // A view for each case, so that no state is carried over from the case before.
    MainView view;
    StateGame game(tableFake(), GAMESTATE_ANIMATION);
    // The first call brings the view to the starting state, the second reads the same game after
    // its state has changed. With game state 2 the second call must change nothing; a fallback to
    // some default state would show here.
    view.setTableState(&game);
    game.setState(c.gameState);
    view.setTableState(&game);
    EXPECT_EQ(view.getTableState(), c.expected) << "game state " << c.gameState;
  }
}

// The game state is the same in every case, so the engine's next step alone decides: four of the
// steps read as a started game, while the start and the final result still read as throwing a
// card.
TEST_F(MainViewTest, TheOfflineEnginesRunningStepsMeanAGameInProgress) {
  tableFake().mine = apptest::kDeviceId;
  struct Case {
    GeneratorState step;
    TableState expected;
  };
  const std::vector<Case> cases = {
      {GENERATOR_PLAYER_TURN, TS_GAME_STARTED}, {GENERATOR_BOT_CARD, TS_GAME_STARTED},
      {GENERATOR_TURN_MISSED, TS_GAME_STARTED}, {GENERATOR_ROUND_RESULT, TS_GAME_STARTED},
      {GENERATOR_START_GAME, TS_THROW_CARD},    {GENERATOR_FINAL_RESULT, TS_THROW_CARD},
  };
  // One record serves all the engines. They are handed the plain pointer, so the record is held
  // out here, where it outlives each of them.
  std::unique_ptr<TableInfo> record = Generator::getTableInfo();
  for (const Case& c : cases) {
    StateGenerator engine(*hub, record.get());
    // Both the state and the step have to be in place before the view reads the engine, as
    // setTableState looks at them only when it is called.
    engine.setGameState(GAMESTATE_THROW_CARD);
    engine.setNextState(c.step);
    MainView view;
    view.setTableState(&engine);
    EXPECT_EQ(view.getTableState(), c.expected) << Generator::getGeneratorStateStringFormat(c.step);
  }
  // An online table in game state 10 may throw, whatever else.
  StateGame online(tableFake(), GAMESTATE_THROW_CARD);
  MainView view;
  view.setTableState(&online);
  EXPECT_EQ(view.getTableState(), TS_THROW_CARD);
}

// The numbers tried are the two ends of the named range, 0 and 17, and the ones just outside it,
// 18 and -1, which get the fallback text instead of reading past the names.
TEST_F(MainViewTest, StateNames) {
  EXPECT_EQ(MainView::tableStateName(0), "TS_TABLE_CREATED");
  EXPECT_EQ(MainView::tableStateName(5), "TS_GAME_AIMATION");
  EXPECT_EQ(MainView::tableStateName(17), "TS_RESET");
  EXPECT_EQ(MainView::tableStateName(18), "default state");
  EXPECT_EQ(MainView::tableStateName(-1), "default state");
  // A view that was never given a game already has a state, the one numbered 0.
  MainView view;
  EXPECT_EQ(view.getTableeState(), "TS_TABLE_CREATED");
}

// Piles are matched by tag when they are copied in: a known tag replaces the pile where it stands,
// a new tag goes to the end.
TEST_F(MainViewTest, CopyingTheModelTwiceKeepsOnePileEach) {
  TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea")});
  record.pileVector = PileVector{};
  for (int tag : {1, 2, 3}) record.pileVector->piles.push_back(pileRecord(tag, PILE_SHAPE_DEFAULT, 1, tag));
  Game game(tableFake(), record);
  MainView view;
  view.setGame(&game);
  // Appending without a look at the tags would make six piles of the three here.
  view.setGame(&game);
  ASSERT_NE(view.getPiles(), nullptr);
  EXPECT_EQ(view.getPiles()->size(), 3u);
  // Each game describes its piles again: a pile of a known tag replaces it.
  view.setvectorOfPile({PileModel(pileRecord(2, PILE_SHAPE_SPIRAL, 4, 4)), PileModel(pileRecord(9, 0, 0, 0))});
  // Three piles and two records give four: tag 2 was known and stays at index 1 with its new
  // shape, tag 9 was new and lands at index 3.
  ASSERT_EQ(view.getPiles()->size(), 4u);
  EXPECT_EQ((*view.getPiles())[1].getShape(), PILE_SHAPE_SPIRAL);
  EXPECT_EQ((*view.getPiles())[3].getTag(), 9);
}

// setGame compares the player in each seat with the one the view holds. The same player keeps his
// record, a different one gets a new record, and a seat the view lacks is added.
TEST_F(MainViewTest, SeatCopiesFollowTheModelOnlyWhereThePlayerChanged) {
  TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea"),
                                     seatRecord(2, "c@x", "Cal")});
  Game game(tableFake(), record);
  MainView view;
  view.setGame(&game);
  ASSERT_EQ(view.getSpritesInfo().size(), 3u);
  Player* bea = view.getPlayerInfo("b@x");
  ASSERT_NE(bea, nullptr);
  // An amount put only on the view's record. If the next setGame copied the seat afresh, this 5
  // would be lost.
  bea->setMoney("5");
  // A seat update: seat 1 keeps its player, seat 2 gets a new one, seat 3 fills.
  TableInfo later = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea"),
                                    seatRecord(2, "d@x", "Dan"), seatRecord(3, "e@x", "Eve")});
  Game next(tableFake(), later);
  view.setGame(&next);
  // Compares the pointers, not just the ids: others may hold on to the record, so it has to be the
  // same object after the update.
  EXPECT_EQ(view.getPlayerInfo("b@x"), bea) << "the same player keeps the view's record";
  EXPECT_EQ(bea->getMoney(), "5");
  EXPECT_EQ(view.getPlayerIndexById("d@x"), 2);
  EXPECT_EQ(view.getPlayerIndexById("c@x"), -1);
  EXPECT_EQ(view.getPlayerIndexById("e@x"), 3);
  ASSERT_NE(view.getMyPlayer(), nullptr);
  EXPECT_EQ(view.getMyPlayer()->getPlayerId(), kMe);
  // Seats the model no longer has stay.
  Game fewer(tableFake(), tableRecord(4, {seatRecord(0, kMe, "Me")}));
  // The new model lists seat 0 alone, yet four seats remain: setGame adds and replaces seats but
  // does not take them away.
  view.setGame(&fewer);
  EXPECT_EQ(view.getSpritesInfo().size(), 4u);
}

// What the model fixes for the whole table is read from the model the view
// shows, never kept twice; a view whose model went reads nothing of it.
TEST_F(MainViewTest, TheTablesFixedFactsAreTheModelsWhileItLives) {
  // The six numbers set here (3, 9, 7, 2, 5 and 1) all differ, so a getter that reads the wrong
  // field gives a wrong value instead of passing by luck.
  TableInfo record = tableRecord(3, {seatRecord(0, kMe, "Me")});
  record.rows = 9;
  record.columns = 7;
  record.timerRow = 2;
  record.timerColumn = 5;
  record.dealer = 1;
  record.admin = "adm@x";
  record.privateChat = "disable";
  record.tableType = "private";
  // A shared owner, because the test ends the model's life below while the view is still there.
  // The view gets the bare pointer and must not keep the model alive.
  auto game = std::make_shared<Game>(tableFake(), record);
  MainView view;
  view.setGame(game.get());
  // Numbers, flags and texts are all turned into strings so that one loop can compare them; the
  // name says which fact failed.
  struct Fact {
    const char* name;
    std::string shown;
    std::string model;
  };
  const Fact facts[] = {
      {"max players", std::to_string(view.getMaxPlayers()), std::to_string(game->getMaxPlayers())},
      {"rows", std::to_string(view.getRows()), std::to_string(game->getRows())},
      {"columns", std::to_string(view.getColumns()), std::to_string(game->getColumns())},
      {"timer rows", std::to_string(view.getTimerRows()), std::to_string(game->getTimerRows())},
      {"timer columns", std::to_string(view.getTimerColumns()), std::to_string(game->getTimerColumns())},
      {"dealer", std::to_string(view.getDealer()), std::to_string(game->getDealer())},
      {"admin", view.getPrivateTableAdmin(), game->getTableAdmin()},
      {"private chat", view.getPrivateChat(), game->getPrivatechatButton()},
      {"public chat", view.getPublicChat(), game->getPublicchatButton()},
      {"table type", view.getTableType(), game->getTableType()},
      {"offline", std::to_string(view.isUserPlayingOffline()), std::to_string(game->isUserPlayingOffline())},
  };
  for (const Fact& fact : facts) EXPECT_EQ(fact.shown, fact.model) << fact.name;
  // The loop above would also pass if view and model were wrong in the same way, so two facts are
  // checked against the record's own values.
  EXPECT_EQ(view.getRows(), 9);
  EXPECT_EQ(view.getTableType(), "private");

  // The view's setters of those facts write the model's one copy.
  view.setRows(11);
  view.setColumns(12);
  view.setTimerRows(3);
  view.setTimerColumns(4);
  view.setMaxPlayers(5);
  // The record made the dealer flag true and the private chat "disable", so the values set here
  // are real changes.
  view.setDealer(false);
  view.setPrivateChat("enable");
  view.setPublicChat("disable");
  view.setTableType("public");
  // Read from the model, not the view: a setter that kept the value in the view alone would fail
  // here.
  EXPECT_EQ(game->getRows(), 11);
  EXPECT_EQ(game->getColumns(), 12);
  EXPECT_EQ(game->getTimerRows(), 3);
  EXPECT_EQ(game->getTimerColumns(), 4);
  EXPECT_EQ(game->getMaxPlayers(), 5);
  EXPECT_FALSE(game->getDealer());
  EXPECT_EQ(game->getPrivatechatButton(), "enable");
  EXPECT_EQ(game->getPublicchatButton(), "disable");
  EXPECT_EQ(game->getTableType(), "public");

  // Drops the only owner, so the model is gone while the view lives on.
  game.reset();
  view.setRows(13);  // no model: nothing to write
  // Shows that neither the 13 just passed nor the 11 set earlier was kept in the view. Without a
  // model the numbers read 0, the texts empty and the flags false.
  EXPECT_EQ(view.getRows(), 0);
  EXPECT_EQ(view.getMaxPlayers(), 0);
  EXPECT_EQ(view.getTableType(), "");
  EXPECT_FALSE(view.getDealer());
  // The view's own state stays: the seats it derived.
  EXPECT_EQ(view.getSpritesInfo().size(), 1u);
}

// A seat index counts only when the whole text is a number from 0 to one below the table's seats,
// here 0 to 3. So "4" is just past the end, and " 2" and "1x" are refused although a lenient
// parser would read 2 and 1.
TEST_F(MainViewTest, SeatRecordsNamingNoSeatAreSkipped) {
  // A table of four seats, none taken.
  auto game = std::make_shared<Game>(tableFake(), tableRecord(4, {}));
  MainView view;
  view.setGame(game.get());
  std::vector<PlayerInfoStruct> records = {seatRecord(1, "b@x", "Bea"), seatRecord(0, kMe, "Me")};
  for (const char* bad : {"abc", "-1", "4", "", " 2", "1x"}) {
    // These records come after the good ones, and a later record replaces an earlier one. If "abc"
    // were read as 0, the odd player would push Me out of seat 0, and "1x" read as 1 would do the
    // same to Bea.
    PlayerInfoStruct odd = seatRecord(0, std::string("odd") + bad, "Odd");
    odd.seatIndex = bad;
    records.push_back(odd);
  }
  view.createPlayerMap(records);
  // The map is keyed by seat number, so it makes no difference that seat 1 came before seat 0 in
  // the list.
  const std::map<int, Player*> seats = view.getSpritesInfo();
  ASSERT_EQ(seats.size(), 2u);
  EXPECT_EQ(seats.at(0)->getPlayerId(), kMe);
  EXPECT_EQ(seats.at(0)->getType(), Player::TYPE_MINE);
  EXPECT_EQ(seats.at(1)->getType(), Player::TYPE_OTHER);
  EXPECT_EQ(seats.at(1)->getImage(), "guest_avatar_1.png");
  EXPECT_EQ(seats.at(1)->getPlayerBackgroundImage(), "player_background.png");
  // A later record replaces whatever sat there.
  view.createPlayerMap({seatRecord(1, "f@x", "Fay")});
  EXPECT_EQ(view.getSpritesInfo().at(1)->getPlayerId(), "f@x");
}

// A line becomes one entry of a map: the text before the first colon is the key, the rest the
// value. The getters look their fixed keys up in that map.
TEST_F(MainViewTest, InformationLinesSplitAtTheFirstColon) {
  MainView view;
  view.setTableBasicInfo({"Boot Value:100", "Pot Balance:400", "Deck Count:1", "Cheat Amount:50"});
  EXPECT_EQ(view.getBootValue(), "100");
  EXPECT_EQ(view.getPotBalance(), "400");
  EXPECT_EQ(view.getDeckCount(), "1");
  EXPECT_EQ(view.getCheatAmount(), "50");
  // A new list that is not empty replaces the whole map. Later colons stay in the value, a line
  // without a colon is both key and value, and of two lines with the same key the last one wins.
  view.setTableBasicInfo({"First Winner:a:b", "no colon here", "Boot Value:1", "Boot Value:2"});
  const auto table = view.getKeyValueMap();
  EXPECT_EQ(table.at("First Winner"), "a:b");
  EXPECT_EQ(table.at("no colon here"), "no colon here");
  EXPECT_EQ(view.getBootValue(), "2");
  EXPECT_EQ(view.getDeckCount(), "") << "the old table is cleared";
  // An empty list is stored and leaves the table as it was.
  view.setTableBasicInfo({});
  // The list and the map are stored apart, which is why the list can be empty while the boot value
  // is still 2.
  EXPECT_TRUE(view.getTableBasicInfo().empty());
  EXPECT_EQ(view.getBootValue(), "2");
  // An absent pot balance is added, empty.
  EXPECT_EQ(view.getKeyValueMap().count("Pot Balance"), 0u);
  // This getter changes the map it reads, so the order of the three checks matters: the key is
  // counted before the call and again after it.
  EXPECT_EQ(view.getPotBalance(), "");
  EXPECT_EQ(view.getKeyValueMap().count("Pot Balance"), 1u);
}

// The rank of the local player's entry picks the word, from 1 for "first" to 4 for "fourth".
// Another rank, or a list without him, leaves the word empty and the text ends after "finished ".
TEST_F(MainViewTest, WinnerTextsCarryTheLocalPlayersRank) {
  struct Case {
    // Without a value setWinners is not called at all. That differs from an empty list: the first
    // gives "first", the second "second".
    std::optional<std::vector<Winners>> winners;
    std::string word;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "first"},
      {std::vector<Winners>{}, "second"},
      {std::vector<Winners>{{1, "b@x"}, {3, kMe}}, "third"},
      {std::vector<Winners>{{1, kMe}}, "first"},
      {std::vector<Winners>{{2, kMe}}, "second"},
      {std::vector<Winners>{{4, kMe}}, "fourth"},
      {std::vector<Winners>{{5, kMe}}, ""},
      {std::vector<Winners>{{1, "b@x"}}, ""},
      {std::vector<Winners>{{1, kMe}, {2, kMe}}, "second"},  // a later entry wins
  };
  for (const Case& c : cases) {
    MainView view;
    if (c.winners) view.setWinners(*c.winners);
    const std::vector<std::string> texts = view.getWinnigMsgs();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Hurray!I finished " + c.word);
    EXPECT_EQ(texts[1], "I'm pro");
    EXPECT_EQ(texts[2], "Lol laddo dorumi");
    EXPECT_EQ(texts[3], "Please play fast");
  }
}

// Sums that cannot be done leave the old value standing. The three seats hold a plain amount, a
// text that is no number and the largest 64-bit value.
TEST_F(MainViewTest, MoneyAndCardCountsUseCheckedArithmetic) {
  // A table of four seats, none taken.
  auto game = std::make_shared<Game>(tableFake(), tableRecord(4, {}));
  MainView view;
  view.setGame(game.get());
  PlayerInfoStruct rich = seatRecord(0, "a@x", "A");
  rich.money = "1000";
  PlayerInfoStruct odd = seatRecord(1, "b@x", "B");
  odd.money = "abc";
  PlayerInfoStruct huge = seatRecord(2, "c@x", "C", 3);
  huge.money = "9223372036854775807";
  view.createPlayerMap({rich, odd, huge});
  // The amount is taken off: 1000 - 100 = 900. The text "abc" counts as 0 and so becomes -100.
  // Taking -1 off the largest value would need one more than fits, so that seat keeps its money.
  view.updatePlayerMoney("a@x", 100);
  view.updatePlayerMoney("b@x", 100);
  view.updatePlayerMoney("c@x", -1);  // would wrap
  view.updatePlayerMoney("nobody", 100);
  EXPECT_EQ(view.getPlayerInfo("a@x")->getMoney(), "900");
  EXPECT_EQ(view.getPlayerInfo("b@x")->getMoney(), "-100");
  EXPECT_EQ(view.getPlayerInfo("c@x")->getMoney(), "9223372036854775807");

  // Called without an amount it takes one card away: a count of 0 stays 0, and 3 becomes 2.
  view.updateDeckCountOfPlayer("a@x");
  EXPECT_EQ(view.getPlayerInfo("a@x")->getCardCount(), 0) << "never below 0";
  view.updateDeckCountOfPlayer("c@x");
  EXPECT_EQ(view.getPlayerInfo("c@x")->getCardCount(), 2);
  // With an amount it adds instead: 2 + 5 = 7.
  view.updateDeckCountOfPlayer("c@x", 5);
  EXPECT_EQ(view.getPlayerInfo("c@x")->getCardCount(), 7);
  // 7 plus the largest 32-bit value does not fit, so the whole change is dropped; the count is not
  // cut to the limit.
  view.updateDeckCountOfPlayer("c@x", std::numeric_limits<int32_t>::max());
  EXPECT_EQ(view.getPlayerInfo("c@x")->getCardCount(), 7) << "an overflow changes nothing";
  view.updateDeckCountOfPlayer("nobody", 5);
}

TEST_F(MainViewTest, TheTrickTurnAndResultAreCopies) {
  MainView view;
  view.setPlayersCadsInfo("a@x", Card(Ace, ESpade, 7));
  // One card is kept per player, so the second replaces the first and the id read back is 8.
  view.setPlayersCadsInfo("a@x", Card(King, EHeart, 8));
  EXPECT_TRUE(view.hasPlayerThrownCard("a@x"));
  EXPECT_FALSE(view.hasPlayerThrownCard("b@x"));
  EXPECT_EQ(view.getPlayersCardInfo().at("a@x").getCardId(), 8);
  view.clearPlayersCardInfo();
  EXPECT_FALSE(view.hasPlayerThrownCard("a@x"));

  TurnReceivedInfo turn;
  turn.setPlayerId("a@x");
  view.setTurnInfo(&turn);
  // Changed after it was stored: the view must still show the old id, as the caller's record may
  // change or go at any time.
  turn.setPlayerId("changed");
  ASSERT_NE(view.getTurnInfo(), nullptr);
  EXPECT_EQ(view.getTurnInfo()->getPlayerId(), "a@x");
  // Storing the view's own record again keeps it.
  view.getTurnInfo()->setTurn(true);
  // Source and target are the same object here. A setter that let go of its old record before
  // copying would lose the turn flag set just above.
  view.setTurnInfo(view.getTurnInfo());
  EXPECT_TRUE(view.getTurnInfo()->getTurn());
  // Null clears the stored turn. The cast gives the bare null the type of a turn record pointer.
  view.setTurnInfo(static_cast<const TurnReceivedInfo*>(nullptr));
  EXPECT_EQ(view.getTurnInfo(), nullptr);

  ResultScreenInfo result;
  result.tableId = "t";
  view.setResultStruct(&result);
  // The same rule for the result: storing the view's own record again must keep its contents.
  view.setResultStruct(view.getResultStruct());
  ASSERT_NE(view.getResultStruct(), nullptr);
  EXPECT_EQ(view.getResultStruct()->tableId, "t");
}

// Outside a game in progress nothing is queued. Otherwise 6 and 15 come first, in that order. 3
// follows only in a started game whose turn player has laid no card, and a result adds 19, or 50
// when the table is being reset.
TEST_F(MainViewTest, ReEntryQueuesTheRedrawOfAGameInProgress) {
  struct Case {
    std::string name;
    std::string tableState;
    bool result;
    bool turn;
    bool turnPlayerHasCard;
    std::vector<int> expected;
  };
  const std::vector<Case> cases = {
      {"before the game", "wait_for_players", false, true, false, {}},
      {"dealing", "dealing_cards", false, true, false, {}},
      {"started, turn", "starting_game", false, true, false, {6, 15, 3}},
      {"started, card laid", "starting_game", false, true, true, {6, 15}},
      {"started, no turn", "starting_game", false, false, false, {6, 15}},
      {"result", "rematch", true, true, false, {6, 15, 19}},
      {"reset with result", "reset_table", true, true, false, {6, 15, 50}},
      {"animation", "mcg_winner_animation_tivoka", false, true, false, {6, 15}},
      {"animation with result", "mcg_winner_animation_tivoka", true, false, false, {6, 15, 19}},
  };
  for (const Case& c : cases) {
    TableInfo record = tableRecord(4, {seatRecord(0, kMe, "Me"), seatRecord(1, "b@x", "Bea")});
    record.tableState = c.tableState;
    record.pileVector = PileVector{};
    record.pileVector->piles.push_back(pileRecord(1, PILE_SHAPE_HEARTS, 8, 7));
    if (c.turn) record.playerTurn = "b@x";
    // The card lies under the id of the player whose turn it is, which is what drops the 3 from
    // the queue.
    if (c.turnPlayerHasCard) record.playersCardMap["b@x"] = baseCard(5, 1, 5);
    if (c.result) record.resultScreenInfo = ResultScreenInfo{};
    // The hub outlives each case, and the "result" case sets this flag. Without the reset, the
    // cases after it would find it still set.
    hub->isCaseOfResync(false);
    // A fresh view has an empty queue, so only what this case's createGame adds is compared.
    MainView& view = adopt(std::make_unique<Game>(tableFake(), record));
    view.createGame(hub->getGame());
    EXPECT_EQ(queuedCodes(), c.expected) << c.name;
    // The result after "rematch" alone marks a resync; a result that comes with the reset or the
    // animation does not.
    EXPECT_EQ(hub->wasCaseOfResync(), c.name == "result") << c.name;
  }
}

// The record has no seat for the local player and no piles, and the same two events are still
// queued.
TEST_F(MainViewTest, AnimationReEntryRedrawsEvenWithoutSeatOrPiles) {
  TableInfo record = tableRecord(4, {seatRecord(1, "b@x", "Bea")});
  record.tableState = "mcg_winner_animation_tivoka";
  MainView& view = adopt(std::make_unique<Game>(tableFake(), record));
  view.createGame(hub->getGame());
  EXPECT_EQ(queuedCodes(), (std::vector<int>{6, 15}));
}

TEST_F(MainViewTest, NothingEntersInTheBackgroundOrWithoutAModel) {
  MainView& view = adopt(std::make_unique<Game>(tableFake(), tableRecord(4, {seatRecord(0, kMe, "Me")})));
  view.createGame(nullptr);
  EXPECT_EQ(view.getGameScene(), nullptr);
  hub->lifecycle().m_isInBackground = true;
  view.createGame(hub->getGame());
  EXPECT_EQ(view.getGameScene(), nullptr);
  // No seats either: createGame turned back before it copied anything from the model.
  EXPECT_TRUE(view.getSpritesInfo().empty());
  // The same view and model work once the app is in front again, so the refused calls left nothing
  // behind that blocks a later entry.
  hub->lifecycle().m_isInBackground = false;
  view.createGame(hub->getGame());
  EXPECT_NE(view.getGameScene(), nullptr);
  EXPECT_EQ(view.getSpritesInfo().size(), 1u);
}

TEST_F(MainViewTest, TheQueueIsFirstInFirstOut) {
  MainView view;
  view.updateUIOnNetworkEvent(event(ANIMATE_GAME_START));
  view.updateUIOnNetworkEvent(event(ANIMATE_PLAYER_TURN_RECEIVED));
  // Null must not enter the queue. The loop below stops at the first null, so a queued one would
  // hide the game-over event behind it.
  view.updateUIOnNetworkEvent(nullptr);
  view.updateUIOnNetworkEvent(event(ANIMATE_GAME_OVER));
  std::vector<int> codes;
  // Each call takes the head out and hands its ownership to the caller; null means the queue is
  // empty.
  while (std::unique_ptr<GameAnimation> head = view.removeAnimationArrayFirstElem())
    codes.push_back(head->getEvent());
  EXPECT_EQ(codes, (std::vector<int>{ANIMATE_GAME_START, ANIMATE_PLAYER_TURN_RECEIVED, ANIMATE_GAME_OVER}));
  EXPECT_EQ(view.removeAnimationArrayFirstElem(), nullptr);
}

}  // namespace
