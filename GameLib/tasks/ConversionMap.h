// The process-wide tables that turn the server's suit numbers, card values
// and shape words into the card model's numbers, and the one base-value
// decoding every card reader shares. The tables are filled once (under a
// once-flag, since the XMPP thread and the main thread both fill before use)
// and never change afterwards, so lookups need no lock.
#pragma once

#include <map>
#include <string>

struct BaseCard;

class MAP {
 public:
  // Suits 0 none .. 4 spades; values 0 joker, 1 ace .. 13 king, 14 the card
  // back; pile shapes 0-1; hand shapes 0-3. One numbering for all of them.
  enum CardProperty : int {};

  MAP() = default;

  static void createConversionMap();
  static void createConversionStringMap();

  // 0 for anything the tables lack; lookups never insert.
  static CardProperty atSuit(int suit);
  static CardProperty atCard(int value);
  static CardProperty atStr(const std::string& word);

  static const std::map<int, CardProperty>& conversionSuitMap();
  static const std::map<int, CardProperty>& conversionCardMap();
  static const std::map<std::string, CardProperty>& conversionStrMap();

  // Fills the tables, then decodes a base value into a card's suit and value
  // (a base value of 0 is the joker without suit; values past 52 are not
  // refused, they decode by the same steps).
  static void decodeBaseValue(int baseValue, BaseCard& card);
};
