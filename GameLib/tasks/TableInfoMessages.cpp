/*
 * Turns one push with a table's state into a TableInfo record. The listener hands its packet to
 * readTableInfo, which walks the query element and fills the record field by field, leaving each
 * seat to readSeat and both timers to placeCountdown. Optional parts such as the hand, the result
 * screen and the piles are set only when the packet holds them. The current time and the player's
 * own JID come in through the ReadContext.
 */
#include "GameLib/tasks/TableInfoMessages.h"

#include "GameLib/tasks/ConversionMap.h"

using buzz::QName;
using buzz::XmlElement;
using protocol::child;
using protocol::childText;
using protocol::has;
using protocol::name;
using protocol::number;
using protocol::numberIfPresent;
using protocol::textIfPresent;

namespace {

// The names below are built from this string during static initialization, which runs in order of
// definition within a file, so it has to stay above them.
const std::string kNs = "mcg:iq:tableinfo";
const QName QN_TI_QUERY = name(kNs, "query");
const QName QN_TI_TIMER = name(kNs, "timer");
const QName QN_TI_ROW = name(kNs, "row");
const QName QN_TI_COL = name(kNs, "col");
const QName QN_TI_INFO = name(kNs, "info");
const QName QN_TI_ADMIN = name(kNs, "admin");
const QName QN_TI_TYPE = name(kNs, "type");
const QName QN_TI_PUBLICCHAT = name(kNs, "publicchat");
const QName QN_TI_PRIVATECHAT = name(kNs, "privatechat");
const QName QN_TI_GAMEINFO = name(kNs, "gameinfo");
const QName QN_TI_MSG = name(kNs, "msg");
const QName QN_TI_PLAYER = name(kNs, "player");
const QName QN_TI_PLAYERID = name(kNs, "playerid");
const QName QN_TI_HANDCARDS = name(kNs, "handcards");
const QName QN_TI_STANDUP = name(kNs, "standupnextround");
const QName QN_TI_INDEX = name(kNs, "index");
const QName QN_TI_MONEY = name(kNs, "money");
const QName QN_TI_LEVEL = name(kNs, "level");
const QName QN_TI_CARDCOUNT = name(kNs, "cardcount");
const QName QN_TI_NAME = name(kNs, "name");
const QName QN_TI_BLOCKED = name(kNs, "blocked");
const QName QN_TI_MAXPLAYER = name(kNs, "maxplayer");
const QName QN_TI_SHOWCHEAT = name(kNs, "showcheatbuttons");
const QName QN_TI_GAMEMODE = name(kNs, "gamemode");
const QName QN_TI_GAMETYPE = name(kNs, "gametype");
const QName QN_TI_TABLEIMAGE = name(kNs, "tableimagename");
const QName QN_TI_DEALER = name(kNs, "dealer");
const QName QN_TI_ROWS = name(kNs, "rows");
const QName QN_TI_COLUMNS = name(kNs, "columns");
const QName QN_TI_TABLESTATE = name(kNs, "tablestate");
const QName QN_TI_POTMONEY = name(kNs, "pot_money");
const QName QN_TI_BOOTVALUE = name(kNs, "boot_value");
const QName QN_TI_PLAYERTURN = name(kNs, "playerturn");
const QName QN_TI_TIMEOUT = name(kNs, "timeout");
const QName QN_TI_MAXTIMEOUT = name(kNs, "maxtimeout");
const QName QN_TI_ROUNDSTART = name(kNs, "roundstartplayer");
const QName QN_TI_WINNER = name(kNs, "winner");
const QName QN_TI_RANK = name(kNs, "rank");
const QName QN_TI_CARDMAP = name(kNs, "playerscardmap");
const QName QN_TI_RESULT = name(kNs, "result");
const QName QN_TI_WONMONEY = name(kNs, "wonmoney");
const QName QN_TI_NEWROUNDTIMER = name(kNs, "newroundstarttimer");
const QName QN_TI_NEWROUNDMAX = name(kNs, "newroundstartmaxtime");
// Names of the pile and card elements in the same namespace. The hand, the card map and the piles
// are all read with them.
const protocol::PileNames kPiles(kNs);

// A countdown sent as "milliseconds left" and "full length": its start and end
// on the local clock. Without a full length (or with an empty one) both are 0;
// with nothing left the start is unknown (0) and the end is now.
void placeCountdown(const XmlElement* query, const QName& left, const QName& full, double now,
                    double& start, double& end) {
  // Stays 0 when the time left is missing or its text is empty, which the code below treats as
  // nothing left.
  double remaining = 0;
  if (const XmlElement* e = child(query, left)) {
    if (!e->BodyText().empty()) remaining = protocol::decimal(e->BodyText()) / 1000;
  }
  const XmlElement* fullElement = child(query, full);
  // A missing length returns without touching start and end, so they keep the values the caller's
  // record was built with. Only an element with empty text writes the zeros.
  if (!fullElement) return;
  if (fullElement->BodyText().empty()) {
    start = 0;
    end = 0;
    return;
  }
  const double length = protocol::decimal(fullElement->BodyText()) / 1000;
  // With now at 1000, 5000 left and a full length of 20000, remaining is 5 and length is 20: the
  // start is 1000 - 15 = 985 and the end is 1005.
  start = remaining != 0 ? now - (length - remaining) : 0;
  end = now + remaining;
}

// Reads one player element and appends the seat to table.players, so the seats keep the packet's
// order. For the player's own seat it also writes the hand, its shape and the stand-up wish, which
// belong to the table record and not to the seat.
void readSeat(const XmlElement* player, const std::string& myBareJid, TableInfo& table) {
  PlayerInfoStruct seat;
  textIfPresent(player, QN_TI_PLAYERID, seat.playerId);
  // The hand and the stand-up wish are only ever ours.
  if (!myBareJid.empty() && seat.playerId == myBareJid) {
    // Both conversion maps are set up before atStr turns the shape's text into a number.
    MAP::createConversionMap();
    MAP::createConversionStringMap();
    const XmlElement* hand = child(player, QN_TI_HANDCARDS);
    // Looked up before the test for a hand, because handCardShape is set below whether or not the
    // seat has a handcards element.
    const int shape = MAP::atStr(childText(hand, QN_TI_TYPE));
    if (hand) {
      CardInfo cards;
      cards.cards = protocol::readCards(hand, kPiles.cards, protocol::CardRule::kEveryCard);
      cards.cardShape = shape;
      // A hand element without readable cards leaves handCards as it was, while the shape is still
      // recorded.
      if (!cards.cards.empty()) table.handCards = std::move(cards);
    }
    table.handCardShape = shape;
    // The element's presence is the flag here; its text is not read.
    table.standUpNextRound = has(player, QN_TI_STANDUP);
  }
  // The index element is read twice: converted to seatIndex here, and kept as plain text in
  // seat.index further down.
  if (const XmlElement* index = child(player, QN_TI_INDEX)) {
    seat.seatIndex = protocol::seatIndexText(index->BodyText());
  }
  textIfPresent(player, QN_TI_MONEY, seat.money);
  textIfPresent(player, QN_TI_LEVEL, seat.level);
  numberIfPresent(player, QN_TI_CARDCOUNT, seat.cardCount);
  textIfPresent(player, QN_TI_INDEX, seat.index);
  textIfPresent(player, QN_TI_NAME, seat.name);
  seat.blocked = has(player, QN_TI_BLOCKED);
  table.players.push_back(std::move(seat));
}

}  // namespace

