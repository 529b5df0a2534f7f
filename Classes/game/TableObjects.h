// The table model's seat, pile and turn. The table screen keeps its own
// copies; every copy is deep (cards are values).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/game/Card.h"
#include "GameLib/tasks/records/TableRecords.h"

// How a pile lays out its cards; the current trick uses PILE_SHAPE_HEARTS.
enum PileShape : int {
  PILE_SHAPE_DEFAULT = 0,
  PILE_SHAPE_SPIRAL = 1,
  PILE_SHAPE_HEARTS = 2,
  PILE_SHAPE_RANDOM = 3,
};

// How the local hand is laid out.
enum CardShape : int {
  CARD_SHAPE_FLOWER = 0,
  CARD_SHAPE_LINEAR = 1,
};

// Converts a message's cards into model cards, in order.
std::vector<Card> cardsFromRecords(const std::vector<BaseCard>& records);

class Player {
 public:
  enum Type : int { TYPE_MINE = 0, TYPE_OTHER = 1 };

  explicit Player(const PlayerInfoStruct& record);
  // A copy carries everything but the shown image, which the copy resets.
  Player(const Player& other);
  Player& operator=(const Player&) = delete;

  // Creates an empty hand when there is none, then appends the cards.
  void addHandCardsToPlayer(std::vector<Card> cards);
  void setHandCardOfPlayer(std::vector<Card> hand) { handCards_ = std::move(hand); }
  // Null when the player has no hand (other players only have a count).
  const std::vector<Card>* getHandCards() const { return handCards_ ? &*handCards_ : nullptr; }
  // Removes every hand card whose id is one of `cardIds`; no-op without hand.
  void removeHandCardsWithIds(const std::vector<int>& cardIds);

  std::string getTableId() const { return tableId_; }
  void setTableId(const std::string& v) { tableId_ = v; }
  std::string getPlayerId() const { return playerId_; }
  void setPlayerId(const std::string& v) { playerId_ = v; }
  std::string getCurrentPosition() const { return currentPosition_; }
  void setCurrentPosition(const std::string& v) { currentPosition_ = v; }
  std::string getName() const { return name_; }
  std::string getPlayerName() const { return name_; }
  void setName(const std::string& v) { name_ = v; }
  void setPlayerName(const std::string& v) { name_ = v; }
  std::string getMoney() const { return money_; }
  void setMoney(const std::string& v) { money_ = v; }
  std::string getPlayerImageURL() const { return playerImageUrl_; }
  void setPlayerImageURL(const std::string& v) { playerImageUrl_ = v; }
  std::string getImage() const { return image_; }
  void setImage(const std::string& v) { image_ = v; }
  std::string getLevel() const { return level_; }
  void setLevel(const std::string& v) { level_ = v; }
  std::string getPlayerBackgroundImage() const { return backgroundImage_; }
  void setPlayerBackground(const std::string& v) { backgroundImage_ = v; }
  std::string getPlayerRank() const { return playerRank_; }
  void setPlayerRank(const std::string& v) { playerRank_ = v; }
  int getType() const { return type_; }
  void setType(int v) { type_ = v; }
  int getCardCount() const { return cardCount_; }
  void setCardCount(int v) { cardCount_ = v; }
  bool isBlocked() const { return blocked_; }
  void setBlocked(bool v) { blocked_ = v; }

 private:
  std::string tableId_;
  std::string playerId_;
  std::string currentPosition_;
  std::string name_;
  std::string money_;
  std::string playerImageUrl_;
  std::string image_;
  std::string level_;
  std::string backgroundImage_;
  std::string playerRank_;
  int type_ = TYPE_MINE;
  int cardCount_ = 0;
  bool blocked_ = false;
  std::optional<std::vector<Card>> handCards_;
};

// The text fields of a seat record, without its hand cards.
struct PlayerInfo {
  PlayerInfo() = default;
  explicit PlayerInfo(const PlayerInfoStruct& record);

  std::string tableId;
  std::string playerId;
  std::string seatIndex;
  std::string index;
  std::string name;
  std::string money;
  std::string level;
  std::string imageUrl;
  std::string rank;
};

