// The signed-in user's money and level as the server last sent them, the
// private-table levels, the hourly bonus's time and notice, and the rule the
// hub reads the server's money texts by. The hub's money members forward
// here.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/game/Money.h"
#include "Classes/game/TableLimits.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "platform/MainThread.h"

struct UpdateMoneyStruct;

class Wallet {
 public:
  // A money text as the server writes it, read as atoll reads it: its
  // leading digits, none giving 0; too many of them give the nearest amount
  // instead of a wrapped one.
  static money::Amount amountOf(const std::string& text);
  // What refuses a money text from outside: leading digits that overflow,
  // or give the smallest 64-bit number, which no formatter can negate.
  // None for a text read as an amount (no digits read as 0).
  static std::optional<tablelimits::Refusal> refusalOf(const std::string& text, const std::string& field);

  // Chips as the server wrote them and the amount that text reads as; made
  // together, so the two never disagree.
  class Chips {
   public:
    Chips() = default;
    explicit Chips(std::string text) : text_(std::move(text)), amount_(amountOf(text_)) {}
    const std::string& text() const { return text_; }
    money::Amount amount() const { return amount_; }

   private:
    std::string text_;
    money::Amount amount_;
  };

  // Takes a money push. True when its message is a notice to show: the
  // amount changed (from 0 when `hadBalance` is false) and the message is
  // neither the initial grant nor a change of nothing.
  bool take(const UpdateMoneyStruct& record, bool hadBalance);
  // What a fresh launch starts from.
  void reset() {
    TIVOKA_MAIN_THREAD_ONLY();
    m_money = Chips("0");
    m_levelArray.reset();
  }
  // A levels push: copies of its levels in place of the last ones.
  void takeLevels(const LevelsStruct& record);

  Chips m_money{"0"};
  // Nothing sets it: the seat display reads it empty.
  Chips m_moneyAfterDeduction;
  // The balance of the last money push.
  Chips m_myInitialMoney;
  std::string m_level;
  std::string m_maxLevels;
  std::string m_moneyMessage;
  std::string m_maxPointsForPt;
  // The private-table levels of the last push; none before one.
  std::unique_ptr<std::vector<std::unique_ptr<LevelChipsInfo>>> m_levelArray;
  // When the next hourly bonus can be claimed (UTC seconds), and the texts of
  // the bonus-claimed notice waiting to be shown (nothing sets the second).
  double m_nextBonusTime = 0;
  std::string m_bonusText;
  std::string m_bonusText2;
};
