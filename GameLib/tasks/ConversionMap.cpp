/*
 * Keeps three lookup tables, for suits, card values and words, and decodes base values with them.
 * Each table lives in a function-local static, so it exists on first use, even from another file's
 * static initializer. The create functions must run before a lookup can find more than the zero
 * entry; decodeBaseValue calls both itself, while direct callers of the at functions depend on an
 * earlier fill.
 */
#include "GameLib/tasks/ConversionMap.h"

#include <mutex>

#include "GameLib/tasks/records/TableRecords.h"

namespace {

// Before the first fill each table holds its "nothing" entry only.
std::map<int, MAP::CardProperty>& suitTable() {
  static std::map<int, MAP::CardProperty> table{{0, MAP::CardProperty(0)}};
  return table;
}
std::map<int, MAP::CardProperty>& cardTable() {
  static std::map<int, MAP::CardProperty> table{{0, MAP::CardProperty(0)}};
  return table;
}
std::map<std::string, MAP::CardProperty>& strTable() {
  static std::map<std::string, MAP::CardProperty> table{{"ENone", MAP::CardProperty(0)}};
  return table;
}

std::once_flag g_intFill;
std::once_flag g_strFill;

}  // namespace

void MAP::createConversionMap() {
  // call_once makes a second thread wait until the first has finished filling, so the tables are
  // complete when this returns to either.
  std::call_once(g_intFill, [] {
    for (int suit = 0; suit <= 4; ++suit) suitTable()[suit] = CardProperty(suit);
    for (int value = 0; value <= 14; ++value) cardTable()[value] = CardProperty(value);
  });
}

void MAP::createConversionStringMap() {
  std::call_once(g_strFill, [] {
    // Several vocabularies share this table and the match is case-sensitive: "EHeart" is suit 3
    // but "hearts" is hand shape 2. A number means something only together with the field it was
    // read for.
    static const struct {
      const char* word;
      int number;
    } kWords[] = {
        {"ENone", 0},   {"EClubs", 1}, {"EDiamond", 2}, {"EHeart", 3},  {"ESpade", 4},
        {"Joker", 0},   {"Ace", 1},    {"Two", 2},      {"Three", 3},   {"Four", 4},
        {"Five", 5},    {"Six", 6},    {"Seven", 7},    {"Eight", 8},   {"Nine", 9},
        {"Ten", 10},    {"Jack", 11},  {"Queen", 12},   {"King", 13},   {"Unknown", 14},
        {"Flower", 0},  {"Linear", 1}, {"flower", 0},   {"linear", 1},  {"default", 0},
        {"spiral", 1},  {"hearts", 2}, {"random", 3},
    };
    for (const auto& entry : kWords) strTable()[entry.word] = CardProperty(entry.number);
  });
}

// Uses find, because operator[] would insert a missing key into a table that other threads may be
// reading.
MAP::CardProperty MAP::atSuit(int suit) {
  auto it = suitTable().find(suit);
  return it == suitTable().end() ? CardProperty(0) : it->second;
}

MAP::CardProperty MAP::atCard(int value) {
  auto it = cardTable().find(value);
  return it == cardTable().end() ? CardProperty(0) : it->second;
}

MAP::CardProperty MAP::atStr(const std::string& word) {
  auto it = strTable().find(word);
  return it == strTable().end() ? CardProperty(0) : it->second;
}

const std::map<int, MAP::CardProperty>& MAP::conversionSuitMap() { return suitTable(); }
const std::map<int, MAP::CardProperty>& MAP::conversionCardMap() { return cardTable(); }
const std::map<std::string, MAP::CardProperty>& MAP::conversionStrMap() { return strTable(); }

// Each suit takes 13 consecutive numbers, ace first. 14 gives quotient 1 and remainder 1, so suit
// 2 and an ace; 13 gives quotient 1 and remainder 0, so suit 1 and, by the last step, its king.
void MAP::decodeBaseValue(int baseValue, BaseCard& card) {
  createConversionMap();
  createConversionStringMap();
  // C division: the remainder keeps the sign of the base value.
  const int quotient = baseValue / 13;
  const int remainder = baseValue - 13 * quotient;
  card.suit = remainder != 0 ? atSuit(quotient + 1) : atSuit(quotient);
  card.value = atCard(remainder);
  // A multiple of 13 is that suit's king.
  if (baseValue != 0 && card.value == 0) card.value = atCard(13);
}
