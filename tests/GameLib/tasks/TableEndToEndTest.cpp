// A whole table played to its final result over the task layer against the
// loopback game server: the client logs in as a guest, is seated right after
// login, follows every push into a small view of its hand and the trick, and
// throws a card of its own on each of its turns. The server's log then tells
// whether every push was acknowledged and every throw answered, and what the
// server sent, to hold the records against.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameLib/talk/base/thread.h"
#include "GameLib/talk/base/timeutils.h"
#include "GameLib/tasks/FinalResultMessages.h"
#include "GameLib/tasks/HandMessages.h"
#include "GameLib/tasks/LeaveMessages.h"
#include "GameLib/tasks/PileMessages.h"
#include "GameLib/tasks/RoundResultMessages.h"
#include "GameLib/tasks/TableInfoMessages.h"
#include "GameLib/tasks/TableUpdateMessages.h"
#include "GameLib/tasks/TurnMessages.h"
#include "GameLib/xmpp/XmppPump.h"
#include "GameLib/xmpp/XmppSocket.h"
#include "platform/Scheduler.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/LoopbackServerFixture.h"
#include "tests/support/TestHome.h"

namespace {

using testsupport::GameServerHarness;
using testsupport::ServerLogEvent;

const char kGuestToken[] = "table-guest-2207";
const char kWrongSuit[] = "Throw card of valid suit";
const int kCardIdOffset = 100;  // the server's card id is the base value + 100
const int kPlayPile = 1;
const int kLimitMs = 20000;  // the whole game; a silent server fails the test here

int baseOf(const BaseCard& card) { return card.cardId - kCardIdOffset; }
int suitOf(int base) { return (base - 1) / 13 + 1; }

// The table as the test's scenario plays it: seeded, with short pauses, and a
// client turn long enough that the table never has to play for us.
std::string scenario(int seed, const std::string& extra = "") {
  return "{\"ack_timeout_ms\": 8000" + extra +
         ", \"table\": {\"join\": \"login\", \"seed\": " + std::to_string(seed) +
         ", \"turn_timeout_ms\": 8000, \"bot_delay_ms\": 2, \"card_pause_ms\": 2"
         ", \"trick_pause_ms\": 5}}";
}

class RecordingWatchdog : public buzz::RequestWatchdog {
 public:
  RecordingWatchdog() { Install(this); }
  ~RecordingWatchdog() override { Install(nullptr); }
  void OnPingmeBackFailed(buzz::XmppTask*) override { ++fired; }
  int fired = 0;
};

// One guest at the table: the session on a stepped runner (this thread is the
// XMPP thread and the main thread at once), the push listeners and what they
// delivered, and the client's view of its hand and the trick.
class TablePlayer : public sigslot::has_slots<> {
 public:
  TablePlayer(const GameServerHarness& server, bool tls) {
    testsupport::setGuestLogin(settings_, server, tls ? server.tlsPort() : server.plainPort(),
                               tls, kGuestToken);
    pump_.client()->SignalStateChange.connect(this, &TablePlayer::OnState);
  }

  ~TablePlayer() {
    // Closures still queued hold records: free them with the player.
    plat::Scheduler::getInstance()->takeAllFunctionsToBePerformed();
  }

  // The listeners go in before any byte is read: the table pushes right after
  // the login succeeds.
  void LogIn() {
    pump_.DoLogin(settings_, new buzz::XmppSocket(&settings_), nullptr);
    Listen<MCG_Tasks::TableInformationListenerTask>(tableInfos, [this](const TableInfo& t) {
      tableJid = t.tableId;
    });
    Listen<CardInfoTask>(hands, [this](const CardInfo& h) {
      hand.clear();
      for (const BaseCard& c : h.cards) hand.insert(baseOf(c));
    });
    Listen<GameStartListenerTask>(gameStarts);
    Listen<PlayerTurnListenerTask>(turns, [this](const TurnReceivedStruct& t) {
      if (t.playerTurn == me()) Throw();
    });
    Listen<PileInfoTask>(pileInfos);
    Listen<UpdatePile>(botCards, [this](const PileVector& p) { Played(p); });
    Listen<TurnMissedListenerTask>(missed, [this](const PileVector& p) { Played(p); });
    Listen<EveryRoundResultListenerTask>(tricks, [this](const RoundResult& r) {
      trick.clear();
      if (r.toHand == me() && !r.piles.empty()) {
        for (const BaseCard& c : r.piles[0].cards) hand.insert(baseOf(c));
      }
    });
    Listen<ResultListenerTask>(results);
    Listen<PlayerLeft>(departures);
    Listen<UpdateMoneyListenerTask>(money);
    Listen<SeatUpdate>(seatUpdates);
  }

