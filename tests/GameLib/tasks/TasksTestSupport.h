// Stanza fixtures for the task tests: XML text through the real stanza
// parser, and whole-record comparison for the table records.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "GameLib/tasks/records/LobbyRecords.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "GameLib/xmpp/XmlElement.h"

namespace taskstest {

// The first stanza of `xml` as the engine would see it (the text goes
// inside a client stream); null when the text holds no whole stanza.
std::unique_ptr<buzz::XmlElement> parseStanza(const std::string& xml);

}  // namespace taskstest

// Whole-record comparison; the printers make a failing row readable.
#define TASKSTEST_RECORD_EQ(Type, ...)                                          \
  inline auto tieOf(const Type& r) { return std::tie(__VA_ARGS__); }             \
  inline bool operator==(const Type& a, const Type& b) { return tieOf(a) == tieOf(b); } \
  inline bool operator!=(const Type& a, const Type& b) { return !(a == b); }

TASKSTEST_RECORD_EQ(BaseCard, r.cardId, r.suit, r.value)
TASKSTEST_RECORD_EQ(PileInfo, r.open, r.pickable, r.turnable, r.deckOfCards, r.movable,
                    r.magnetic, r.addable, r.visible, r.row, r.column, r.pileId, r.shape, r.cards)
TASKSTEST_RECORD_EQ(PileVector, r.playerId, r.error, r.tableId, r.piles)
TASKSTEST_RECORD_EQ(CardInfo, r.tableId, r.cardShape, r.cards)
TASKSTEST_RECORD_EQ(GameStartInfo, r.tableId, r.bootValue, r.potMoney, r.error, r.messages)
TASKSTEST_RECORD_EQ(PlayerInfoStruct, r.blocked, r.cardCount, r.rank, r.tableId, r.playerId,
                    r.seatIndex, r.index, r.name, r.money, r.level, r.imageUrl, r.cards)
TASKSTEST_RECORD_EQ(Winners, r.rank, r.playerId)
TASKSTEST_RECORD_EQ(TurnReceivedStruct, r.tableId, r.playerTurn, r.text, r.text1, r.cardValue,
                    r.turnStartTime, r.turnEndTime, r.timeout)
TASKSTEST_RECORD_EQ(RoundResult, r.score, r.fromPile, r.toPile, r.rank, r.cardCount, r.spareFlag,
                    r.toHand, r.tableId, r.winners, r.piles)
TASKSTEST_RECORD_EQ(FinalResult, r.rank, r.wonMoney, r.cheatClaimAmount, r.playerId, r.resultText)
TASKSTEST_RECORD_EQ(ResultScreenInfo, r.tableId, r.finalResults, r.nextRoundTimerStart,
                    r.nextRoundStartTime)
TASKSTEST_RECORD_EQ(CheaterClaimedInfo, r.cheater, r.claimer, r.tableId, r.potMoney,
                    r.cheatAmount, r.displayTime, r.result, r.messages)
TASKSTEST_RECORD_EQ(PlayerLeftInfo, r.playerId, r.response, r.extraInfo)
TASKSTEST_RECORD_EQ(HandcardOrPileUpdate, r.fromPile, r.toPile, r.toHand, r.error,
                    r.handCardShape, r.handCards, r.piles)
TASKSTEST_RECORD_EQ(StandUpData, r.standUp, r.error, r.tableId)
TASKSTEST_RECORD_EQ(Debug_Struct, r.probabilityTable, r.debugFlow, r.playerName)
TASKSTEST_RECORD_EQ(SoftUpdateInfo, r.url, r.deepLink)
TASKSTEST_RECORD_EQ(UpdateMoneyStruct, r.money, r.level, r.maxLevel, r.message, r.webTutorial,
                    r.softUpdateInfo, r.endTime)
TASKSTEST_RECORD_EQ(TableInfo, r.maxPlayers, r.dealer, r.rows, r.columns, r.timerRow,
                    r.timerColumn, r.gameMode, r.replaceWithBot, r.standUpNextRound,
                    r.showCheatButtons, r.gameType, r.admin, r.tableId, r.currentTurnId,
                    r.tableState, r.tableImageName, r.privateChat, r.publicChat, r.potMoney,
                    r.playerTurn, r.roundStartPlayer, r.tableType, r.bootValue, r.info,
                    r.playerIdWhoGotLaad, r.wasCaseOfLaad, r.turnStartTime, r.turnEndTime,
                    r.handCardShape, r.handCards, r.pileVector, r.players, r.winners,
                    r.playersCardMap, r.resultScreenInfo, r.gameStartInfo)

#undef TASKSTEST_RECORD_EQ

// Short printers for failing rows.
inline std::ostream& operator<<(std::ostream& out, const BaseCard& c) {
  return out << "{id " << c.cardId << " suit " << c.suit << " value " << c.value << "}";
}
inline std::ostream& operator<<(std::ostream& out, const PileInfo& p) {
  out << "{pile " << p.pileId << " row " << p.row << " col " << p.column << " shape " << p.shape
      << " flags " << p.open << p.pickable << p.turnable << p.deckOfCards << p.movable
      << p.magnetic << p.addable << p.visible << " cards";
  for (const BaseCard& c : p.cards) out << " " << c;
  return out << "}";
}
inline std::ostream& operator<<(std::ostream& out, const PileVector& v) {
  out << "{player '" << v.playerId << "' error '" << v.error << "' table '" << v.tableId << "'";
  for (const PileInfo& p : v.piles) out << " " << p;
  return out << "}";
}

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace taskstest {

// One fixture row: a stanza and the record its reader must make (none when
// `expected` is empty).
template <typename T>
struct Row {
  const char* name;
  std::string xml;
  std::optional<T> expected;
};

// A record filled in by `fill`, for writing expected records inline.
template <typename T, typename F>
T make(F fill) {
  T record;
  fill(record);
  return record;
}

template <typename T>
void checkRows(const std::vector<Row<T>>& rows,
               const std::function<std::unique_ptr<T>(const buzz::XmlElement*)>& read) {
  for (const Row<T>& row : rows) {
    SCOPED_TRACE(row.name);
    std::unique_ptr<buzz::XmlElement> iq = parseStanza(row.xml);
    ASSERT_TRUE(iq) << row.xml;
    std::unique_ptr<T> got = read(iq.get());
    if (!row.expected) {
      EXPECT_FALSE(got);
      continue;
    }
    ASSERT_TRUE(got);
    EXPECT_TRUE(*got == *row.expected);
  }
}

inline BaseCard card(int id, int suit, int value) { return BaseCard{id, suit, value}; }

// A pile with only its number and cards set, as the short pile form reads.
inline PileInfo targetPile(int pileId, std::vector<BaseCard> cards) {
  PileInfo pile;
  pile.pileId = pileId;
  pile.cards = std::move(cards);
  return pile;
}

// The request's wire form with its id written as "{id}".
std::string printedWithoutId(const buzz::XmlElement& packet, const std::string& id);

}  // namespace taskstest
