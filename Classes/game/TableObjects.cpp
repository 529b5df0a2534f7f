/*
 * Turns table messages into model objects that own their data: seats with hand cards, piles on a
 * grid, and the current turn. Cards go through one converter, so a hand and a pile hold them in
 * message order. Later changes append cards at the end or drop them by card id, and a single id
 * test serves both hands and piles. Since cards are values, changing one copy of a hand or pile
 * leaves the others as they were.
 */
#include "Classes/game/TableObjects.h"

#include <algorithm>
#include <cstdlib>

std::vector<Card> cardsFromRecords(const std::vector<BaseCard>& records) {
  std::vector<Card> cards;
  cards.reserve(records.size());
  for (const BaseCard& record : records) cards.emplace_back(record);
  return cards;
}

namespace {

bool hasId(const std::vector<int>& cardIds, const Card& card) {
  return std::find(cardIds.begin(), cardIds.end(), card.getCardId()) != cardIds.end();
}

}  // namespace

// Type, shown image and background are not in the record, so a fresh player is TYPE_MINE with both
// texts empty until the setters are called.
Player::Player(const PlayerInfoStruct& record)
    : tableId_(record.tableId),
      playerId_(record.playerId),
      currentPosition_(record.seatIndex),
      name_(record.name),
      money_(record.money),
      playerImageUrl_(record.imageUrl),
      level_(record.level),
      playerRank_(record.rank),
      cardCount_(record.cardCount),
      blocked_(record.blocked) {
  // With no cards in the record the hand stays unset, so getHandCards gives null instead of an
  // empty list.
  if (!record.cards.empty()) handCards_ = cardsFromRecords(record.cards);
}

// The list is written by hand: a new field must be added here too, or copies silently get its
// default.
Player::Player(const Player& other)
    : tableId_(other.tableId_),
      playerId_(other.playerId_),
      currentPosition_(other.currentPosition_),
      name_(other.name_),
      money_(other.money_),
      playerImageUrl_(other.playerImageUrl_),
      level_(other.level_),
      backgroundImage_(other.backgroundImage_),
      playerRank_(other.playerRank_),
      type_(other.type_),
      cardCount_(other.cardCount_),
      blocked_(other.blocked_),
      handCards_(other.handCards_) {}

void Player::addHandCardsToPlayer(std::vector<Card> cards) {
  if (!handCards_) handCards_.emplace();
  handCards_->insert(handCards_->end(), cards.begin(), cards.end());
}

void Player::removeHandCardsWithIds(const std::vector<int>& cardIds) {
  if (!handCards_) return;
  auto& hand = *handCards_;
  // Keeps the order of the remaining cards and ignores ids not in the hand. A hand emptied this
  // way still exists, and cardCount_ is not touched.
  hand.erase(std::remove_if(hand.begin(), hand.end(),
                            [&](const Card& card) { return hasId(cardIds, card); }),
             hand.end());
}

PlayerInfo::PlayerInfo(const PlayerInfoStruct& record)
    : tableId(record.tableId),
      playerId(record.playerId),
      seatIndex(record.seatIndex),
      index(record.index),
      name(record.name),
      money(record.money),
      level(record.level),
      imageUrl(record.imageUrl),
      rank(record.rank) {}

TablePlayerData::TablePlayerData(const TableInfo& record, const std::string& ownPlayerId)
    : maxPlayers(record.maxPlayers),
      dealer(record.dealer != 0),
      rows(record.rows),
      columns(record.columns),
      tableId(record.tableId) {
  for (const PlayerInfoStruct& seat : record.players) {
    players.emplace_back(seat);
    // The first matching seat wins. An empty own id is ruled out, or it would match a seat without
    // a player. The seat number is text: "3" gives 3.
    if (ownSeatIndex < 0 && !ownPlayerId.empty() && seat.playerId == ownPlayerId)
      ownSeatIndex = std::atoi(seat.seatIndex.c_str());
  }
}

PileModel::PileModel(const PileInfo& record) : cards_(cardsFromRecords(record.cards)) {
  // Seven bools in a row: two swapped arguments would still compile, so check the order against
  // the declaration.
  initParameters(record.open, record.pickable, record.turnable, record.deckOfCards, record.movable,
                 record.addable, record.magnetic);
  shape_ = static_cast<PileShape>(record.shape);
  tag_ = record.pileId;
  areaVisible_ = record.visible;
  position_ = PositionOnGrid{record.row, record.column};
}

void PileModel::initParameters(bool open, bool pickable, bool turnable, bool deckOfCard,
                               bool movable, bool addable, bool magnetic) {
  open_ = open;
  pickable_ = pickable;
  turnable_ = turnable;
  deckOfCard_ = deckOfCard;
  movable_ = movable;
  addable_ = addable;
  magnetic_ = magnetic;
}

void PileModel::appendCards(const std::vector<Card>& cards) {
  cards_.insert(cards_.end(), cards.begin(), cards.end());
}

void PileModel::removeCardsWithIds(const std::vector<int>& cardIds) {
  cards_.erase(std::remove_if(cards_.begin(), cards_.end(),
                              [&](const Card& card) { return hasId(cardIds, card); }),
               cards_.end());
}

TurnReceivedInfo::TurnReceivedInfo(const TurnReceivedStruct& record)
    : tableId_(record.tableId),
      playerId_(record.playerTurn),
      startTime_(record.turnStartTime),
      endTime_(record.turnEndTime),
      timeOut_(record.timeout) {}