  // Steps the session and the main-thread queue until `done` or the limit.
  bool RunUntil(const std::function<bool()>& done, int limitMs = kLimitMs) {
    const uint32_t end = talk_base::TimeAfter(limitMs);
    while (!done() && talk_base::TimeDiff(end, talk_base::Time()) > 0) {
      talk_base::Thread::Current()->ProcessMessages(5);
      plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    }
    return done();
  }

  void Disconnect() { pump_.DoDisconnect(); }
  buzz::XmppPump& pump() { return pump_; }

  std::string me() const { return myBareJid; }

  // What the client's own moves came to.
  struct OwnThrow {
    int card = 0;
    bool illegalOnPurpose = false;
    bool answered = false;
    bool ok = false;
    std::string error;
    std::vector<int> answerCards;  // of the answer's pile
    int answerPile = -1;
  };

  bool open = false;
  bool closed = false;
  std::string myBareJid;
  std::string tableJid;
  std::set<int> hand;  // base values
  std::vector<std::pair<std::string, int>> trick;  // player, base value
  std::vector<OwnThrow> throws;

  std::vector<std::unique_ptr<TableInfo>> tableInfos;
  std::vector<std::unique_ptr<CardInfo>> hands;
  std::vector<std::unique_ptr<GameStartInfo>> gameStarts;
  std::vector<std::unique_ptr<TurnReceivedStruct>> turns;
  std::vector<std::unique_ptr<PileVector>> pileInfos;
  std::vector<std::unique_ptr<PileVector>> botCards;
  std::vector<std::unique_ptr<PileVector>> missed;
  std::vector<std::unique_ptr<RoundResult>> tricks;
  std::vector<std::unique_ptr<ResultScreenInfo>> results;
  std::vector<std::unique_ptr<PlayerLeftInfo>> departures;
  std::vector<std::unique_ptr<UpdateMoneyStruct>> money;
  std::vector<std::unique_ptr<std::vector<PlayerInfoStruct>>> seatUpdates;

 private:
  template <typename Task, typename Record>
  void Listen(std::vector<std::unique_ptr<Record>>& into) {
    Listen<Task>(into, [](const Record&) {});
  }
  template <typename Task, typename Record, typename React>
  void Listen(std::vector<std::unique_ptr<Record>>& into, React react) {
    auto* task = new Task(pump_.client());
    task->callback = [&into, react](std::unique_ptr<Record> record) {
      react(*record);
      into.push_back(std::move(record));
    };
    task->Start();
  }

  void OnState(buzz::XmppEngine::State state) {
    if (state == buzz::XmppEngine::STATE_OPEN) {
      open = true;
      myBareJid = pump_.client()->jid().BareJid().Str();
    }
    if (state == buzz::XmppEngine::STATE_CLOSED) closed = true;
  }

  // A card laid into the trick by someone else (or by the table for us).
  void Played(const PileVector& p) {
    if (p.piles.empty() || p.piles[0].cards.empty()) return;
    const int card = baseOf(p.piles[0].cards[0]);
    trick.emplace_back(p.playerId, card);
    if (p.playerId == me()) hand.erase(card);
  }

