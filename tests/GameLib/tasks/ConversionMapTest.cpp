/*
 * Tests the decoding of a card's base number into suit and value, and the lookup tables that turn
 * words and numbers into game constants. The first test goes through the XML card reader, the
 * other two call the tables directly after filling them.
 */
#include <gtest/gtest.h>

#include "GameLib/tasks/ConversionMap.h"
#include "GameLib/tasks/MessageReading.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"

namespace {

// Each suit takes 13 numbers in a row, starting at 1: 27 = 2 * 13 + 1 is the first card of suit 3,
// and 52 = 4 * 13 is the last of suit 4. In " 27x" the leading space and the trailing letter are
// ignored.
TEST(ConversionMapTest, BaseValuesDecodeToSuitAndValue) {
  struct Case {
    const char* text;
    int suit;
    int value;
  } cases[] = {
      {"0", 0, 0},    // the joker, no suit
      {"", 0, 0},     // no digits reads 0
      {"1", 1, 1},    // ace of clubs
      {"13", 1, 13},  // a multiple of 13 is that suit's king
      {"14", 2, 1},   {"27", 3, 1},  {"39", 3, 13}, {"52", 4, 13},
      {"53", 0, 1},   // past the deck: the suit table has no 5
      {"65", 0, 13},  {" 27x", 3, 1}, {"-1", 1, 13},
  };
  const protocol::CardNames names("test:cards");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto iq = taskstest::parseStanza(std::string("<card xmlns='test:cards'><cardbasevalue>") + c.text +
                                     "</cardbasevalue><cardid>5</cardid></card>");
    ASSERT_TRUE(iq);
    // The 5 is the cardid from the XML; suit and value come from the base number.
    EXPECT_TRUE(protocol::readCard(iq.get(), names) == taskstest::card(5, c.suit, c.value));
  }
}

TEST(ConversionMapTest, WordsAreExactAndUnknownsReadZero) {
  MAP::createConversionMap();
  MAP::createConversionStringMap();
  struct Case {
    const char* word;
    int number;
  } cases[] = {
      {"ENone", 0}, {"ESpade", 4},  {"Ace", 1},     {"Ten", 10},    {"King", 13}, {"Unknown", 14},
      {"Flower", 0}, {"Linear", 1}, {"linear", 1},  {"spiral", 1},  {"hearts", 2}, {"random", 3},
      {"Spiral", 0}, {"LINEAR", 0}, {"", 0},        {"nothing", 0},
  };
  // Matching is case-sensitive: "Linear" and "linear" both give 1, but "LINEAR" gives 0. Since
  // "ENone" also reads 0, a zero doesn't tell whether the word was known.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(MAP::atStr(c.word), c.number);
  }
  EXPECT_EQ(MAP::atSuit(7), 0);
  EXPECT_EQ(MAP::atCard(-2), 0);
  EXPECT_EQ(MAP::atCard(14), 14);
}

TEST(ConversionMapTest, FillingTwiceChangesNothingAndLookupsNeverInsert) {
  MAP::createConversionMap();
  MAP::createConversionStringMap();
  MAP::createConversionMap();
  MAP::createConversionStringMap();
  // None of these keys is in the tables. A lookup through std::map's operator[] would add them,
  // and the sizes below would grow.
  MAP::atSuit(9);
  MAP::atCard(99);
  MAP::atStr("missing");
  EXPECT_EQ(MAP::conversionSuitMap().size(), 5u);
  EXPECT_EQ(MAP::conversionCardMap().size(), 15u);
  EXPECT_EQ(MAP::conversionStrMap().size(), 28u);
}

}  // namespace
