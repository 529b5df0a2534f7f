// Plays whole offline games against the app's own bots' script with a small
// referee of the table rules, checking that every answer is legal.
#include <algorithm>
#include <random>
#include <set>

#include "tests/GameLib/services/ScriptTestSupport.h"

namespace {

using zorva::LuaHelper;
using zorva::LuaObject;
using zorva::LuaParam;
using zorva::Response;

// Cards 1 to 52 lie in four runs of thirteen, so the division finds the run: card 13 gives 12 / 13
// + 1 = 1, card 14 gives 13 / 13 + 1 = 2 and card 40 gives 39 / 13 + 1 = 4.
int suitOf(int card) { return (card - 1) / 13 + 1; }
// Ranks run from 2 to 14, which leaves 0 free for the referee to score cards outside the led suit.
// Card 27 gives 26 % 13 + 1 = 1 and so 14; card 52 gives 51 % 13 + 1 = 13.
int rankOf(int card) {
  int value = (card - 1) % 13 + 1;
  return value == 1 ? 14 : value;  // aces rank high
}
// Its holder makes the first move of a game.
constexpr int kAceOfSpades = 40;

// The script is sent card numbers as decimal text, but answers with an integer.
std::vector<std::string> texts(const std::vector<int>& cards) {
  std::vector<std::string> out;
  for (int c : cards) out.push_back(std::to_string(c));
  return out;
}

class BotScriptTest : public scripttest::ScriptTest {
 protected:
  // The base fixture must be ready before the script loads. A fatal failure here makes the test
  // framework skip the test body, so no game is played against a script that did not load.
  void SetUp() override {
    ScriptTest::SetUp();
    ASSERT_TRUE(loadOwnScript(helper));
  }

  // The check is not fatal: a game goes on after a failed call, and the message names the call
  // that failed.
  void expectFine(const Response& r, const char* call) {
    EXPECT_FALSE(r.isError) << call << ": " << r.errorMessage;
  }

  // The table is a local that stays alive until the call returns. The null pointer ends the
  // argument list, as in the other calls here.
  void sendCards(const char* function, const std::vector<int>& cards) {
    LuaObject table;
    table.insertVal("cards", LuaParam(texts(cards)));
    LuaParam arg(&table);
    expectFine(helper.callVoidLuaFuncWithParam(function, &arg, nullptr), function);
  }

  // Makes one call per seat. Each table has a single key, the seat number as text, and the same
  // seat follows as an integer argument. The caller must pass four hands.
  void sendHands(const std::vector<std::vector<int>>& hands) {
    for (int seat = 0; seat < 4; ++seat) {
      LuaObject table;
      table.insertVal(std::to_string(seat), LuaParam(texts(hands[seat])));
      LuaParam arg(&table), seatArg(seat);
      expectFine(helper.callVoidLuaFuncWithParam("set_current_hand_cards_of_every_player", &arg,
                                                 &seatArg, nullptr),
                 "set_current_hand_cards_of_every_player");
    }
  }

