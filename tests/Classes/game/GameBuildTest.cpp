/*
 * Checks how a Game is built from a server table record and how it behaves afterwards: state,
 * seats, own hand, piles, turn, table information and chat. Most tests fill a TableInfo, often
 * starting from fourSeatTable, and pass it with a RecordingHub to the constructor, which does the
 * bulk of the work. The record and the hub's own player id must therefore be set before the Game
 * is created. Results are read from the game's getters and from what the hub recorded.
 */
#include <gtest/gtest.h>
#include <tuple>

#include "Classes/game/Game.h"
#include "GameTestSupport.h"

namespace {

TEST(GameState, ServerStateTexts) {
  struct Case {
    std::string text;
    bool declared;
    int state;
  } cases[] = {
      {"wait_for_players", false, GAMESTATE_TABLECREATED},
      {"mcg_winner_animation_tivoka", false, GAMESTATE_ANIMATION},
      {"starting_game", false, GAMESTATE_GAME_STARTED},
      {"dealing_cards", false, GAMESTATE_DEALING_CARDS},
      {"sending_initial_cards", false, GAMESTATE_SENDING_INITIAL_CARDS},
      {"mcg_response_from_client", false, GAMESTATE_THROW_CARD},
      {"mcg_player_turn", false, GAMESTATE_THROW_CARD},
      {"card_thrown", false, GAMESTATE_CARD_THROWN},
      {"rematch", false, GAMESTATE_RESULT},
      {"declare", false, GAMESTATE_DECLARE},
      {"declare", true, GAMESTATE_DECLARED},
      {"reset_table", false, GAMESTATE_RESET},
      {"Rematch", false, GAMESTATE_TABLECREATED},  // compared exactly
      {"", false, GAMESTATE_TABLECREATED},
  };
  // The declared flag matters for "declare", where it picks GAMESTATE_DECLARED over
  // GAMESTATE_DECLARE. A text that matches nothing, such as "Rematch" with a capital or an empty
  // one, falls back to GAMESTATE_TABLECREATED.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.state, Game::getTableStateFromString(c.text, c.declared));
  }
}

