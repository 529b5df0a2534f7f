#include <gtest/gtest.h>

#include <string>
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
  EXPECT_NE(kept.takeRecord<PileVector>(), nullptr);
  EXPECT_EQ(kept.record<PileVector>(), nullptr) << "taken";
}

#ifndef NDEBUG
TEST(EventRecordsDeathTest, ReadingARecordAsAnotherTypeFailsLoudly) {
  auto event = makeIncomingEvent(IN_HAND_CARDS, CardInfo{});
  EXPECT_DEATH(event->record<PileVector>(), "incoming event 8 carries CardInfo, read as a PileVector");
  GameAnimation animation(ANIMATE_CARD_PICK_SUCCESS, OwnedRecord());
  EXPECT_DEATH(animation.record<std::string>(), "animation 9 carries no record");
}
#endif

}  // namespace