  // Follows the led suit when the hand can; otherwise (or leading) any card.
  int LegalCard() const {
    if (!trick.empty()) {
      const int led = suitOf(trick.front().second);
      for (int c : hand)
        if (suitOf(c) == led) return c;
    }
    return hand.empty() ? 0 : *hand.begin();
  }

  // Once per game: a card of another suit while the hand holds the led one
  // (never the Ace of Spades, which may go into any early trick).
  int IllegalCard() const {
    if (trick.empty() || illegalTried_) return 0;
    const int led = suitOf(trick.front().second);
    if (std::none_of(hand.begin(), hand.end(), [&](int c) { return suitOf(c) == led; })) return 0;
    for (int c : hand)
      if (suitOf(c) != led && c != 40) return c;
    return 0;
  }

  void Throw() {
    if (const int wrong = IllegalCard()) {
      illegalTried_ = true;
      Send(wrong, true);
      return;
    }
    if (const int card = LegalCard()) Send(card, false);
  }

  void Send(int card, bool illegal) {
    const size_t slot = throws.size();
    OwnThrow t;
    t.card = card;
    t.illegalOnPurpose = illegal;
    throws.push_back(t);
    auto* task = new CardThrownTask(pump_.client());
    task->callback = [this, slot](bool ok, std::unique_ptr<PileVector> answer) {
      OwnThrow& t = throws[slot];
      t.answered = true;
      t.ok = ok;
      if (answer) {
        t.error = answer->error;
        if (!answer->piles.empty()) {
          t.answerPile = answer->piles[0].pileId;
          for (const BaseCard& c : answer->piles[0].cards) t.answerCards.push_back(baseOf(c));
        }
      }
      if (ok) {
        hand.erase(t.card);
        trick.emplace_back(me(), t.card);
      } else if (t.illegalOnPurpose) {
        Throw();  // the turn is still ours
      }
    };
    task->SendPileInfo(tableJid, card, kPlayPile, card + kCardIdOffset);
    task->Start();
  }

