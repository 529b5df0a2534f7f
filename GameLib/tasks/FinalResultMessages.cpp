/*
 * Turns the push that ends a game into a record of result rows and the countdown to the next
 * round. The listener task supplies the clock reading, so the function depends on nothing but its
 * arguments. Rows keep the order of the message and are not sorted by rank.
 */
#include "GameLib/tasks/FinalResultMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;
using protocol::number;

namespace {

const std::string kNsResult = "mcg:iq:result";
const QName QN_RESULT_QUERY = name(kNsResult, "query");
const QName QN_RESULT_RESULT = name(kNsResult, "result");
const QName QN_RESULT_PLAYER = name(kNsResult, "player");
const QName QN_RESULT_PLAYERID = name(kNsResult, "playerid");
const QName QN_RESULT_WONMONEY = name(kNsResult, "wonmoney");
const QName QN_RESULT_RANK = name(kNsResult, "rank");
const QName QN_RESULT_CHEATAMOUNT = name(kNsResult, "cheatclaimamount");
const QName QN_RESULT_EXTRACHIPS = name(kNsResult, "extrachipsdeducted");
const QName QN_RESULT_NEWROUNDTIMER = name(kNsResult, "newroundstarttimer");

}  // namespace

namespace protocol {

// Returns null without a query. A query without a "result" element still gives a record, with its
// rows left at the default and the timer read as usual.
std::unique_ptr<ResultScreenInfo> readFinalResult(const XmlElement* iq, double now) {
  const XmlElement* query = child(iq, QN_RESULT_QUERY);
  if (!query) return nullptr;
  auto record = std::make_unique<ResultScreenInfo>();
  if (const XmlElement* result = child(query, QN_RESULT_RESULT)) {
    std::vector<FinalResult> rows;
    for (const XmlElement* player = result->FirstNamed(QN_RESULT_PLAYER); player;
         player = player->NextNamed(QN_RESULT_PLAYER)) {
      FinalResult row;
      textIfPresent(player, QN_RESULT_PLAYERID, row.playerId);
      numberIfPresent(player, QN_RESULT_WONMONEY, row.wonMoney);
      numberIfPresent(player, QN_RESULT_RANK, row.rank);
      if (has(player, QN_RESULT_EXTRACHIPS)) {
        row.resultText = childText(player, QN_RESULT_EXTRACHIPS) + " XP deducted";
      }
      // The cheat amount's line wins over the deduction's.
      if (has(player, QN_RESULT_CHEATAMOUNT)) {
        const std::string& amount = childText(player, QN_RESULT_CHEATAMOUNT);
        // The number goes through parsing while the line below uses the text as sent: "50" gives
        // 50 and "+50 cheat amount".
        row.cheatClaimAmount = number(amount);
        row.resultText = "+" + amount + " cheat amount";
      }
      rows.push_back(std::move(row));
    }
    record->finalResults = std::move(rows);
  }
  // The server sends milliseconds and the record holds seconds. With now at 100.0 and "1500" sent,
  // the round starts at 101.5; both times come from the same clock reading, so their difference is
  // exactly the sent delay. Without the element both keep their defaults.
  if (has(query, QN_RESULT_NEWROUNDTIMER)) {
    record->nextRoundTimerStart = now;
    record->nextRoundStartTime = now + decimal(childText(query, QN_RESULT_NEWROUNDTIMER)) / 1000;
  }
  record->tableId = bareFrom(iq);
  return record;
}

}  // namespace protocol

ResultListenerTask::ResultListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_RESULT_QUERY) {}
