/*
 * Checks that an event or animation holds on to its record only when the record's type fits the
 * code, and that a record is read back with that type. Records are matched when the object is
 * built: a mismatch leaves it without a record and, for animations, writes a log line that
 * loggedDrop looks for. Later reads by type or by code rely on that match, and a wrong read ends
 * the process in builds with assertions.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Classes/game/NetworkEvents.h"
#include "platform/SystemLog.h"

namespace {

bool loggedDrop(const plat::RecordingSystemLog& log) {
  for (const plat::SystemLogLine& line : log.lines())
    if (line.text.find("record dropped") != std::string::npos) return true;
  return false;
}

TEST(EventRecordsTest, AnEventKeepsOnlyARecordOfTheTypeItsCodeCarries) {
  struct Case {
    const char* name;
    std::unique_ptr<IncomingNetworkEvent> event;
    bool kept;
  };
  Case cases[] = {
      {"its own type", makeIncomingEvent(IN_HAND_CARDS, CardInfo{}), true},
      {"none at all", makeIncomingEvent(IN_HAND_CARDS), false},
      {"another type", makeIncomingEvent(IN_HAND_CARDS, PileVector{}), false},
      {"a record where the code carries none", makeIncomingEvent(IN_LEAVE_CONFIRMED, std::string("x")), false},
      {"a code no table lists", makeIncomingEvent(77, std::string("x")), true},
  };
  // Code 77 is in no table, so there is no type to check against and its string stays.
  // IN_LEAVE_CONFIRMED is known to carry nothing, so the same string is dropped there.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.event->hasRecord(), c.kept);
  }
  plat::RecordingSystemLog log;
  GameAnimation animation(ANIMATE_PILE_UPDATE, makeRecord(std::string("b@t")));
  EXPECT_FALSE(animation.hasRecord());
  EXPECT_TRUE(loggedDrop(log));
  GameAnimation kept(ANIMATE_PILE_UPDATE, makeRecord(PileVector{}));
  EXPECT_NE(kept.record<PileVector>(), nullptr);
  // Taking hands the record over to the caller, so the next read finds null.
  EXPECT_NE(kept.takeRecord<PileVector>(), nullptr);
  EXPECT_EQ(kept.record<PileVector>(), nullptr) << "taken";
}

// The table screen's own redraw codes (2 and 6) have rows like every other
// code: a record of another type is dropped, and they read as the codes they
// redraw.
TEST(EventRecordsTest, TheRedrawCodesKeepOnlyTheRecordsOfTheCodesTheyRedraw) {
  plat::RecordingSystemLog log;
  GameAnimation turn(ANIMATE_PLAYER_TURN_REDRAW, makeRecord(PileVector{}));
  GameAnimation hand(ANIMATE_HAND_CARDS_REDRAW, makeRecord(std::string("b@t")));
  EXPECT_FALSE(turn.hasRecord());
  EXPECT_FALSE(hand.hasRecord());
  EXPECT_TRUE(loggedDrop(log));
  TurnReceivedStruct record;
  record.playerTurn = "b@t";
  // Built with the redraw code but read below through the code it redraws; this works because both
  // carry a TurnReceivedStruct.
  GameAnimation again(ANIMATE_PLAYER_TURN_REDRAW, makeRecord(record));
  ASSERT_NE(again.record<ANIMATE_PLAYER_TURN_RECEIVED>(), nullptr);
  EXPECT_EQ(again.record<ANIMATE_PLAYER_TURN_RECEIVED>()->playerTurn, "b@t");
  // A read by code has the type of the code's row.
  static_assert(std::is_same_v<decltype(again.record<ANIMATE_HAND_CARDS_REDRAW>()), CardInfo*>);
  // The call sits inside decltype and is never run; only the type of the read is checked, at
  // compile time.
  static_assert(std::is_same_v<decltype(makeIncomingEvent(IN_PLAYER_LEFT)->record<IN_PLAYER_LEFT>()), PlayerLeftInfo*>);
}

#ifndef NDEBUG
// Compiled only without NDEBUG, since the expected messages come from debug checks. EXPECT_DEATH
// runs the read in a child process, so the abort doesn't end the test run.
TEST(EventRecordsDeathTest, ReadingARecordAsAnotherTypeFailsLoudly) {
  auto event = makeIncomingEvent(IN_HAND_CARDS, CardInfo{});
  EXPECT_DEATH(event->record<PileVector>(), "incoming event 8 carries CardInfo, read as a PileVector");
  GameAnimation animation(ANIMATE_CARD_PICK_SUCCESS, OwnedRecord());
  EXPECT_DEATH(animation.record<std::string>(), "animation 9 carries no record");
}
#endif

}  // namespace
