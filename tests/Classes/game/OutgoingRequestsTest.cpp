/*
 * Drives a four-seat Game through its outgoing actions and checks the strings a recording hub
 * collects, in order. An action leaves at once when nothing is in flight; otherwise it queues, and
 * incoming events wait as well. Only an answer belonging to the request in flight settles it; then
 * the waiting events are applied and the next request goes out. The tests feed answers through
 * insertOnIncomingNetworkEvent and ordinary pushes mostly through addOnIncomingNetworkEvent. Kinds
 * of request are compared by the OUT_ code that getPendingRequest returns.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Classes/game/Game.h"
#include "GameTestSupport.h"

namespace {

class OutgoingRequests : public testing::Test {
 protected:
  OutgoingRequests() : game_(hub_, fourSeatTable()) {}

  // Must stay declared before game_: members are built in declaration order, and game_ is
  // constructed from hub_.
  RecordingHub hub_;
  Game game_;
};

// The arguments differ within each call so that a swap shows. Throw and pick both move their first
// argument to the end: cardThrowFromHandcard(77, 40, 3) must arrive as SendCardThrown(40,3,77).
TEST_F(OutgoingRequests, EachKindReachesItsSenderWithItsArgumentOrder) {
  struct Case {
    const char* name;
    std::function<void(Game&)> queue;
    std::string sent;
    // The OUT_ code expected to stay in flight after sending, since no answer is fed in.
    int pending;
  } cases[] = {
      {"throw", [](Game& g) { g.cardThrowFromHandcard(77, 40, 3); }, "SendCardThrown(40,3,77)",
       OUT_CARD_THROW},
      {"pick", [](Game& g) { g.cardPickFromPile(1, 2, 3); }, "SendCardPicked(2,3,1)", OUT_CARD_PICK},
      {"player information", [](Game& g) { g.sendGetPlayerInfo("b@t"); }, "SendGetPlayerInfo(b@t)",
       OUT_PLAYER_INFO},
      {"leave", [](Game& g) { g.leaveTable(); }, "leavegame(t)", OUT_LEAVE_TABLE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    Game game(hub, fourSeatTable());
    c.queue(game);
    EXPECT_EQ((std::vector<std::string>{c.sent}), hub.requests);
    EXPECT_EQ(c.pending, game.getPendingRequest());
    // A request that has been sent counts as pending, no longer as queued.
    EXPECT_EQ(0u, game.outgoingQueueLength());

    // The offline table object sends the same way, from an empty table.
    RecordingHub offlineHub;
    GameObjOffline offline(offlineHub);
    // The empty table has no id of its own, and the leave case expects "leavegame(t)".
    offline.setTableId("t");
    c.queue(offline);
    EXPECT_EQ((std::vector<std::string>{c.sent}), offlineHub.requests);
    EXPECT_EQ(c.pending, offline.getPendingRequest());
  }
}

// Each row pairs a request kind with the two incoming codes that settle it, so kind 1 is settled
// by 18 or 19. Kinds 0 and 12 have no answers and give nullopt; 0 is also what getPendingRequest
// returns when nothing is in flight.
TEST_F(OutgoingRequests, AnswerCodesOfEachKind) {
  const std::pair<int, std::optional<std::pair<int, int>>> table[] = {
      {1, {{18, 19}}},  {2, {{22, 23}}},  {3, {{20, 21}}},  {4, {{1, 2}}},    {5, {{6, 7}}},
      {6, {{25, 26}}},  {7, {{28, 29}}},  {8, {{31, 32}}},  {9, {{35, 36}}},  {10, {{39, 40}}},
      {11, {{42, 43}}}, {18, {{47, 48}}}, {20, {{52, 53}}}, {0, std::nullopt}, {12, std::nullopt},
  };
  for (const auto& [kind, codes] : table) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(codes, Game::answerCodesFor(kind));
  }
}

TEST_F(OutgoingRequests, OneInFlightUntilEitherAnswerHasBeenApplied) {
  struct Case {
    const char* name;
    std::function<void(Game&)> first;
    int answer;
    // An event that must not settle the first request. In some rows, such as "throw accepted" with
    // IN_PLAYER_INFO, it would settle the second one, so it also proves the order: were the second
    // request sent before this event was applied, it would be settled and no longer pending at the
    // end.
    int notAnAnswer;
  } cases[] = {
      {"throw accepted", [](Game& g) { g.cardThrowFromHandcard(1, 40, 1); }, IN_THROW_CONFIRMED, IN_PLAYER_INFO},
      {"throw refused", [](Game& g) { g.cardThrowFromHandcard(1, 40, 1); }, IN_THROW_REFUSED, IN_CARD_PICK_REFUSED},
      {"pick accepted", [](Game& g) { g.cardPickFromPile(0, 0, 3); }, IN_CARD_PICK_CONFIRMED, IN_THROW_REFUSED},
      {"pick refused", [](Game& g) { g.cardPickFromPile(0, 0, 3); }, IN_CARD_PICK_REFUSED, IN_LEAVE_REFUSED},
      {"information", [](Game& g) { g.sendGetPlayerInfo("b@t"); }, IN_PLAYER_INFO, IN_THROW_CONFIRMED},
      {"information refused", [](Game& g) { g.sendGetPlayerInfo("b@t"); }, IN_PLAYER_INFO_REFUSED, IN_PLAYER_LEFT},
      {"leave refused", [](Game& g) { g.leaveTable(); }, IN_LEAVE_REFUSED, IN_PLAYER_INFO_REFUSED},
      {"leave confirmed", [](Game& g) { g.leaveTable(); }, IN_LEAVE_CONFIRMED, IN_CARD_PICK_REFUSED},
  };
  // Builds an event with the record type that belongs to its code; the codes left to the default
  // are made without a payload.
  auto eventFor = [](int code) -> std::unique_ptr<IncomingNetworkEvent> {
    switch (code) {
      case IN_THROW_CONFIRMED: return makeIncomingEvent(code, PileVector{});
      case IN_THROW_REFUSED: return makeIncomingEvent(code, std::string("no"));
      case IN_CARD_PICK_CONFIRMED: return makeIncomingEvent(code, HandcardOrPileUpdate{});
      case IN_PLAYER_INFO: return makeIncomingEvent(code, GamePlayerInfoStruct{});
      case IN_PLAYER_LEFT: return makeIncomingEvent(code, PlayerLeftInfo{});
      default: return makeIncomingEvent(code);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingHub hub;
    Game game(hub, fourSeatTable());
    c.first(game);
    // The same second request in every case; it has to stay queued behind the first.
    game.sendGetPlayerInfo("c@t");
    ASSERT_EQ(1u, hub.requests.size());
    EXPECT_EQ(1u, game.outgoingQueueLength());

    game.insertOnIncomingNetworkEvent(eventFor(c.notAnAnswer));
    EXPECT_EQ(1u, game.incomingQueueLength());  // waits
    EXPECT_EQ(1u, hub.requests.size());

    // Arrives after the waiting event, yet has to be applied before it, or neither could ever
    // move.
    game.insertOnIncomingNetworkEvent(eventFor(c.answer));
    // The answer, then the waiting event; then the next request leaves.
    EXPECT_EQ(0u, game.incomingQueueLength());
    // Stops the test here on failure, because the next line reads requests[1].
    ASSERT_EQ(2u, hub.requests.size());
    EXPECT_EQ("SendGetPlayerInfo(c@t)", hub.requests[1]);
    EXPECT_EQ(OUT_PLAYER_INFO, game.getPendingRequest());
  }
}

// A refusal settles a request just as a confirmation does, so the leave goes out although the
// throw failed.
TEST_F(OutgoingRequests, LeaveQueuedBehindAThrowLeavesAfterItsAnswer) {
  game_.cardThrowFromHandcard(77, 40, 1);
  game_.leaveTable();
  EXPECT_EQ((std::vector<std::string>{"SendCardThrown(40,1,77)"}), hub_.requests);
  game_.insertOnIncomingNetworkEvent(makeIncomingEvent(IN_THROW_REFUSED, std::string("late")));
  EXPECT_EQ((std::vector<std::string>{"SendCardThrown(40,1,77)", "leavegame(t)"}), hub_.requests);
  EXPECT_EQ(OUT_LEAVE_TABLE, game_.getPendingRequest());
}

// When the connection closes the queued requests are dropped; the request in
// flight stays pending, so only its answers are applied until a new table
// model replaces this one.
TEST_F(OutgoingRequests, ADisconnectDropsTheQueueAndKeepsTheRequestInFlight) {
  game_.cardThrowFromHandcard(77, 40, 1);
  game_.leaveTable();
  TurnReceivedStruct turn;
  turn.playerTurn = "b@t";
  game_.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_TURN, turn));
  ASSERT_EQ(1u, game_.incomingQueueLength());
  // Compared after the disconnect to show that dropping the queue does not apply the waiting turn.
  const int stateBefore = game_.getGameState();

  game_.clearOutgoingNetworkEventsOnNetworkDisconnect();
  EXPECT_EQ(0u, game_.outgoingQueueLength());
  EXPECT_EQ(OUT_CARD_THROW, game_.getPendingRequest());
  EXPECT_EQ(1u, game_.incomingQueueLength()) << "the push still waits for the throw's answer";
  EXPECT_EQ(stateBefore, game_.getGameState());

  // A later request queues behind the one in flight; pushes keep waiting.
  game_.leaveTable();
  // The second waiting turn; the first one survived the disconnect, hence the count of 2 below.
  game_.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_TURN, turn));
  EXPECT_EQ((std::vector<std::string>{"SendCardThrown(40,1,77)"}), hub_.requests);
  EXPECT_EQ(1u, game_.outgoingQueueLength());
  EXPECT_EQ(2u, game_.incomingQueueLength());

  // The throw's answer is still taken as its answer.
  game_.insertOnIncomingNetworkEvent(makeIncomingEvent(IN_THROW_REFUSED, std::string("late")));
  // One answer drains everything: the refusal itself, then both waiting turns. They name b@t,
  // which gives the other player's turn as the state.
  EXPECT_EQ(0u, game_.incomingQueueLength());
  EXPECT_EQ(GAMESTATE_OTHER_PLAYER_TURN, game_.getGameState());
  // This is the leave queued after the disconnect; the earlier one was dropped and never sent.
  EXPECT_EQ("leavegame(t)", hub_.requests.back());
  EXPECT_EQ(OUT_LEAVE_TABLE, game_.getPendingRequest());
}

// A request the session drops (not signed in) stays pending all the same.
TEST_F(OutgoingRequests, ARequestTheSessionDropsStaysPending) {
  // The hub still records the call, but the sender reports that it was not accepted.
  hub_.sendersAccept = false;
  game_.cardThrowFromHandcard(77, 40, 1);
  EXPECT_EQ(OUT_CARD_THROW, game_.getPendingRequest());
  game_.leaveTable();
  // Still a single entry: the throw is not sent again and the leave does not overtake it.
  EXPECT_EQ((std::vector<std::string>{"SendCardThrown(40,1,77)"}), hub_.requests);
  EXPECT_EQ(1u, game_.outgoingQueueLength());

  TurnReceivedStruct turn;
  turn.playerTurn = "b@t";
  game_.addOnIncomingNetworkEvent(makeIncomingEvent(IN_PLAYER_TURN, turn));
  EXPECT_EQ(1u, game_.incomingQueueLength());
  EXPECT_EQ(OUT_CARD_THROW, game_.getPendingRequest());
}

// What is in flight belongs to the Game object, not to the hub. Both tables share hub_, and the
// replacement's leave goes out at once although the first table's throw was never answered.
TEST_F(OutgoingRequests, ANewTableStartsWithNothingInFlight) {
  game_.cardThrowFromHandcard(77, 40, 1);
  Game replacement(hub_, fourSeatTable());
  EXPECT_EQ(0, replacement.getPendingRequest());
  replacement.leaveTable();
  EXPECT_EQ("leavegame(t)", hub_.requests.back());
}

}  // namespace
