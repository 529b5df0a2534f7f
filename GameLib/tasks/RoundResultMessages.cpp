/*
 * Turns a winnerinfo IQ into a RoundResult by reading the parts of its winner element. The
 * listener class only gives its base the query name and hands the IQ to readRoundResult, which
 * keeps no state between calls. Absent optional parts leave the record's defaults, while an absent
 * winner gives null.
 */
#include "GameLib/tasks/RoundResultMessages.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;
using protocol::number;

namespace {

const std::string kNsWinner = "mcg:iq:winnerinfo";
const QName QN_WINNER_QUERY = name(kNsWinner, "query");
const QName QN_WINNER_WINNER = name(kNsWinner, "winner");
const QName QN_WINNER_PLAYERS = name(kNsWinner, "players");
const QName QN_WINNER_RANK = name(kNsWinner, "rank");
const QName QN_WINNER_PLAYERID = name(kNsWinner, "playerid");
const QName QN_WINNER_SCORE = name(kNsWinner, "score");
const QName QN_WINNER_TOHAND = name(kNsWinner, "tohand");
const QName QN_WINNER_TOPILE = name(kNsWinner, "topile");
const QName QN_WINNER_FROMPILE = name(kNsWinner, "frompile");
const QName QN_WINNER_CARDCOUNT = name(kNsWinner, "cardcount");
const QName QN_WINNER_PILE = name(kNsWinner, "pile");
const protocol::CardNames kWinnerCards(kNsWinner);

}  // namespace

namespace protocol {

std::unique_ptr<RoundResult> readRoundResult(const XmlElement* iq) {
  // An absent parent is accepted by child, so one null test covers both a missing query and a
  // missing winner.
  const XmlElement* winner = child(child(iq, QN_WINNER_QUERY), QN_WINNER_WINNER);
  if (!winner) return nullptr;
  auto record = std::make_unique<RoundResult>();
  // Two parallel runs: the n-th rank goes with the n-th player id.
  if (const XmlElement* players = child(winner, QN_WINNER_PLAYERS)) {
    const XmlElement* rank = players->FirstNamed(QN_WINNER_RANK);
    const XmlElement* playerId = players->FirstNamed(QN_WINNER_PLAYERID);
    // Stops at the shorter run: three ranks with two ids give two entries.
    for (; rank && playerId;
         rank = rank->NextNamed(QN_WINNER_RANK), playerId = playerId->NextNamed(QN_WINNER_PLAYERID)) {
      Winners entry;
      entry.rank = number(rank->BodyText());
      entry.playerId = playerId->BodyText();
      // Overwritten on each pass, so it ends as the last pair's rank: 1, 2, 3 leaves 3.
      record->rank = entry.rank;
      record->winners.push_back(std::move(entry));
    }
  }
  numberIfPresent(winner, QN_WINNER_SCORE, record->score);
  numberIfPresent(winner, QN_WINNER_TOPILE, record->toPile);
  numberIfPresent(winner, QN_WINNER_FROMPILE, record->fromPile);
  numberIfPresent(winner, QN_WINNER_CARDCOUNT, record->cardCount);
  textIfPresent(winner, QN_WINNER_TOHAND, record->toHand);
  for (const XmlElement* pile = winner->FirstNamed(QN_WINNER_PILE); pile;
       pile = pile->NextNamed(QN_WINNER_PILE)) {
    PileInfo info;
    info.cards = readCards(pile, kWinnerCards, CardRule::kSkipIncomplete);
    // Appended even when all its cards were left out, so the list matches the pile elements one to
    // one. Only the cards are filled in; the other fields keep their defaults.
    record->piles.push_back(std::move(info));
  }
  record->tableId = bareFrom(iq);
  return record;
}

}  // namespace protocol

EveryRoundResultListenerTask::EveryRoundResultListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_WINNER_QUERY) {}