  LuaHelper helper;
};

TEST_F(BotScriptTest, ShufflingGivesTheWholeDeckUnderKeysZeroToFiftyOne) {
  Response r = helper.callLuaObjectFuncWithParam("card_shuffling", nullptr);
  expectFine(r, "card_shuffling");
  // The set drops duplicates, so 52 entries with 1 as the smallest and 52 as the largest can only
  // be the full deck. The map size rules out extra keys.
  std::set<int> cards;
  for (int k = 0; k < 52; ++k) {
    LuaParam v = r.tableResult.getVal(std::to_string(k));
    ASSERT_EQ(v.type, zorva::LPT_INT) << k;
    cards.insert(v.intValue);
  }
  EXPECT_EQ(r.tableResult.map.size(), 52u);
  EXPECT_EQ(cards.size(), 52u);
  EXPECT_EQ(*cards.begin(), 1);
  EXPECT_EQ(*cards.rbegin(), 52);
}

TEST_F(BotScriptTest, EveryAnswerIsLegalOverWholeGames) {
  // The seed alone decides the deal, so a failure traced to a seed can be played again with the
  // same standard library.
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<int> deck(52);
    for (int i = 0; i < 52; ++i) deck[i] = i + 1;
    std::shuffle(deck.begin(), deck.end(), std::mt19937(seed));
    std::vector<std::vector<int>> hands(4);
    for (int seat = 0; seat < 4; ++seat)
      hands[seat].assign(deck.begin() + 13 * seat, deck.begin() + 13 * seat + 13);
    const std::vector<std::string> ids{"me", "bot1", "bot2", "bot3"};

    LuaParam logPath((home->path() + "logs.lua").c_str());
    expectFine(helper.callVoidLuaFuncWithParam("initLogFile", &logPath, nullptr), "initLogFile");
    // The order matters: the reset drops what the previous game left, the hands follow, and
    // init_player_probability takes no arguments, so the hands have to be in the script before it
    // runs.
    expectFine(helper.callVoidLuaFuncWithParam("reset_members", nullptr), "reset_members");
    sendHands(hands);
    expectFine(helper.callVoidLuaFuncWithParam("init_player_probability", nullptr), "init");

    // The whole deck is dealt, so the loop finds exactly one holder of the ace and the starting 0
    // is just a placeholder.
    int turn = 0;
    for (int seat = 0; seat < 4; ++seat)
      if (std::count(hands[seat].begin(), hands[seat].end(), kAceOfSpades)) turn = seat;
    std::vector<std::pair<int, int>> trick;  // seat, card
    std::vector<int> discard;
    std::set<int> winners;
    bool laad = false;
    int moves = 0;
    // Three empty hands end a game. The limit of 2000 moves turns a game that never ends into a
    // failed check below instead of a hanging test.
    while (winners.size() < 3 && moves < 2000) {
      ++moves;
      // The data sent before every choice, in the engine's order.
      std::vector<int> onTable;
      for (auto& [s, c] : trick) onTable.push_back(c);
      if (onTable.empty())
        expectFine(helper.callVoidLuaFuncWithParam("clear_cards_of_throwable_pile", nullptr), "clear");
      else
        sendCards("set_cards_of_throwable_pile", onTable);
      // At this point the flag still describes the previous card, because it is updated only after
      // the referee has judged a move.
      LuaParam laadFlag(laad);
      expectFine(helper.callVoidLuaFuncWithParam("was_case_of_laad", &laadFlag, nullptr), "laad");
      if (!discard.empty()) sendCards("set_cards_of_discarded_pile", discard);
      // Hands are sent again before every choice, since a played card leaves one and a laad adds
      // cards to another.
      sendHands(hands);
      expectFine(helper.callIntLuaFuncWithParam("clear_suits_on_which_laad_was_given", nullptr), "suits");
      // The referee keeps no history of laads or rounds, so these calls get the same constants on
      // every move and are checked only for errors.
      LuaParam zero(0), empty(""), minusOne(-1), rounds(13);
      expectFine(helper.callIntLuaFuncWithParam("suit_from_which_laad_was_given", &zero, nullptr), "suit");
      expectFine(helper.callStringLuaFuncWithParam("player_who_was_given_laad", &empty, &minusOne, nullptr),
                 "player");
      expectFine(helper.callIntLuaFuncWithParam("average_number_of_rounds_in_a_session", &rounds, nullptr),
                 "average");
      expectFine(helper.callIntLuaFuncWithParam("set_number_of_rounds_in_current_session", &zero, nullptr),
                 "rounds");
      expectFine(helper.callVoidLuaFuncWithParam("initialize", nullptr), "initialize");
      LuaParam who(ids[turn].c_str()), position(turn);
      Response r = helper.callIntLuaFuncWithParam("remove_card_from_player_hand", &who, &position, nullptr);
      expectFine(r, "remove_card_from_player_hand");
      int card = r.intResult;

      // The referee: the card is held, and the led suit is followed when possible.
      std::vector<int>& hand = hands[turn];
      // The iterator is reused by the erase below, so nothing may change this hand in between. The
      // fatal check stops the test before an end iterator could be erased.
      auto held = std::find(hand.begin(), hand.end(), card);
      ASSERT_NE(held, hand.end()) << "seat " << turn << " played " << card;
      if (!trick.empty()) {
        int led = suitOf(trick.front().second);
        bool canFollow = std::any_of(hand.begin(), hand.end(), [&](int c) { return suitOf(c) == led; });
        if (canFollow) {
          EXPECT_EQ(suitOf(card), led) << "seat " << turn << " must follow suit";
        }
        else {
          // Ranks are compared, not card numbers, so with cards 1 and 27 in hand either ace is
          // accepted.
          int highest = *std::max_element(hand.begin(), hand.end(),
                                          [](int a, int b) { return rankOf(a) < rankOf(b); });
          EXPECT_EQ(rankOf(card), rankOf(highest)) << "laad is given with the highest card";
        }
      }
      hand.erase(held);
      trick.emplace_back(turn, card);

      int led = suitOf(trick.front().second);
      size_t active = 4 - winners.size();
      // The first card of a trick is never a laad, because it sets the led suit itself.
      laad = suitOf(card) != led;
      if (laad || trick.size() == active) {
        // The highest card of the led suit takes a laad into the hand, or leads next.
        auto top = std::max_element(trick.begin(), trick.end(), [&](auto& a, auto& b) {
          // A card outside the led suit scores 0, below the lowest real rank of 2. With 10, 13 and
          // 45 on the table the scores are 10, 13 and 0, so the seat that played 13 takes the
          // cards.
          int ra = suitOf(a.second) == led ? rankOf(a.second) : 0;
          int rb = suitOf(b.second) == led ? rankOf(b.second) : 0;
          return ra < rb;
        });
        int taker = top->first;
        for (auto& [s, c] : trick) (laad ? hands[taker] : discard).push_back(c);
        trick.clear();
        for (int s = 0; s < 4; ++s)
          if (hands[s].empty()) winners.insert(s);
        turn = taker;
        // Moves on from a taker who is out to the next seat still playing, with seat 3 followed by
        // seat 0. The step limit ends the loop even if all four seats are out.
        for (int step = 0; step < 4 && winners.count(turn); ++step) turn = (turn + 1) % 4;
      } else {
        if (hand.empty()) winners.insert(turn);
        // The body runs before the test, so the turn always leaves the seat that just played.
        do turn = (turn + 1) % 4; while (winners.count(turn) && winners.size() < 4);
      }
    }
    EXPECT_GE(winners.size(), 3u) << "the game ends";
    expectFine(helper.callVoidLuaFuncWithParam("reset_members", nullptr), "reset_members");
  }
}

