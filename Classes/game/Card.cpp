/*
 * Converts a card between its value and suit, its packed base value, decimal text and picture
 * name. The constructors and init methods go through CardUtils, so the numbering lives in one pair
 * of functions that must stay inverses for 1 to 52.
 */
#include "Classes/game/Card.h"

#include <cstdlib>

#include "GameLib/tasks/records/TableRecords.h"

Card::Card(CardValue value, CardSuit suit, int cardId)
    : value_(value),
      suit_(suit),
      baseVal_(CardUtils::ConvertCardInfoToIntValue(value, suit)),
      cardId_(cardId) {}

Card::Card(int baseValue) { initWithBaseValue(baseValue); }

Card::Card(const BaseCard& record)
    : Card(static_cast<CardValue>(record.value), static_cast<CardSuit>(record.suit), record.cardId) {}

bool Card::initWithBaseValue(int baseValue) {
  baseVal_ = baseValue;
  CardUtils::ConvertCardBaseValueToInfo(baseValue, value_, suit_);
  return true;
}

bool Card::initCardWithCard(const Card* other) {
  value_ = other->value_;
  suit_ = other->suit_;
  // Recomputed from the face, not copied, so a base value set by hand on the other card does not
  // carry over. `other` must not be null.
  baseVal_ = CardUtils::ConvertCardInfoToIntValue(value_, suit_);
  return true;
}

bool Card::isEqualTo(const Card* other) const {
  return other != nullptr && other->suit_ == suit_ && other->value_ == value_;
}

int CardUtils::ConvertCardInfoToIntValue(CardValue value, CardSuit suit) {
  if (value < 1 || value > 13 || suit < 1 || suit > 4) return 0;
  // The queen of hearts gives 12 + 13 * 2 = 38.
  return value + 13 * (suit - 1);
}

int CardUtils::ConvertCardBaseValueToInfo(int baseValue, CardValue& value, CardSuit& suit) {
  if (baseValue == 0) {
    value = Joker;
    suit = ENone;
    return 0;
  }
  // Kings are the multiples of 13 and need their own branch: 26 is the king of diamonds (26 / 13 =
  // 2), while 27 is the ace of hearts (27 / 13 + 1 = 3).
  const int remainder = baseValue % 13;
  if (remainder == 0) {  // a king
    value = King;
    suit = static_cast<CardSuit>(baseValue / 13);
  } else {
    value = static_cast<CardValue>(remainder);
    suit = static_cast<CardSuit>(baseValue / 13 + 1);
  }
  return remainder;
}

int CardUtils::ConvertCardInfoFromString(const std::string& text, CardValue& value, CardSuit& suit) {
  return ConvertCardBaseValueToInfo(std::atoi(text.c_str()), value, suit);
}

std::string CardUtils::ConvertCardInfoToString(CardValue value, CardSuit suit) {
  // The formula below would turn this pair into -13.
  if (value == 0 && suit == 0) return "0";
  // No range check here, unlike ConvertCardInfoToIntValue; long arithmetic so
  // an out-of-range pair cannot overflow.
  return std::to_string(static_cast<long long>(value) + 13LL * suit - 13LL);
}

std::string CardUtils::getCardNameWithoutExtention(CardValue value, CardSuit suit) {
  // Both are settled before the suit is looked at, since a joker decoded from 0 has no suit and
  // would get an empty name.
  if (value == Unknown) return "Card_background";
  if (value == Joker) return "Card_joker";
  const char* prefix = nullptr;
  switch (suit) {
    case EClubs: prefix = "Club_"; break;
    case EDiamond: prefix = "Diamond_"; break;
    case EHeart: prefix = "Heart_"; break;
    case ESpade: prefix = "Spade_"; break;
    default: return "";
  }
  if (value > Unknown) return "";
  return prefix + std::to_string(static_cast<int>(value));
}

std::string CardUtils::getCardName(CardValue value, CardSuit suit) {
  std::string name = getCardNameWithoutExtention(value, suit);
  if (!name.empty()) name += ".png";
  return name;
}