// A table's size and seats as a table record gives them.
struct TablePlayerData {
  TablePlayerData() = default;
  // `ownPlayerId` names the local user; own seat index is -1 when the user
  // is not seated.
  TablePlayerData(const TableInfo& record, const std::string& ownPlayerId);

  int maxPlayers = 0;
  int ownSeatIndex = -1;
  bool dealer = false;
  int rows = 0;
  int columns = 0;
  std::string tableId;
  std::vector<PlayerInfo> players;
};

class PileModel {
 public:
  struct PositionOnGrid {
    int row = 0;
    int column = 0;
  };

  // The pile's cards are copies; creators set flags, shape, tag and place.
  explicit PileModel(std::vector<Card> cards) : cards_(std::move(cards)) {}
  // A pile as a message describes it (flags, shape, tag, place and cards).
  explicit PileModel(const PileInfo& record);

  // Argument order as the callers use it: addable comes before magnetic.
  void initParameters(bool open, bool pickable, bool turnable, bool deckOfCard, bool movable,
                      bool addable, bool magnetic);

  std::vector<Card> getPileOfCards() const { return cards_; }
  const std::vector<Card>& cards() const { return cards_; }
  void setPileOfCards(std::vector<Card> cards) { cards_ = std::move(cards); }
  void appendCards(const std::vector<Card>& cards);
  // Removes every card whose id is one of `cardIds`.
  void removeCardsWithIds(const std::vector<int>& cardIds);

  bool isCardOpen() const { return open_; }
  bool isCardPickable() const { return pickable_; }
  bool isCardTurnable() const { return turnable_; }
  bool isDeckOfCard() const { return deckOfCard_; }
  bool isMovable() const { return movable_; }
  bool isAddable() const { return addable_; }
  bool isMagnetic() const { return magnetic_; }
  bool isAreaVisible() const { return areaVisible_; }
  void setCardOpen(bool v) { open_ = v; }
  void setCardPickable(bool v) { pickable_ = v; }
  void setCardTurnable(bool v) { turnable_ = v; }
  void setDeckOfCard(bool v) { deckOfCard_ = v; }
  void setCardMovable(bool v) { movable_ = v; }
  void setAddable(bool v) { addable_ = v; }
  void setMagnetic(bool v) { magnetic_ = v; }
  void setPileAreaVisibility(bool v) { areaVisible_ = v; }
  int getTag() const { return tag_; }
  void setTag(int v) { tag_ = v; }
  PileShape getShape() const { return shape_; }
  void setShape(PileShape v) { shape_ = v; }
  PositionOnGrid getpilePositionOnGrid() const { return position_; }
  void setpilePositionOnGrid(PositionOnGrid v) { position_ = v; }

 private:
  std::vector<Card> cards_;  // bottom first
  bool open_ = false;
  bool pickable_ = false;
  bool turnable_ = false;
  bool deckOfCard_ = false;
  bool movable_ = false;
  bool magnetic_ = false;
  bool addable_ = false;
  bool areaVisible_ = false;
  int tag_ = 0;
  PileShape shape_ = PILE_SHAPE_DEFAULT;
  PositionOnGrid position_;
};

class TurnReceivedInfo {
 public:
  TurnReceivedInfo() = default;
  explicit TurnReceivedInfo(const TurnReceivedStruct& record);

  bool getTurn() const { return turn_; }
  void setTurn(bool v) { turn_ = v; }
  std::string getPlayerId() const { return playerId_; }
  void setPlayerId(const std::string& v) { playerId_ = v; }
  std::string getTableId() const { return tableId_; }
  void setTableId(const std::string& v) { tableId_ = v; }
  double getStartTime() const { return startTime_; }
  void setStartTime(double v) { startTime_ = v; }
  double getEndTime() const { return endTime_; }
  void setEndTime(double v) { endTime_ = v; }
  int getTimeOut() const { return timeOut_; }
  void setTimeOut(int v) { timeOut_ = v; }

 private:
  std::string tableId_;
  std::string playerId_;
  double startTime_ = 0;  // seconds since 1970 UTC
  double endTime_ = 0;
  bool turn_ = false;  // the local player's turn
  int timeOut_ = 0;
};