  buzz::XmppClientSettings settings_;
  buzz::XmppPump pump_;
  bool illegalTried_ = false;
};

class TableEndToEndTest
    : public testsupport::LoopbackServerFixture<::testing::TestWithParam<bool>> {
 protected:
  std::vector<ServerLogEvent> TableEvents(const std::string& what) const {
    std::vector<ServerLogEvent> out;
    for (const auto& e : server_->events("table"))
      if (e.str("what") == what) out.push_back(e);
    return out;
  }

  std::string ServerLog() const {
    std::string text;
    for (const auto& e : server_->events())
      if (e.event() != "recv" && e.event() != "send") text += e.line() + "\n";
    return text;
  }

  testsupport::TestHome home_;
  RecordingWatchdog watchdog_;
};

std::vector<int> ints(const rapidjson::Value& array) {
  std::vector<int> out;
  for (const auto& v : array.GetArray()) out.push_back(v.GetInt());
  return out;
}

TEST_P(TableEndToEndTest, AWholeTablePlaysToItsFinalResult) {
  server_->writeScenario(scenario(7));
  TablePlayer player(*server_, GetParam());
  player.LogIn();
  ASSERT_TRUE(player.RunUntil([&] { return player.open || player.closed; }));
  ASSERT_TRUE(player.open) << ServerLog();
  ASSERT_TRUE(player.RunUntil([&] { return !player.results.empty() || player.closed; }))
      << ServerLog();
  ASSERT_FALSE(player.closed);
  // The result is the last push: once its answer is out, leave.
  ASSERT_TRUE(player.RunUntil([&] {
    for (const auto& e : server_->events("ack"))
      if (e.str("ns") == "mcg:iq:result") return true;
    return false;
  }));
  const std::string me = player.me();
  player.Disconnect();
  ASSERT_TRUE(player.RunUntil([&] { return !server_->events("close").empty(); }));

  // Every pushed set was answered as a result, in time, and read into its record.
  EXPECT_TRUE(server_->events("ack-timeout").empty()) << ServerLog();
  EXPECT_TRUE(server_->events("unacked").empty()) << ServerLog();
  EXPECT_TRUE(server_->events("unmatched-answer").empty()) << ServerLog();
  std::map<std::string, size_t> acks;
  for (const auto& e : server_->events("ack")) {
    EXPECT_EQ("result", e.str("type")) << e.line();
    EXPECT_TRUE(e.boolean("empty")) << e.line();
    ++acks[e.str("ns")];
  }
  const std::map<std::string, size_t> records = {
      {"mcg:iq:tableinfo", player.tableInfos.size()},
      {"mcg:iq:startgame", player.gameStarts.size()},
      {"mcg:iq:handcards", player.hands.size()},
      {"mcg:iq:playerturn", player.turns.size()},
      {"mcg:iq:updatemodelhandcard", player.botCards.size()},
      {"mcg:iq:winnerinfo", player.tricks.size()},
      {"mcg:iq:result", player.results.size()},
  };
  EXPECT_EQ(records, acks);
  EXPECT_TRUE(player.missed.empty());
  EXPECT_TRUE(player.pileInfos.empty());
  EXPECT_TRUE(player.departures.empty());
  EXPECT_TRUE(player.money.empty());
  EXPECT_TRUE(player.seatUpdates.empty());
  EXPECT_EQ(0, watchdog_.fired);

  // The seat and the table.
  auto seated = TableEvents("seated");
  ASSERT_EQ(1u, seated.size());
  const std::string table = seated[0].str("table");
  std::vector<std::string> seats;
  for (const auto& p : seated[0].doc()["players"].GetArray()) seats.push_back(p.GetString());
  ASSERT_EQ(1u, player.tableInfos.size());
  const TableInfo& info = *player.tableInfos[0];
  EXPECT_EQ(table, info.tableId);
  EXPECT_EQ(4, info.maxPlayers);
  EXPECT_EQ(4, info.gameMode);
  EXPECT_EQ("classic", info.gameType);
  EXPECT_EQ("public", info.tableType);
  EXPECT_EQ("starting_game", info.tableState);
  EXPECT_EQ("400", info.potMoney);
  EXPECT_EQ("100", info.bootValue);
  ASSERT_EQ(4u, info.players.size());
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seats[i], info.players[i].playerId);
    EXPECT_EQ(std::to_string(i), info.players[i].seatIndex);
    EXPECT_EQ(0, info.players[i].cardCount);  // no game yet when the table is shown
    EXPECT_EQ(seats[i] == me ? me.substr(0, me.find('@')) : "Bot " + std::to_string(i + 1),
              info.players[i].name);
    EXPECT_EQ("1000", info.players[i].money);
    EXPECT_EQ("1", info.players[i].level);
  }
  ASSERT_EQ(2u, info.pileVector ? info.pileVector->piles.size() : 0u);
  EXPECT_EQ(1, info.pileVector->piles[0].pileId);
  EXPECT_TRUE(info.pileVector->piles[0].visible);
  EXPECT_EQ(2, info.pileVector->piles[1].pileId);
  EXPECT_TRUE(info.pileVector->piles[1].turnable);

  // The game's opening and the hand as dealt.
  auto deal = TableEvents("deal");
  ASSERT_EQ(1u, deal.size());
  ASSERT_EQ(1u, player.gameStarts.size());
  EXPECT_EQ("100", player.gameStarts[0]->bootValue);
  EXPECT_EQ("400", player.gameStarts[0]->potMoney);
  EXPECT_EQ((std::vector<std::string>{"Pot Balance:400", "Boot Value:100", "Deck Count:1"}),
            player.gameStarts[0]->messages);
  ASSERT_EQ(1u, player.hands.size());
  std::vector<int> dealt = ints(deal[0].doc()["hands"][me.c_str()]);
  std::vector<int> read;
  for (const BaseCard& c : player.hands[0]->cards) {
    read.push_back(baseOf(c));
    EXPECT_EQ(suitOf(baseOf(c)), c.suit) << c.cardId;
    EXPECT_EQ((baseOf(c) - 1) % 13 + 1, c.value) << c.cardId;
  }
  EXPECT_EQ(dealt, read);
  EXPECT_EQ(table, player.hands[0]->tableId);

  // Every turn, in order, with its time-out.
  auto turnLog = TableEvents("turn");
  ASSERT_EQ(turnLog.size(), player.turns.size());
  for (size_t i = 0; i < turnLog.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(turnLog[i].str("player"), player.turns[i]->playerTurn);
    EXPECT_EQ(8000, player.turns[i]->timeout);
    EXPECT_EQ(table, player.turns[i]->tableId);
  }

  // Every card: the bots' as pushed, ours as thrown; the table never played for us.
  auto plays = TableEvents("play");
  size_t bot = 0;
  std::vector<int> ownPlays;
  for (const auto& e : plays) {
    if (e.str("how") == "bot") {
      ASSERT_LT(bot, player.botCards.size());
      const PileVector& p = *player.botCards[bot++];
      EXPECT_EQ(e.str("player"), p.playerId);
      ASSERT_EQ(1u, p.piles.size());
      EXPECT_EQ(kPlayPile, p.piles[0].pileId);
      ASSERT_EQ(1u, p.piles[0].cards.size());
      EXPECT_EQ(e.integer("card"), baseOf(p.piles[0].cards[0]));
    } else {
      EXPECT_EQ("throw", e.str("how")) << e.line();
      ownPlays.push_back(e.integer("card"));
    }
  }
  EXPECT_EQ(player.botCards.size(), bot);

  // Every throw was answered: the legal ones with the card on the playing
  // area, the one wrong card with the server's refusal.
  auto refused = TableEvents("refused");
  std::vector<int> accepted;
  size_t illegal = 0;
  for (const auto& t : player.throws) {
    SCOPED_TRACE(t.card);
    ASSERT_TRUE(t.answered);
    if (t.illegalOnPurpose) {
      ++illegal;
      EXPECT_FALSE(t.ok);
      EXPECT_EQ(kWrongSuit, t.error);
      continue;
    }
    EXPECT_TRUE(t.ok) << t.error;
    EXPECT_EQ(kPlayPile, t.answerPile);
    EXPECT_EQ(std::vector<int>{t.card}, t.answerCards);
    accepted.push_back(t.card);
  }
  EXPECT_EQ(1u, illegal);
  ASSERT_EQ(1u, refused.size());
  EXPECT_EQ(kWrongSuit, refused[0].str("reason"));
  EXPECT_EQ(ownPlays, accepted);
  size_t thrownRequests = 0;
  for (const auto& e : server_->events("stanza"))
    if (e.str("query_ns") == "mcg:iq:cardthrown") ++thrownRequests;
  EXPECT_EQ(player.throws.size(), thrownRequests);
  EXPECT_EQ(thrownRequests, ownPlays.size() + refused.size());

  // Every trick: its cards in playing order, where it went, who finished.
  auto trickLog = TableEvents("trick");
  ASSERT_EQ(trickLog.size(), player.tricks.size());
  for (size_t i = 0; i < trickLog.size(); ++i) {
    SCOPED_TRACE(i);
    const ServerLogEvent& e = trickLog[i];
    const RoundResult& r = *player.tricks[i];
    const auto& cards = e.doc()["cards"].GetArray();
    ASSERT_EQ(1u, r.piles.size());
    ASSERT_EQ(cards.Size(), r.piles[0].cards.size());
    EXPECT_EQ(static_cast<int>(cards.Size()), r.cardCount);
    for (rapidjson::SizeType k = 0; k < cards.Size(); ++k)
      EXPECT_EQ(cards[k][1].GetInt(), baseOf(r.piles[0].cards[k]));
    const bool toHand = e.str("to") == "hand";
    EXPECT_EQ(toHand ? e.str("taker") : "", r.toHand);
    EXPECT_EQ(toHand ? 0 : 2, r.toPile);
    EXPECT_EQ(kPlayPile, r.fromPile);
    std::vector<std::string> winners;
    for (const auto& w : e.doc()["winners"].GetArray()) winners.push_back(w.GetString());
    ASSERT_EQ(winners.size(), r.winners.size());
    for (size_t w = 0; w < winners.size(); ++w) EXPECT_EQ(winners[w], r.winners[w].playerId);
  }

  // The standings: every seat ranked once, one loser who pays each winner.
  auto resultLog = TableEvents("result");
  ASSERT_EQ(1u, resultLog.size());
  EXPECT_TRUE(resultLog[0].boolean("complete"));
  ASSERT_EQ(1u, player.results.size());
  const ResultScreenInfo& result = *player.results[0];
  EXPECT_EQ(table, result.tableId);
  ASSERT_TRUE(result.finalResults);
  const auto& rows = resultLog[0].doc()["rows"].GetArray();
  ASSERT_EQ(4u, result.finalResults->size());
  ASSERT_EQ(4u, rows.Size());
  std::set<std::string> ranked;
  int losers = 0;
  for (rapidjson::SizeType i = 0; i < rows.Size(); ++i) {
    SCOPED_TRACE(i);
    const FinalResult& row = (*result.finalResults)[i];
    EXPECT_EQ(rows[i]["player"].GetString(), row.playerId);
    EXPECT_EQ(rows[i]["rank"].GetInt(), row.rank);
    EXPECT_EQ(rows[i]["won"].GetInt(), row.wonMoney);
    ranked.insert(row.playerId);
    if (row.rank == 4) {
      ++losers;
      EXPECT_EQ(-300, row.wonMoney);
    } else {
      EXPECT_EQ(static_cast<int>(i) + 1, row.rank);
      EXPECT_EQ(100, row.wonMoney);
    }
  }
  EXPECT_EQ(std::set<std::string>(seats.begin(), seats.end()), ranked);
  EXPECT_EQ(1, losers);
  EXPECT_EQ(0, result.nextRoundStartTime);

  // The client's view of its hand ends where the server's does.
  std::vector<int> left = ints(resultLog[0].doc()["hands"][me.c_str()]);
  EXPECT_EQ(std::set<int>(left.begin(), left.end()), player.hand);
  EXPECT_TRUE(player.trick.empty());
}