// Not every state has a name of its own: those behind "rematch", "dealing_cards" and "reset_table"
// read as "default".
TEST(GameState, NamesOfStates) {
  RecordingHub hub;
  struct Case {
    std::string text;
    std::string name;
  } cases[] = {
      {"wait_for_players", "GAMESTATE_TABLECREATED"},
      {"mcg_winner_animation_tivoka", "GAMESTATE_ANIMATION"},
      {"starting_game", "GAMESTATE_GAME_STARTED"},
      {"mcg_player_turn", "GAMESTATE_THROW_CARD"},
      {"card_thrown", "GAMESTATE_CARD_THROWN"},
      {"rematch", "default"},
      {"dealing_cards", "default"},
      {"reset_table", "default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TableInfo table;
    table.tableState = c.text;
    // The record has no seats and no played cards, so the server text alone decides the state.
    Game game(hub, table);
    EXPECT_EQ(c.name, game.getStateOfGame());
  }
}

TEST(GameBuild, CopiesTheTableRecordAndTellsTheHub) {
  RecordingHub hub;
  TableInfo table = fourSeatTable();
  // The record holds a number, but the game reports the dealer as a yes or no: 2 reads back as
  // true.
  table.dealer = 2;
  table.timerRow = 1;
  table.timerColumn = 2;
  table.admin = "boss@t";
  table.tableType = "private";
  table.info = "about";
  table.privateChat = "on";
  table.publicChat = "off";
  table.showCheatButtons = true;
  table.standUpNextRound = true;
  table.playerTurn = "b@t";
  table.turnStartTime = 10;
  table.turnEndTime = 25;
  table.winners = {{1, "d@t"}};
  table.resultScreenInfo = ResultScreenInfo{"t", std::vector<FinalResult>{{1, 50, 0, "d@t", ""}}, 0, 0};
  table.handCards = CardInfo{"t", CARD_SHAPE_FLOWER, {baseCard(5, 40), baseCard(6, 13)}};

  // The constructor itself passes the table id, mode and type to the hub; the three checks that
  // follow need no further call.
  Game game(hub, table);
  EXPECT_EQ("t", hub.tableId);
  EXPECT_EQ(4, hub.gameMode);
  EXPECT_EQ("classic", hub.gameType);

  EXPECT_EQ("t", game.getTableId());
  EXPECT_EQ(4, game.getMaxPlayers());
  EXPECT_EQ(3, game.getRows());
  EXPECT_EQ(5, game.getColumns());
  EXPECT_EQ(1, game.getTimerRows());
  EXPECT_EQ(2, game.getTimerColumns());
  EXPECT_TRUE(game.getDealer());
  EXPECT_EQ("boss@t", game.getTableAdmin());
  EXPECT_EQ("private", game.getTableType());
  EXPECT_EQ("about", game.getInfoAboutTable());
  EXPECT_EQ("on", game.getPrivatechatButton());
  EXPECT_EQ("off", game.getPublicchatButton());
  EXPECT_TRUE(game.isCheatButtonEnable());
  EXPECT_TRUE(game.isStandUpPressed());
  EXPECT_FALSE(game.isUserPlayingOffline());
  EXPECT_EQ(0, game.getPendingRequest());
  // No cards have been played in this record, so "starting_game" from fourSeatTable is what sets
  // the state.
  EXPECT_EQ(GAMESTATE_GAME_STARTED, game.getGameState());

  ASSERT_NE(nullptr, game.getPiles());
  ASSERT_EQ(3u, game.getPiles()->size());
  EXPECT_EQ(PILE_SHAPE_HEARTS, game.getPiles()->at(0).getShape());
  EXPECT_EQ((std::vector<Winners>{{1, "d@t"}}), *game.getWinners());
  EXPECT_TRUE(game.isPlayerPresentInwinner("d@t"));
  EXPECT_FALSE(game.isPlayerPresentInwinner("b@t"));
  EXPECT_EQ(*table.resultScreenInfo, *game.getResultStruct());

  // The local hand comes from the hand record, and with it the hand's shape.
  ASSERT_NE(nullptr, game.getMyPlayer());
  // Base 40 becomes the ace of spades and base 13 the king of clubs; ids and order are those of
  // the hand record.
  EXPECT_EQ((std::vector<Card>{Card(Ace, ESpade, 5), Card(King, EClubs, 6)}),
            *game.getMyPlayer()->getHandCards());
  EXPECT_EQ(CARD_SHAPE_FLOWER, game.getHandCardsShape());

  ASSERT_NE(nullptr, game.getTurnInfo());
  EXPECT_EQ("b@t", game.getTurnInfo()->getPlayerId());
  EXPECT_DOUBLE_EQ(10, game.getTurnInfo()->getStartTime());
  EXPECT_DOUBLE_EQ(25, game.getTurnInfo()->getEndTime());
  EXPECT_EQ("t", game.getTurnInfo()->getTableId());
  // The turn belongs to b@t while the own seat is me@t, so this is not the local player's turn.
  EXPECT_FALSE(game.getTurnInfo()->getTurn());
}

// Absent parts read as null pointers, so callers have to test them before use; the seat map and
// the table lines are empty instead, and the hand shape falls back to CARD_SHAPE_LINEAR.
TEST(GameBuild, MissingPartsStayAbsent) {
  RecordingHub hub;
  TableInfo table;
  table.pileVector = PileVector{};  // a pile record without piles counts as none
  Game game(hub, table);
  EXPECT_EQ(nullptr, game.getPiles());
  EXPECT_EQ(nullptr, game.getWinners());
  EXPECT_EQ(nullptr, game.getResultStruct());
  EXPECT_EQ(nullptr, game.getTurnInfo());
  EXPECT_EQ(nullptr, game.getMyPlayer());
  EXPECT_TRUE(game.getSpritesInfo().empty());
  EXPECT_TRUE(game.getTableBasicInfo().empty());
  EXPECT_EQ(CARD_SHAPE_LINEAR, game.getHandCardsShape());
}

TEST(GameBuild, SeatsAndTheOwnSeat) {
  RecordingHub hub;
  TableInfo table = fourSeatTable();
  // Two records for seat 3: the later one takes it.
  table.players.push_back(seatRecord("e@t", 3));
  Game game(hub, table);

  const Game::Seats& seats = game.getSpritesInfo();
  ASSERT_EQ(4u, seats.size());
  EXPECT_EQ("e@t", seats.at(3)->getPlayerId());
  // Losing the seat removes d@t from the lookup by id too, not just from the seat map.
  EXPECT_EQ(nullptr, game.getPlayerForId("d@t"));
  for (const auto& [index, player] : seats) {
    SCOPED_TRACE(index);
    EXPECT_EQ("sit_here.png", player->getPlayerBackgroundImage());
    EXPECT_EQ(player->getPlayerId() == "me@t" ? Player::TYPE_MINE : Player::TYPE_OTHER,
              player->getType());
  }
  ASSERT_NE(nullptr, game.getMyPlayer());
  // The own player and the entry for seat 0 are the same object, so a change made through one is
  // seen through the other.
  EXPECT_EQ(seats.at(0).get(), game.getMyPlayer());
  EXPECT_EQ(seats.at(1).get(), game.getPlayerForId("b@t"));
}

// Without the bot option the record's maxPlayers of 9 stands. With it the number of seats counts
// instead: the four of fourSeatTable plus e@t make 5.
TEST(GameBuild, ReplacingLeaversWithBotsSizesTheTableBySeats) {
  RecordingHub hub;
  TableInfo table = fourSeatTable();
  table.maxPlayers = 9;
  table.players.push_back(seatRecord("e@t", 4));
  {
    Game game(hub, table);
    EXPECT_EQ(9, game.getMaxPlayers());
  }
  table.replaceWithBot = true;
  Game game(hub, table);
  EXPECT_TRUE(game.replaceWithBotEnabled());
  EXPECT_EQ(5, game.getMaxPlayers());
}

// Played cards override the server text only when the own player has a seat: an own card among
// them gives GAMESTATE_CARD_THROWN, only others' cards give GAMESTATE_THROW_CARD. Otherwise
// "rematch" holds and gives GAMESTATE_RESULT.
TEST(GameBuild, CardsOnTheTableDecideTheStateWhenSeated) {
  struct Case {
    const char* name;
    std::string myPlayerId;
    std::vector<std::string> played;
    int state;
  } cases[] = {
      {"own card on the table", "me@t", {"me@t", "b@t"}, GAMESTATE_CARD_THROWN},
      {"only others played", "me@t", {"b@t"}, GAMESTATE_THROW_CARD},
      {"not seated: the server text holds", "nobody", {"b@t"}, GAMESTATE_RESULT},
      {"nothing played", "me@t", {}, GAMESTATE_RESULT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    // Has to be set before the Game is built, because the constructor uses it to find the own
    // seat.
    hub.myPlayerId = c.myPlayerId;
    TableInfo table = fourSeatTable();
    table.tableState = "rematch";
    int id = 100;
    for (const std::string& player : c.played) table.playersCardMap[player] = baseCard(id++, 20);
    table.playersCardMap["c@t"] = std::nullopt;  // an entry without a card is skipped
    Game game(hub, table);
    EXPECT_EQ(c.state, game.getGameState());
    // The played cards are kept even when the own player isn't seated: the "nobody" row still
    // holds the one card of b@t. The empty entry for c@t never counts.
    EXPECT_EQ(c.played.size(), game.getPlayersCardInfo().size());
  }
}

TEST(GameBuild, TrickPileTellsWhoPlayedWhatWhenTheRecordOnlyNamesTheStarter) {
  RecordingHub hub;
  TableInfo table = fourSeatTable();
  // c started the trick; d has finished, so after c comes me (seat 0, going
  // round), then b.
  table.roundStartPlayer = "c@t";
  table.winners = {{1, "d@t"}};
  // Cards are dealt out to players in the order they lie in the pile. The walk goes seat 2 (c),
  // past seat 3 (d, already a winner), then seat 0 (me), so card 31 is c's and 32 is mine; b has
  // not played yet.
  table.pileVector->piles[0].cards = {baseCard(31, 40), baseCard(32, 41)};
  Game game(hub, table);

  const auto played = game.getPlayersCardInfo();
  ASSERT_EQ(2u, played.size());
  EXPECT_EQ(31, played.at("c@t").getCardId());
  EXPECT_EQ(32, played.at("me@t").getCardId());
  // The cards worked out from the pile count like recorded ones: the own card is among them, so
  // the state is no longer that of "starting_game".
  EXPECT_EQ(GAMESTATE_CARD_THROWN, game.getGameState());
  EXPECT_EQ("c@t", game.getRoundStartPlayer());
}

// Each value set here differs from the one fourSeatTable supplied where it supplied one, so a
// setter that did nothing would show up.
TEST(GameBuild, PlainSettersAndTheMembersNothingCalls) {
  RecordingHub hub;
  Game game(hub, fourSeatTable());
  game.setTableId("u");
  game.setGameMode(2);
  game.setGameType("pro");
  game.setTableType("private");
  game.setTableAdmin("b@t");
  game.setCurrentPlayerId("c@t");
  game.setInfoAboutTable("info");
  game.setDealer(1);
  game.setRows(7);
  game.setColumns(8);
  game.setTimerRows(2);
  game.setTimerColumns(3);
  game.setPrivatechatButton("disable");
  game.setPublicchatButton("enable");
  game.setReplaceWithBot(true);
  game.setStandUpPressed(true);
  game.setCheatButtonPressed(true);
  game.setUserPlayingOffline(true);
  game.setMaxPlayers(5);
  EXPECT_EQ(std::make_tuple(game.getTableId(), game.getGameMode(), game.getGameType(), game.getTableType(),
                            game.getTableAdmin(), game.getCurrentPlayerId(), game.getInfoAboutTable()),
            std::make_tuple(std::string("u"), 2, std::string("pro"), std::string("private"),
                            std::string("b@t"), std::string("c@t"), std::string("info")));
  EXPECT_EQ(std::make_tuple(game.getDealer(), game.getRows(), game.getColumns(), game.getTimerRows(),
                            game.getTimerColumns(), game.getMaxPlayers()),
            std::make_tuple(true, 7, 8, 2, 3, 5));
  EXPECT_EQ(std::make_pair(game.getPrivatechatButton(), game.getPublicchatButton()),
            std::make_pair(std::string("disable"), std::string("enable")));
  EXPECT_TRUE(game.replaceWithBotEnabled() && game.isStandUpPressed() && game.isCheatButtonEnable() &&
              game.isUserPlayingOffline());
  EXPECT_EQ(hub.tableId, "t");  // a plain setter tells nobody

  // The table information comes from the server's lines only.
  game.setTableBasicInfo({"Boot Value:100", "Pot Balance:400"});
  // These two setters don't change what the getters return: boot value and pot balance are looked
  // up in the lines given just before, so 100 and 400 remain.
  game.setBootValue("5");
  game.setPotBalance("6");
  EXPECT_EQ(std::make_pair(game.getBootValue(), game.getPotBalance()),
            std::make_pair(std::string("100"), std::string("400")));

  // Both leave calls simply report 0 here, for the own player and for index 2 alike.
  EXPECT_EQ(game.iLeaveTheTable(), 0);
  EXPECT_EQ(game.playerLeaveTableAtIndex(2), 0);
  game.getMyPlayer()->addHandCardsToPlayer({Card(King, EClubs, 1), Card(Two, EClubs, 2)});
  game.sorthandCards();
  // The hand keeps the order in which it was added: the king with id 1 stays ahead of the two with
  // id 2.
  EXPECT_EQ((std::vector<int>{1, 2}), cardIdsOf(*game.getMyPlayer()->getHandCards()));
  const Card a(Ace, ESpade, 3), b(Two, EHeart, 4);
  // Neither card comes before the other, in either order, so the comparison treats the two as
  // equivalent.
  EXPECT_FALSE(Game::mySortFunction(&a, &b));
  EXPECT_FALSE(Game::mySortFunction(&b, &a));

  game.setPlayersCardInfoMap({{"b@t", Card(Five, EHeart, 9)}});
  // The game started without played cards, so the map now holds exactly the entry that was set.
  ASSERT_EQ(1u, game.getPlayersCardInfo().size());
  EXPECT_EQ(9, game.getPlayersCardInfo().at("b@t").getCardId());
}

TEST(GameBuild, RemovingASeatOrPileCards) {
  RecordingHub hub;
  TableInfo table = fourSeatTable();
  table.pileVector->piles[1].cards = {baseCard(10, 1), baseCard(11, 2), baseCard(12, 3)};
  table.pileVector->piles[2].cards = {baseCard(20, 4)};
  Game game(hub, table);

  game.removePlayerAndUpdatePlayersInfo("c@t");
  std::vector<int> seats;
  for (const auto& [seat, player] : game.getSpritesInfo()) seats.push_back(seat);
  // Seats are not renumbered when one empties: d@t keeps seat 3 and a gap stays at 2.
  EXPECT_EQ((std::vector<int>{0, 1, 3}), seats);
  EXPECT_EQ(nullptr, game.getPlayerForId("c@t"));
  game.removePlayerAndUpdatePlayersInfo("me@t");
  EXPECT_EQ(nullptr, game.getPlayerForId("me@t"));
  ASSERT_NE(nullptr, game.getMyPlayer());  // still valid: the model shares it
  EXPECT_EQ("me@t", game.getMyPlayer()->getPlayerId());
  // An id that has no seat changes nothing; two of the four seats were removed above, so two are
  // left.
  game.removePlayerAndUpdatePlayersInfo("nobody");
  EXPECT_EQ(2u, game.getSpritesInfo().size());

  // Each record's cards leave the pile of its own tag, matched by card id.
  game.removeFromPile({pileRecord(2, {baseCard(11, 2), baseCard(20, 4)}), pileRecord(3, {baseCard(20, 4)}),
                       pileRecord(9, {baseCard(10, 1)})});
  // Pile ids run one ahead of the index, so tag 2 is the pile at index 1. It loses 11; card 20 in
  // the same record isn't in that pile and is ignored there. Tag 9 matches no pile, so card 10
  // stays although it is named.
  EXPECT_EQ((std::vector<int>{10, 12}), cardIdsOf(game.getPiles()->at(1).cards()));
  // Card 20 goes because of the record tagged 3, not because the record tagged 2 names it as well.
  EXPECT_TRUE(game.getPiles()->at(2).cards().empty());
}

// A line splits at its first colon into key and value, and the named getters look their key up in
// the resulting map. The original lines are kept beside the map, in their order.
TEST(TableBasicInfo, KeyValueLines) {
  RecordingHub hub;
  TableInfo table;
  table.gameStartInfo = GameStartInfo{};
  table.gameStartInfo->messages = {"Boot Value:100", "Pot Balance:400", "Deck Count:1"};
  Game game(hub, table);
  EXPECT_EQ("100", game.getBootValue());
  EXPECT_EQ("400", game.getPotBalance());
  EXPECT_EQ("1", game.getDeckCount());
  // No line has this key, so the getter answers with an empty text.
  EXPECT_EQ("", game.getCheatAmount());
  EXPECT_EQ(table.gameStartInfo->messages, game.getTableBasicInfo());

  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::unordered_map<std::string, std::string> map;
  } cases[] = {
      {"a value keeps its own colons", {"Cheat Amount:1:30"}, {{"Cheat Amount", "1:30"}}},
      {"a line without a colon is key and value", {"Boot Value"}, {{"Boot Value", "Boot Value"}}},
      {"a repeated key takes the later value", {"Boot Value:1", "Boot Value:2"}, {{"Boot Value", "2"}}},
      {"an empty key", {":5"}, {{"", "5"}}},
  };
  // One game serves all the rows, and the whole map is compared, so leftovers of an earlier row
  // would fail: new lines replace the old ones and don't add to them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.setTableBasicInfo(c.lines);
    EXPECT_EQ(c.map, game.getKeyValueMap());
    EXPECT_EQ(c.lines, game.getTableBasicInfo());
  }
  // No lines leave the previous information in place.
  game.setTableBasicInfo({});
  // What remains is the last row of the table above, ":5" under the empty key. A row added after
  // it would change what these two checks must expect.
  EXPECT_EQ((std::vector<std::string>{":5"}), game.getTableBasicInfo());
  EXPECT_EQ("5", game.getKeyValueMap().at(""));
}

