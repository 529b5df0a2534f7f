// Records of the table messages: what a reader of the game protocol (or the
// offline engine) fills and the table model reads. They are plain values: a
// copy is a deep copy, and whoever holds a record owns all of it.
//
// Where the wire can leave a part out and the reader must tell "absent" from
// "empty", the part is an std::optional.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// One card as a message names it: the server's id of the physical card and
// the suit (0-4) and value (0-14) decoded from its base value. A fresh card is
// the card back with no id.
struct BaseCard {
  BaseCard() = default;
  BaseCard(int id, int suitNumber, int valueNumber) : cardId(id), suit(suitNumber), value(valueNumber) {}

  int cardId = -1;
  int suit = 0;
  int value = 14;
  // The base value as the message wrote it, for a card read from a message.
  // The decoding turns some numbers no card has into real cards (-1 reads as
  // the king of clubs), so the table's check looks at this one.
  std::optional<int> sentBaseValue;
};

// One pile of a message: its flags, its place on the table grid, its number
// and its cards in message order.
struct PileInfo {
  bool open = false;
  bool pickable = false;
  bool turnable = false;
  bool deckOfCards = false;
  bool movable = false;
  bool magnetic = false;
  bool addable = false;
  bool visible = false;
  int row = -1;
  int column = -1;
  int pileId = -1;
  int shape = 0;
  std::vector<BaseCard> cards;
};

// A message's piles and its context (pile information and pile-model pushes,
// the turn-missed push, the answer to a card throw).
struct PileVector {
  std::string playerId;  // the player whose card moved
  std::string error;     // the server's error text of a refused throw
  std::string tableId;
  std::vector<PileInfo> piles;
};

// The local player's hand.
struct CardInfo {
  std::string tableId;
  int cardShape = 1;
  std::vector<BaseCard> cards;
};

// The opening facts of a game; `messages` are "key:value" lines.
struct GameStartInfo {
  std::string tableId;
  std::string bootValue;
  std::string potMoney;
  std::string error;
  std::vector<std::string> messages;
};

// One seat.
struct PlayerInfoStruct {
  bool blocked = false;
  int cardCount = 0;
  std::string rank;
  std::string tableId;
  std::string playerId;
  std::string seatIndex;  // counted from 0, decimal text
  std::string index;      // as the server sends it, counted from 1
  std::string name;
  std::string money;  // decimal text
  std::string level;
  std::string imageUrl;
  std::vector<BaseCard> cards;
};

// One player who has finished, in finishing order.
struct Winners {
  int rank = -1;
  std::string playerId;
};

// One turn. Times are seconds since 1970 UTC on the local clock.
struct TurnReceivedStruct {
  std::string tableId;
  std::string playerTurn;
  std::string text;
  std::string text1;
  int cardValue = -1;  // base value of a card the message names, -1 for none
  double turnStartTime = 0;
  double turnEndTime = 0;
  int timeout = 0;  // milliseconds, as sent
};

// The outcome of one trick.
struct RoundResult {
  int score = 0;
  int fromPile = 0;  // the pile that holds the trick
  int toPile = 0;    // the pile that receives it; 0 when it goes to a hand
  int rank = 0;
  int cardCount = 0;
  bool spareFlag = false;
  std::string toHand;  // the taker, empty when the trick goes to a pile
  std::string tableId;
  std::vector<Winners> winners;  // players who finished with this trick
  std::vector<PileInfo> piles;   // the first holds the trick's cards
};

// One row of a final result.
struct FinalResult {
  int rank = 0;
  int wonMoney = 0;
  int cheatClaimAmount = 0;
  std::string playerId;
  std::string resultText;
};

// The final result of a game.
struct ResultScreenInfo {
  std::string tableId;
  // Absent when the message had no result element; empty when it had no row.
  std::optional<std::vector<FinalResult>> finalResults;
  double nextRoundTimerStart = 0;
  double nextRoundStartTime = 0;
};

// The judged outcome of a cheat claim; `messages` are "key:value" lines.
struct CheaterClaimedInfo {
  std::string cheater;
  std::string claimer;
  std::string tableId;
  std::string potMoney;
  int cheatAmount = -1;
  float displayTime = 0;  // seconds
  bool result = false;    // a cheat was found
  std::vector<std::string> messages;
};

// A player left the table.
struct PlayerLeftInfo {
  std::string playerId;
  std::string response;
  std::string extraInfo;
};

// The answer of a card pick.
struct HandcardOrPileUpdate {
  int fromPile = -1;
  int toPile = -1;
  bool toHand = false;
  std::string error;
  int handCardShape = 1;
  std::vector<BaseCard> handCards;
  std::vector<PileInfo> piles;  // the from-pile first, then the to-pile
};

// The answer of a stand-up request.
struct StandUpData {
  bool standUp = false;
  std::string error;
  std::string tableId;  // bare address of the answering table
};

// One player's information, asked for at the table. The record carries
// further texts and a list that no message fills; they stay empty.
struct GamePlayerInfoStruct {
  std::string leadingText;
  std::string playerId;
  std::string money;
  std::string level;
  std::string text1;
  std::string text2;
  std::string text3;
  std::string text4;
  std::vector<std::string> list;
  std::string trailingText;
};

// The answer of a chat block or unblock.
struct GameChatActionStruct {
  std::string sender;  // the table that answered
  std::string playerId;
  std::string action;  // "block", "unblock" or empty
  std::string error;
};

// The whole state of one table.
struct TableInfo {
  int maxPlayers = 0;
  int dealer = 0;
  int rows = 0;
  int columns = 0;
  int timerRow = 0;
  int timerColumn = 0;
  int gameMode = 0;
  bool replaceWithBot = false;
  bool standUpNextRound = false;
  bool showCheatButtons = false;
  std::string gameType;
  std::string admin;
  std::string tableId;
  std::string currentTurnId;
  std::string tableState;
  std::string tableImageName;
  std::string privateChat;
  std::string publicChat;
  std::string potMoney = "1000";
  std::string playerTurn;
  std::string roundStartPlayer;
  std::string tableType;
  std::string bootValue;
  std::string info;
  std::string playerIdWhoGotLaad;
  bool wasCaseOfLaad = false;
  // Whether the Ace of Spades has been in a finished trick; unset when the
  // source did not say (an older save).
  std::optional<bool> thrownAceOfSpade;
  double turnStartTime = 0;
  double turnEndTime = 0;
  int handCardShape = 1;
  std::optional<CardInfo> handCards;
  std::optional<PileVector> pileVector;
  std::vector<PlayerInfoStruct> players;
  std::vector<Winners> winners;
  // The card each player has laid in the current trick; an entry may name no
  // card.
  std::map<std::string, std::optional<BaseCard>> playersCardMap;
  std::optional<ResultScreenInfo> resultScreenInfo;
  std::optional<GameStartInfo> gameStartInfo;
};

// A bot's decision data, pushed for testing.
struct Debug_Struct {
  std::string probabilityTable;
  std::string debugFlow;
  std::string playerName;
};

// Every player's hand by player id, pushed for testing.
using TestingCardMap = std::map<std::string, std::vector<BaseCard>>;