// The script's choices as a careful player makes them, one table of moves
// on one seat: what it holds, what lies on the table, what it answers.
TEST_F(BotScriptTest, ChoicesLeadFollowAndLaadAsACarefulPlayerDoes) {
  struct Move {
    const char* name;
    std::vector<std::string> hand;   // seat 1's hand as the engine sends it
    std::vector<int> onTable;        // empty: the seat leads
    std::vector<int> laadSuits;      // suits a laad was given on since the last discard
    int expected;
  };
  // Clubs 1-13, diamonds 14-26, hearts 27-39, spades 40-52; aces high.
  const Move moves[] = {
      {"leads the lowest card of the suit the others can follow most", {"2", "3", "13", "31"}, {}, {}, 31},
      {"follows with the highest card under the one that holds the trick", {"2", "9", "13", "31"}, {10}, {}, 9},
      {"follows low when every card it holds is above the trick's", {"13", "1", "31"}, {2}, {}, 13},
      {"gives laad with its highest card when it cannot follow", {"1", "2", "13", "31"}, {45}, {}, 1},
      {"keeps away from a suit a laad was given on", {"2", "3", "40", "41"}, {}, {1}, 41},
  };
  // In the second row 13 would beat the 10 on the table, so 9 is the highest card below it. In the
  // third, 13 and 1 both beat 2, and the king ranks under the ace. In the last, clubs are avoided,
  // leaving the ace 40 and the two 41, and the lower is led.
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    // The script's state outlives a row, so without the reset the laad suits and hands of earlier
    // rows would affect later ones.
    helper.callVoidLuaFuncWithParam("reset_members", nullptr);
    LuaObject hand;
    hand.insertVal("1", LuaParam(m.hand));
    LuaParam arg(&hand), seat(1), who("bot1");
    helper.callVoidLuaFuncWithParam("set_current_hand_cards_of_every_player", &arg, &seat, nullptr);
    if (m.onTable.empty()) helper.callVoidLuaFuncWithParam("clear_cards_of_throwable_pile", nullptr);
    else sendCards("set_cards_of_throwable_pile", m.onTable);
    for (int suit : m.laadSuits) {
      LuaParam s(suit);
      helper.callIntLuaFuncWithParam("set_suits_on_which_laad_was_given", &s, nullptr);
    }
    EXPECT_EQ(helper.callIntLuaFuncWithParam("remove_card_from_player_hand", &who, &seat, nullptr).intResult,
              m.expected);
  }
  // Seat 3 has had no hand since the last reset; the answer 0 is not a card number.
  LuaParam who("bot1"), nobody(3);
  EXPECT_EQ(helper.callIntLuaFuncWithParam("remove_card_from_player_hand", &who, &nobody, nullptr).intResult, 0);
}

// The cards a laad brought into the hand are not led back while the bot
// holds another card: seed 15's bots led one two of diamonds fourteen times.
TEST_F(BotScriptTest, TheCardsJustTakenByALaadAreNotLedBack) {
  // Does not reset the script between choices: what it remembers of its earlier leads is exactly
  // what the test examines.
  auto choose = [&](const std::vector<std::string>& held) {
    LuaObject hand;
    hand.insertVal("1", LuaParam(held));
    LuaParam arg(&hand), seat(1), who("bot1");
    helper.callVoidLuaFuncWithParam("set_current_hand_cards_of_every_player", &arg, &seat, nullptr);
    helper.callVoidLuaFuncWithParam("clear_cards_of_throwable_pile", nullptr);
    return helper.callIntLuaFuncWithParam("remove_card_from_player_hand", &who, &seat, nullptr).intResult;
  };
  helper.callVoidLuaFuncWithParam("reset_members", nullptr);
  // Two of diamonds led; a laad brings it back with the king of spades.
  EXPECT_EQ(choose({"15", "20", "23"}), 15);
  const int next = choose({"15", "52", "20", "23"});
  // The two checks rule out both cards that came with the laad but leave the choice between 20 and
  // 23 open.
  EXPECT_NE(next, 15);
  EXPECT_NE(next, 52) << "nor the laad's card";
  // With nothing else left, what it took is all it can lead.
  helper.callVoidLuaFuncWithParam("reset_members", nullptr);
  EXPECT_EQ(choose({"15"}), 15);
  EXPECT_EQ(choose({"15", "52"}), 15);
}

}  // namespace
