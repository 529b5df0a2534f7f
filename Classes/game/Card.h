// A playing card: a value, a suit and the base value that packs both
// (value + 13 x (suit - 1), 1 to 52; 0 means no card), plus the card id, the
// server's identity of one physical card. A table may play with several decks,
// so hands and piles match cards by card id, never by base value.
//
// Cards are small values: hands and piles hold them by value and copy them
// freely.
#pragma once

#include <string>

enum CardValue : int {
  Joker = 0,
  Ace = 1,
  Two,
  Three,
  Four,
  Five,
  Six,
  Seven,
  Eight,
  Nine,
  Ten,
  Jack,
  Queen,
  King,
  Unknown,  // shown from the back
};

enum CardSuit : int {
  ENone = 0,
  EClubs = 1,
  EDiamond = 2,
  EHeart = 3,
  ESpade = 4,
};

struct BaseCard;

class Card {
 public:
  Card() = default;
  Card(CardValue value, CardSuit suit, int cardId);
  explicit Card(int baseValue);
  // The model's card for a message's card.
  explicit Card(const BaseCard& record);

  bool initWithBaseValue(int baseValue);
  // Takes value and suit from the other card; the card id stays.
  bool initCardWithCard(const Card* other);
  // Same face (value and suit); base value and card id are not compared.
  bool isEqualTo(const Card* other) const;

  CardValue getvalue() const { return value_; }
  CardSuit getsuit() const { return suit_; }
  int getbaseVal() const { return baseVal_; }
  int getCardId() const { return cardId_; }
  // Plain setters: they change one field and do not recompute the base value.
  void setvalue(CardValue value) { value_ = value; }
  void setsuit(CardSuit suit) { suit_ = suit; }
  void setbaseVal(int baseValue) { baseVal_ = baseValue; }
  void setCardId(int cardId) { cardId_ = cardId; }

 private:
  CardValue value_ = Joker;
  CardSuit suit_ = ENone;
  int baseVal_ = 0;
  int cardId_ = -1;
};

class CardUtils {
 public:
  static int ConvertCardInfoToIntValue(CardValue value, CardSuit suit);
  // Decodes a base value; returns its remainder by 13 (0 for a king).
  static int ConvertCardBaseValueToInfo(int baseValue, CardValue& value, CardSuit& suit);
  // The text is read as atoi reads it, then decoded as above.
  static int ConvertCardInfoFromString(const std::string& text, CardValue& value, CardSuit& suit);
  static std::string ConvertCardInfoToString(CardValue value, CardSuit suit);
  // The picture of a card face, without and with ".png"; empty when the card
  // has no picture.
  static std::string getCardNameWithoutExtention(CardValue value, CardSuit suit);
  static std::string getCardName(CardValue value, CardSuit suit);
};
