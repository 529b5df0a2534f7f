// The signed-in user's money and level as the server last sent them, and the
// one rule the hub reads money texts by. The hub's money fields are this
// record's; its money members forward here.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Classes/game/TableLimits.h"

struct UpdateMoneyStruct;

class Wallet {
 public:
  // A money text as the server writes it: its leading digits; too many of
  // them give the nearest amount instead of a wrapped one.
  static int64_t amountOf(const std::string& text);
  // What refuses a money text from outside: leading digits that overflow,
  // or give the smallest 64-bit number, which no formatter can negate.
  // None for a text read as an amount (no digits read as 0).
  static std::optional<tablelimits::Refusal> refusalOf(const std::string& text, const std::string& field);
  int64_t amount() const { return amountOf(money); }

  // Takes a money push. True when its message is a notice to show: the
  // amount changed (from 0 when `hadBalance` is false) and the message is
  // neither the initial grant nor a change of nothing.
  bool take(const UpdateMoneyStruct& record, bool hadBalance);
  // What a fresh launch starts from.
  void reset() { money = "0"; }

  std::string money = "0";
  std::string moneyAfterDeduction;
  std::string level;
  std::string maxLevels;
  std::string moneyMessage;
  std::string initialMoney;
  std::string maxPointsForPt;
};