namespace protocol {

std::unique_ptr<TableInfo> readTableInfo(const XmlElement* iq, const ReadContext& context) {
  auto table = std::make_unique<TableInfo>();
  const XmlElement* query = child(iq, QN_TI_QUERY);
  // The result is not null even without a query: the caller then gets a record with its default
  // values and no table id.
  if (!query) return table;
  table->tableId = bareFrom(iq);

  if (const XmlElement* timer = child(query, QN_TI_TIMER)) {
    numberIfPresent(timer, QN_TI_ROW, table->timerRow);
    numberIfPresent(timer, QN_TI_COL, table->timerColumn);
  }
  textIfPresent(query, QN_TI_INFO, table->info);
  textIfPresent(query, QN_TI_ADMIN, table->admin);
  textIfPresent(query, QN_TI_TYPE, table->tableType);
  textIfPresent(query, QN_TI_PUBLICCHAT, table->publicChat);
  textIfPresent(query, QN_TI_PRIVATECHAT, table->privateChat);
  // The presence of gameinfo decides whether gameStartInfo is set, so it can be set with an empty
  // message list.
  if (const XmlElement* gameInfo = child(query, QN_TI_GAMEINFO)) {
    GameStartInfo start;
    for (const XmlElement* msg = gameInfo->FirstNamed(QN_TI_MSG); msg; msg = msg->NextNamed(QN_TI_MSG)) {
      start.messages.push_back(msg->BodyText());
    }
    table->gameStartInfo = std::move(start);
  }

  // Each player element adds a seat, and nothing merges two elements with the same id.
  for (const XmlElement* player = query->FirstNamed(QN_TI_PLAYER); player;
       player = player->NextNamed(QN_TI_PLAYER)) {
    readSeat(player, context.myBareJid, *table);
  }

  numberIfPresent(query, QN_TI_MAXPLAYER, table->maxPlayers);
  table->showCheatButtons = has(query, QN_TI_SHOWCHEAT);
  numberIfPresent(query, QN_TI_GAMEMODE, table->gameMode);
  textIfPresent(query, QN_TI_GAMETYPE, table->gameType);
  textIfPresent(query, QN_TI_TABLEIMAGE, table->tableImageName);
  numberIfPresent(query, QN_TI_DEALER, table->dealer);
  numberIfPresent(query, QN_TI_ROWS, table->rows);
  numberIfPresent(query, QN_TI_COLUMNS, table->columns);
  textIfPresent(query, QN_TI_TABLESTATE, table->tableState);
  textIfPresent(query, QN_TI_POTMONEY, table->potMoney);
  textIfPresent(query, QN_TI_BOOTVALUE, table->bootValue);
  textIfPresent(query, QN_TI_PLAYERTURN, table->playerTurn);

  // Both timers are placed against context.nowSeconds, so their times are seconds on the local
  // clock and not the server's.
  placeCountdown(query, QN_TI_TIMEOUT, QN_TI_MAXTIMEOUT, context.nowSeconds, table->turnStartTime,
                 table->turnEndTime);
  textIfPresent(query, QN_TI_ROUNDSTART, table->roundStartPlayer);

  // The winners keep the order of the packet; they are not sorted by rank.
  if (const XmlElement* winner = child(query, QN_TI_WINNER)) {
    for (const XmlElement* player = winner->FirstNamed(QN_TI_PLAYER); player;
         player = player->NextNamed(QN_TI_PLAYER)) {
      Winners entry;
      entry.playerId = childText(player, QN_TI_PLAYERID);
      entry.rank = number(childText(player, QN_TI_RANK));
      table->winners.push_back(std::move(entry));
    }
  }

  if (const XmlElement* cardMap = child(query, QN_TI_CARDMAP)) {
    for (const XmlElement* player = cardMap->FirstNamed(QN_TI_PLAYER); player;
         player = player->NextNamed(QN_TI_PLAYER)) {
      // An entry counts only with a player id and a card that has a base value. An incomplete one
      // is skipped alone, and the entries after it are still read.
      if (!has(player, QN_TI_PLAYERID)) continue;
      const XmlElement* card = child(player, kPiles.cards.card);
      if (!card || !has(card, kPiles.cards.cardbasevalue)) continue;
      BaseCard laid = readCard(card, kPiles.cards);
      // Replaces whatever readCard left in the field, so that -1 marks a card sent without an id.
      if (!has(card, kPiles.cards.cardid)) laid.cardId = -1;
      // A later entry of the same player replaces the earlier one.
      table->playersCardMap[childText(player, QN_TI_PLAYERID)] = laid;
    }
  }

  // The screen is put together in a local record, because its rows and its timer come from
  // different parts of the query and only the rows decide whether it is kept.
  ResultScreenInfo result;
  std::vector<FinalResult> rows;
  if (const XmlElement* resultElement = child(query, QN_TI_RESULT)) {
    for (const XmlElement* player = resultElement->FirstNamed(QN_TI_PLAYER); player;
         player = player->NextNamed(QN_TI_PLAYER)) {
      FinalResult row;
      row.playerId = childText(player, QN_TI_PLAYERID);
      row.wonMoney = number(childText(player, QN_TI_WONMONEY));
      row.rank = number(childText(player, QN_TI_RANK));
      rows.push_back(std::move(row));
    }
  }
  // The new-round timer lies directly under the query and not inside the result element. It is
  // read in any case, and dropped with the local record when there are no rows.
  placeCountdown(query, QN_TI_NEWROUNDTIMER, QN_TI_NEWROUNDMAX, context.nowSeconds,
                 result.nextRoundTimerStart, result.nextRoundStartTime);
  // A result without rows is no result.
  if (!rows.empty()) {
    result.finalResults = std::move(rows);
    table->resultScreenInfo = std::move(result);
  }

  // One pile element is enough to set pileVector; without any it is left alone, so no empty list
  // stands in for missing piles.
  if (has(query, kPiles.pile)) {
    PileVector piles;
    piles.piles = readFullPiles(query, kPiles, AddableRule::kFlag);
    table->pileVector = std::move(piles);
  }
  return table;
}

}  // namespace protocol

namespace MCG_Tasks {
// The listener is given the same query name that readTableInfo looks for; the two have to change
// together.
TableInformationListenerTask::TableInformationListenerTask(talk_base::TaskParent* parent)
    : XmppListenerTask(parent, QN_TI_QUERY) {}
}  // namespace MCG_Tasks