// The part of the address before the slash decides the route. If it is the table's id "t", the
// part after the slash names the speaker; otherwise the first part is the speaker, who must have a
// seat, and the rest is ignored.
TEST(TableChat, MessagesFromTheTableAndFromSeatedPlayers) {
  struct Case {
    const char* name;
    std::string from;
    bool shown;
    std::string sender;
    std::string content;
  } cases[] = {
      {"relayed by the table for a seated nick", "t/b@t", true, "b@t", "name-b@t says : hi"},
      {"relayed by the table for a friend", "t/pal", true, "t", "Pal says : hi"},
      {"relayed by the table for a stranger", "t/who", true, "who", "Player says : hi"},
      {"sent straight by a seated player", "c@t/phone", true, "c@t", "name-c@t says : hi"},
      {"sent straight by somebody not seated", "x@t/phone", false, "", ""},
  };
  // Each row gets a hub and a game of its own, so the counts of bubbles, chat entries and
  // refreshes start from zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    // The hub knows the node "pal" as a friend named Pal. Somebody who is neither seated nor a
    // friend appears under the plain name "Player".
    hub.friendNode = "pal";
    hub.friendName = "Pal";
    Game game(hub, fourSeatTable());
    EXPECT_EQ(c.shown, game.handleMessageReceived(c.from, "hi"));
    // A rejected message leaves no trace: neither the chat list nor the hub's bubbles may grow,
    // and there is nothing further to compare.
    if (!c.shown) {
      EXPECT_TRUE(game.getTableChatVector().empty());
      EXPECT_TRUE(hub.bubbles.empty());
      continue;
    }
    ASSERT_EQ(1u, hub.bubbles.size());
    // The bubble shows the bare text, while the entry in the table chat carries the speaker's name
    // in front, as in "name-b@t says : hi".
    EXPECT_EQ("hi", hub.bubbles[0].content);
    EXPECT_EQ(GameMsgStruct::RECEIVED, hub.bubbles[0].msgReceivedType);
    ASSERT_EQ(1u, game.getTableChatVector().size());
    const GameMsgStruct& entry = game.getTableChatVector()[0];
    // For a friend the entry names the table "t" as sender, not the friend's node; only the
    // content shows the name.
    EXPECT_EQ(c.sender, entry.sender);
    EXPECT_EQ(c.content, entry.content);
    EXPECT_EQ(1, hub.chatRefreshes);
  }
}

}  // namespace