// A server that falls silent in the middle of a game: the unanswered throw
// times out on the driven clock and tells the watchdog, once, and no answer
// is made up for it.
class SilentTableTest : public TableEndToEndTest {};

TEST_F(SilentTableTest, AThrowTheServerNeverAnswersTimesOut) {
  server_->writeScenario(
      scenario(7, ", \"answers\": {\"mcg:iq:cardthrown\": {\"action\": \"silent\"}}"));
  TablePlayer player(*server_, false);
  player.LogIn();
  ASSERT_TRUE(player.RunUntil([&] { return player.open || player.closed; }));
  ASSERT_TRUE(player.open) << ServerLog();
  ASSERT_TRUE(player.RunUntil([&] { return !server_->events("action").empty(); })) << ServerLog();
  ASSERT_EQ(1u, player.throws.size());
  EXPECT_EQ("silent", server_->events("action")[0].str("action"));

  talk_base::ScopedFakeClock clock(talk_base::Time());
  auto step = [&](int ms) {
    clock.AdvanceMs(ms);
    player.pump().PollTasks();
    player.pump().RunTasks();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  };
  step(CardThrownTask::kTimeoutSeconds * 1000 - 1000);
  EXPECT_EQ(0, watchdog_.fired);
  step(1000);
  EXPECT_EQ(1, watchdog_.fired);
  step(CardThrownTask::kTimeoutSeconds * 1000);
  EXPECT_EQ(1, watchdog_.fired);
  EXPECT_FALSE(player.throws[0].answered);
  EXPECT_TRUE(player.results.empty());
  EXPECT_FALSE(player.closed);
}

INSTANTIATE_TEST_SUITE_P(Transports, TableEndToEndTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Tls" : "Plain";
                         });

}  // namespace
