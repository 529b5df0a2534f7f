/*
 * Checks that a card's value and suit pack into one base number and unpack again, as number, text
 * and picture name, and that Card objects keep those fields consistent. The encoding tests call
 * the CardUtils functions through tables of cases, and the decoding test also builds a Card from
 * each number to show that both routes agree. The Card tests then cover identity, setters,
 * re-initialisation and construction from a message card.
 */
#include <gtest/gtest.h>

#include "Classes/game/Card.h"
#include "GameTestSupport.h"

namespace {

TEST(CardEncoding, ValueAndSuitPackIntoTheBaseValue) {
  struct Case {
    CardValue value;
    int suit;
    int base;
  } cases[] = {
      {Ace, EClubs, 1},      {King, EClubs, 13},  {Ace, EDiamond, 14}, {King, EDiamond, 26},
      {Ace, EHeart, 27},     {Queen, EHeart, 38}, {Ace, ESpade, 40},   {King, ESpade, 52},
      {Joker, ENone, 0},     {Unknown, ENone, 0}, {King, ENone, 0},    {Ten, 5, 0},
      {Unknown, ESpade, 0},  {Joker, EHeart, 0},
  };
  // A suit adds a multiple of 13 to the value: queen of hearts is 26 + 12 = 38. A joker, an
  // unknown value or a suit outside the four gives 0, which stands for no card.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "value " << c.value << " suit " << c.suit);
    EXPECT_EQ(c.base, CardUtils::ConvertCardInfoToIntValue(c.value, static_cast<CardSuit>(c.suit)));
  }
}

// The returned number is the remainder by 13, so a king returns 0 although its value decodes as
// King: 26 gives King of EDiamond and 0. Base 0 returns 0 as well, so the result alone can't tell
// a king from no card.
TEST(CardEncoding, BaseValueDecodesKingsAtTheEndOfEachSuit) {
  struct Case {
    int base;
    CardValue value;
    int suit;
    int result;
  } cases[] = {
      {0, Joker, ENone, 0},   {1, Ace, EClubs, 1},    {13, King, EClubs, 0},
      {14, Ace, EDiamond, 1}, {26, King, EDiamond, 0}, {27, Ace, EHeart, 1},
      {40, Ace, ESpade, 1},   {52, King, ESpade, 0},
      // Not rejected: the same arithmetic runs past the spades.
      {53, Ace, 5, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "base " << c.base);
    // No row expects Unknown, so a call that left the value untouched would fail here.
    CardValue value = Unknown;
    CardSuit suit = ESpade;
    EXPECT_EQ(c.result, CardUtils::ConvertCardBaseValueToInfo(c.base, value, suit));
    EXPECT_EQ(c.value, value);
    EXPECT_EQ(c.suit, suit);

    const Card card(c.base);
    EXPECT_EQ(c.base, card.getbaseVal());
    EXPECT_EQ(c.value, card.getvalue());
    EXPECT_EQ(c.suit, card.getsuit());
  }
}

TEST(CardEncoding, TextFormsReadLikeAtoiAndWriteWithoutRangeCheck) {
  struct In {
    std::string text;
    CardValue value;
    CardSuit suit;
  } reads[] = {{"40", Ace, ESpade}, {"abc", Joker, ENone}, {"", Joker, ENone}, {"13x", King, EClubs}};
  // Reading stops at the first character that is not a digit: "13x" is read as 13, the king of
  // clubs. Text without leading digits counts as 0 and gives Joker with ENone.
  for (const In& c : reads) {
    SCOPED_TRACE(c.text);
    CardValue value = Unknown;
    CardSuit suit = ESpade;
    CardUtils::ConvertCardInfoFromString(c.text, value, suit);
    EXPECT_EQ(c.value, value);
    EXPECT_EQ(c.suit, suit);
  }
  EXPECT_EQ("0", CardUtils::ConvertCardInfoToString(Joker, ENone));
  EXPECT_EQ("38", CardUtils::ConvertCardInfoToString(Queen, EHeart));
  EXPECT_EQ("52", CardUtils::ConvertCardInfoToString(King, ESpade));
  // The text form does no range check: the card back of spades is 53.
  EXPECT_EQ("53", CardUtils::ConvertCardInfoToString(Unknown, ESpade));
}

TEST(CardEncoding, PictureNames) {
  struct Case {
    CardValue value;
    int suit;
    std::string name;
  } cases[] = {
      {Unknown, ESpade, "Card_background.png"},
      {Unknown, ENone, "Card_background.png"},
      {Joker, EHeart, "Card_joker.png"},
      {Seven, EDiamond, "Diamond_7.png"},
      {Ace, ESpade, "Spade_1.png"},
      {Ten, EHeart, "Heart_10.png"},
      {King, EDiamond, "Diamond_13.png"},
      {Two, EClubs, "Club_2.png"},
      {Seven, ENone, ""},
      {Seven, 5, ""},
      {static_cast<CardValue>(15), EClubs, ""},
  };
  // Unknown and Joker choose their picture before the suit matters, so even ENone yields the card
  // back. Other values need one of the four suits, and a value of 15 has no picture either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto suit = static_cast<CardSuit>(c.suit);
    EXPECT_EQ(c.name, CardUtils::getCardName(c.value, suit));
    // Cuts the four characters of ".png", so "Spade_1.png" is expected as "Spade_1".
    const std::string bare = c.name.empty() ? "" : c.name.substr(0, c.name.size() - 4);
    EXPECT_EQ(bare, CardUtils::getCardNameWithoutExtention(c.value, suit));
  }
}

TEST(Card, CarriesItsIdAndComparesByFaceOnly) {
  const Card king(King, EClubs, 77);
  EXPECT_EQ(13, king.getbaseVal());
  EXPECT_EQ(77, king.getCardId());
  const Card copy(king);
  EXPECT_TRUE(sameCard(king, copy));

  // Same face with another id: isEqualTo holds, whereas sameCard would say no because it also
  // compares ids.
  const Card otherDeck(King, EClubs, 78);
  EXPECT_TRUE(king.isEqualTo(&otherDeck));
  EXPECT_FALSE(king.isEqualTo(nullptr));
  const Card queen(Queen, EClubs, 77);
  EXPECT_FALSE(king.isEqualTo(&queen));
}

TEST(Card, SettersChangeOneFieldButReinitialisingRecomputes) {
  Card card(Ace, ESpade, 5);
  card.setvalue(King);
  EXPECT_EQ(40, card.getbaseVal());  // plain setter: base value stays

  const Card queen(Queen, EHeart, 9);
  card.initCardWithCard(&queen);
  EXPECT_EQ(Queen, card.getvalue());
  EXPECT_EQ(EHeart, card.getsuit());
  EXPECT_EQ(38, card.getbaseVal());
  EXPECT_EQ(5, card.getCardId());  // the id is not taken over

  // 26 is the last diamond, so value and suit are both derived anew while id 5 survives.
  card.initWithBaseValue(26);
  EXPECT_EQ(King, card.getvalue());
  EXPECT_EQ(EDiamond, card.getsuit());
  EXPECT_EQ(5, card.getCardId());
}

TEST(Card, BuiltFromAMessageCard) {
  const Card card(baseCard(12, 40));
  EXPECT_TRUE(sameCard(Card(Ace, ESpade, 12), card));
  // A fresh message card is the card back, which packs to no card.
  const Card back{BaseCard{}};
  EXPECT_EQ(Unknown, back.getvalue());
  EXPECT_EQ(0, back.getbaseVal());
}

}  // namespace
