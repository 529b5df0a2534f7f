// The table layer: the table picture with its seats, piles, the local hand
// and the controls, and the pacing step that applies the view controller's
// queued events one at a time.
//
// The layer is declared once here; its operations are defined in one source
// file per part of the screen, named beside each group below.
//
// Why-notes:
// - The layer reaches the view controller only through the pointer it holds,
//   which the view controller clears when it goes; every step skips when it
//   is gone. Seats, piles and cards find it through this layer.
// - Entering the screen a second time builds the table afresh in place of
//   the first one and keeps one pacing schedule and one key listener.
#pragma once

#include <functional>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Classes/game/Card.h"
#include "Classes/game/GameMsgStruct.h"
#include "Classes/game/Money.h"
#include "Classes/table/TableGeometry.h"
#include "Classes/table/TablePort.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Widget.h"

namespace plat {
class EventListenerKeyboard;
class Label;
class Menu;
class MenuItem;
class Sprite;
class Touch;
}  // namespace plat

class CardSprite;
class FriendListLayer;
class GameAnimation;
struct GameMsgStruct;
class MainView;
class PileModel;
class PileSprite;
class Player;
class ResultScene;
class SpriteProperty;

class GamePlayLayer : public plat::Layer {
 public:
  using Position = plat::Vec2;

  // Tags and stacking orders of the frame.
  static constexpr int kTableLayerTag = 1;
  static constexpr int kTableSpriteTag = 3;
  static constexpr int kBackgroundZ = -10;
  static constexpr int kStartLeaveButtonTag = 1023;
  static constexpr int kStartLeaveLabelTag = 1022;
  static constexpr int kSeatTagBase = 4000;
  static constexpr int kSeatZ = 2;
  static constexpr float kPacingIntervalSec = 0.01f;
  // Events that ask for no pause follow one another at once, in order, but
  // no more than this many in one frame: a burst (a server pushing hundreds
  // of seat updates) takes a few frames, and an event behind it, a turn
  // with its own time running, is shown within them.
  static constexpr int kEventsPerFrame = 48;
  // The shortest pause after a trick end before the next event is applied
  // (an offline laad in which a player finished); every other trick end
  // pauses longer.
  static constexpr float kShortestTrickEndSec = 0.9f;
  static constexpr const char* kPacingKey = "updateGame";
  static constexpr const char* kEnteredEvent = "ShowErrorPopUp";
  static constexpr const char* kLeaveTableText = "LEAVE TABLE";
  static constexpr const char* kStartGameText = "START GAME";
  static constexpr const char* kTag = "GAMEPLAYLAYER";

  // Pictures of the frame.
  static constexpr const char* kBackgroundPicture = "GameLayerBackground.jpg";
  static constexpr const char* kTablePicture = "table_check.png";
  static constexpr const char* kTableShadowPicture = "table_shadow.png";
  static constexpr const char* kDealerPicture = "dealer.png";
  static constexpr const char* kStartLeavePicture = "tvka_shop_skubg.png";
  static constexpr const char* kInviteSeatPicture = "tvka_ingame_invitefriend.png";
  static constexpr const char* kWaitingSeatPicture = "tvka_ingame_waiting.png";

  // A new layer for the view controller (tag 1), asking `port` (by default
  // the view's).
  static GamePlayLayer* createLayer(MainView* view);
  static GamePlayLayer* createLayer(MainView* view, TablePortRef port);
  PLAT_CREATE_FUNC(GamePlayLayer)
  ~GamePlayLayer() override;

  // ===== frame (GamePlayLayer.cpp) =====
  void onEnter() override;
  void onExit() override;
  // The pacing step: applies the head event when its time has come, and the
  // events after it while none asks for a pause, up to kEventsPerFrame in a
  // frame.
  void updateGame(float dt);
  void createGameTable();
  void addBackground(const std::string& picture);
  void addTable(const std::string& picture);
  void createGrid();
  void addStartOrLeaveButton();
  void replaceLeaveButton();
  void tableButtonEvent(plat::Ref* sender, plat::Widget::TouchEventType type);
  void addDealer();
  void setPlayers();
  void fillEmptyPositionBySprite();
  // Buttons and seats pop in while the table waits for its game and appear
  // at once during a game.
  void shakyAnimation(plat::Node* node, float scale);
  static bool mySortFunction(CardSprite* a, CardSprite* b);
  plat::Sprite* getgametable() const { return table_; }
  void setGameTable(plat::Sprite* table) { table_ = table; }
  MainView* getGameViewController() const { return view_; }
  // Null detaches the layer from its view controller.
  void setGameViewController(MainView* view) { view_ = view; }
  const TablePortRef& port() const { return port_; }
  // The table's way back to the lobby, taken by the in-table menu's "Back to
  // lobby", the invite-or-leave prompt's "LEAVE" and the table's leave
  // button: the table's sounds stop, the hub shows a new lobby, then the
  // model is asked to leave the table the view controller shows, when the
  // hub has one.
  static void leaveTableForLobby(const TablePortRef& port);
  bool getIsCardThrow() const { return cardThrow_; }
  void setIsCardThrow(bool canThrow) { cardThrow_ = canThrow; }
  // The piles grid of the table as built; a cell outside it has no centre.
  const tablegeometry::PileGrid& getGrid() const { return grid_; }
  std::optional<Position> getGridPosition(int row, int column) const;
  plat::Size getVisibleSize() const { return visibleSize_; }
  void showTestingMessageOnTable(const std::string&, int, const std::string&) {}
  void parseProbaility(const std::string&) {}

  // ===== seats and piles (GamePlayLayerPlacement.cpp) =====
  // Slot (0: the local player's place) to position on the table; empty when
  // the local player has no seat sprite.
  std::map<int, Position> setPlayerSprites();
  Position set_Position(const Position& start, float distance, int unused);
  int calcLeft(Position& out, Position& from, float* remaining);
  int calcUp(Position& out, Position& from, float* remaining);
  int calcRight(Position& out, Position& from, float* remaining);
  int calcDown(Position& out, Position& from, float* remaining);
  void addSprite(int seat);
  void spritePosition();
  // Replaces every pile sprite by new ones built from the view's piles.
  void setPileSpritesWithPile(const std::vector<PileModel>* piles);
  void remove(const std::vector<PileSprite*>& piles);
  bool isIntersectWithAnotherPile(const plat::Vec2& point, PileSprite* pile);
  // The first seat (in seat order) whose player has the id, or null.
  SpriteProperty* getSpriteInfoOfPlayer(const std::string& playerId) const;
  std::map<int, SpriteProperty*> getPlayerSprites() const { return seats_; }
  std::vector<PileSprite*> getVectorofPileSprite() const { return piles_; }

  // ===== view events (GamePlayLayerEvents.cpp, GamePlayLayerOutcome.cpp) =====
  static constexpr int kCompositionZ = 90000;
  // The trick-end sequence on the layer; the next event waits until it is over.
  static constexpr int kTrickEndActionTag = 7002;
  // Applies the head event of the view controller's queue: 1 when one was
  // applied, 0 when there was none.
  int applyAnimatedMoves();
  // The rebuilding events at the head of the queue (the hand and the piles
  // drawn again from the model), applied at once.
  void applyQueuedRedraws();
  // Whether the head event waits although its time has come: the next
  // game's deal waits for the result screen's count-down to run out and, at
  // an online table where I sit, for the hand it deals me, so that a deal
  // is shown whole, in one step.
  bool headEventWaits() const;
  // The result screen over this table, or null.
  ResultScene* shownResult() const;
  // Told of every event the pacing step applies, just before it is applied
  // (its record still whole); the headless host's trick log and checks
  // listen here. Null stops telling.
  using AppliedEventWatcher = std::function<void(GamePlayLayer& layer, const GameAnimation& event)>;
  static void setAppliedEventWatcher(AppliedEventWatcher watcher);
  // Stops the actions of every node below `node` (not of the node itself).
  void stopAllAnimations(plat::Node* node);

  // ===== rank badges and requests (GamePlayLayerBadges.cpp) =====
  static constexpr int kRankBadgeZ = 2000;
  static constexpr int kRequestMenuTag = 11;
  static constexpr int kRequestPopUpTag = 1428;
  static constexpr int kFriendListTag = 1524;
  // The lasting rank badge on the player's seat.
  void createPlayerRank(int rank, const std::string& playerId);
  // A rank badge flies from the table's centre to the player's seat.
  void animateRankOfPlayer(int rank, const std::string& playerId);
  void showCrownOnWinner();
  // Shows (count above 0), updates or hides the request button.
  void showRequestButton(int count, bool flag);
  void requestButtonPressed(plat::Ref* sender);
  // An empty seat was touched; true when it opened the friend list.
  bool addTouchOnSprite(plat::Touch* touch, plat::Event* event);
  void addFriendListLayer(plat::Node* friends);
  // `count` cards more for the player.
  void updateDeckCountOfPlayer(const std::string& playerId, int count);

  // ===== hand cards (GamePlayLayerHand.cpp) =====
  static constexpr int kSortButtonTag = 100;
  static constexpr int kDropAreaTag = 700;
  static constexpr int kFanAreaTag = 701;
  static constexpr int kCardHolderTag = 2005;
  static constexpr int kTapHintTag = 800;
  static constexpr int kDealActionTag = 7001;
  static constexpr int kThrowPileTag = 1;
  static constexpr float kHandToPileSec = 0.8f;
  std::vector<CardSprite*> getVectorOfCardSprite() const { return handCards_; }
  void setVectorOfCardSprite(std::vector<CardSprite*> cards) { handCards_ = std::move(cards); }
  CardSprite* getSelectedCard() const { return selectedCard_; }
  plat::Vec2 getSelectedCardPlace() const { return plat::Vec2(selectedCardX_, selectedCardY_); }
  // The first layout of a dealt hand (a fresh hand in place of any other).
  void setCardSpriteWithCard(const std::vector<Card>* cards);
  // One dealt card slides into the hand at the deal offset.
  void showCardSpriteAnimation(const Card& card, int index, int spread, int count);
  // The hand laid out again; cards from `fromIndex` on take their index as
  // tag and stacking order.
  void layOutHand(int fromIndex);
  // Copies of the cards join the hand (and my player's hand cards).
  void drawCardSprite(const std::vector<Card>& cards);
  // The card a pile's picture carries joins the hand.
  void drawCardSprite(plat::Sprite* pileCard);
  void showTapToThrowCardImage(CardSprite* card, const plat::Vec2& place);
  // Puts the card on pile 1 and sends the throw (always); false when no
  // addable pile 1 took it, so the card stays in the hand until the answer.
  bool setCardsOnTable(CardSprite* card);
  void animationOfHandCardToTabel(CardSprite* card);
  // Takes the top card off the pile and sends the pick.
  void cardPickedFromPile(plat::Sprite* card, PileSprite* pile);
  // Takes the hand card with the same card id out of the hand.
  void removeCardFromHandsOnMiss(const CardSprite* card);
  void sortButtonPressed(plat::Ref* sender, plat::Widget::TouchEventType type);
  // The Sort button on the layer, shaken in once.
  plat::Node* addSortButton();
  // The local player may throw now: a turn, the can-throw flag, and a "pro"
  // game or the turn his.
  bool mayThrowNow() const;
  // The same without the flag.
  bool isThrowTurnOpen() const;
  // A seat was tapped: the player's profile at an online table
  // (GamePlayLayerChat.cpp).
  void touchedOnSprite(Player* player);

  // ===== card flights (GamePlayLayerFlights.cpp) =====
  // The seconds a thrown card flies.
  float animationOnThrowCard(PileSprite* pile, const std::string& playerId);
  float animationOfCard(const std::string& playerId, PileSprite* pile);
  void animationOnWinner(const std::string& playerId, int pileTag, std::vector<Card> cards);
  void animationOfCardFromPile(PileSprite* to, PileSprite* from, std::vector<Card> cards);
  void drawCard(const Card* card, PileSprite* pile, const std::string& playerId);

  // ===== displays (GamePlayLayerDisplays.cpp) =====
  static constexpr int kTemporaryItemTag = 1250;
  static constexpr int kMessageZ = 1999;
  Player* getPlayerInfo(const std::string& playerId) const;
  PileSprite* getPileSprite(int tag) const;
  // Appends each record pile's cards to the view's pile of that tag.
  void updatePile(const std::vector<PileInfo>& piles);
  static std::vector<Card> getVectorOfCardsFromBaseCard(const std::vector<BaseCard>& cards);
  void updateDeckCountOfPlayer(const std::string& playerId);
  void updatePlayerMoney(const std::string& playerId, money::Amount amount);
  void removeglowOnPlayerIfAny();
  // One fan of card backs per seated player, as a game starts.
  void drawBackgroundCards();
  void createInGameWinnerMsgs();
  void removeItemsWithTemporaryItemTag();
  // A 2 s panel in the middle of the table; "(__)" in the text stands for
  // the card of `cardBaseValue`.
  void showMessageOnTable(const std::string& text, int cardBaseValue);
  void showCountDownTimer();
  void updateWithDownloadedAvatar(const std::string& playerId);

  // ===== table controls (GamePlayLayerControls.cpp) =====
  static constexpr int kChatMenuTag = 1303;
  static constexpr int kInfoButtonTag = 1304;
  static constexpr int kBackMenuTag = 1305;
  static constexpr int kInboxMenuTag = 1308;
  static constexpr int kLeaderboardTag = 1309;
  static constexpr int kMenuPanelTag = 114;
  static constexpr int kUnreadBadgeTag = 106;
  static constexpr int kUnreadCountTag = 104;
  static constexpr int kCrossMenuTag = 10000000;
  void showChatButton(bool show);
  void chatButtonPressed(plat::Ref* sender);
  // The back button is a hidden placeholder, at most one at a time.
  void showBackButton();
  void showInfoButton();
  void infoButtonCb(plat::Ref* sender, plat::Widget::TouchEventType type);
  // The leaderboard panel, parked right of the screen (GamePlayLayerChat.cpp).
  void showSlidingLeaderBoard(bool show);
  void updateIncomingMessageButton();
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  // Opens the in-table menu (online) or asks whether to leave (offline).
  void backButtonPressed(plat::Ref* sender);
  void createCrossButtonForClosingSlidingMenu();
  void crosssButtonPressed(plat::Ref* sender);
  void animateSlidingClose();
  bool isSlidingMenuOpen() const { return slidingMenuOpen_; }
  void setSlidingMenuOpen(bool open) { slidingMenuOpen_ = open; }
  // The private table's admin, waiting alone, is asked to invite or leave.
  void showPopUpWithDelay(float dt);
  // Shows the friend list, in place of an open one.
  void addFriendListLayer(FriendListLayer* friends);
  // The inbox button and its popup.
  void showMessageButton(bool show);
  void openMessageLayer(plat::Ref* sender);
  void showMessageLayer();
  void refreshIncomingMessageListView();
  void removeAllGamePlayMenuItemLayer();

  // ===== chat, quick messages, profile, leaderboard (GamePlayLayerChat.cpp) =====
  static constexpr int kChatBubbleTag = 2200;
  // The bubble over the sender's seat (mine for a stranger); false without
  // a seat to show it at.
  bool showChatBubble(const GameMsgStruct& msg);
  void removeChatBubble(plat::Node* bubble);
  // A quick-message button, in its panel when there is one.
  plat::Node* createButtonWithMsg(const std::string& text);
  void onMessageButtonTouch(plat::Ref* sender, plat::Widget::TouchEventType type);
  // Queues the text; the queue sends one a second.
  void sendNextMessage(const std::string& text);
  void processMessageVector(float dt);
  void processMessage(const std::string& text);

  // ===== leaderboard, profile (GamePlayLayerChat.cpp), table information (GamePlayLayerControls.cpp) =====
  void refreshLeaderboard();
  // Opens the table information popup on the next frame.
  void showBasicInfo(const GameStartInfo& info);
  // The open player profile learns a chat action's answer.
  void onGameChatSetAction(const GameChatActionStruct& action);

 protected:
  GamePlayLayer() = default;
  friend class GameScene;

 private:
  void removeTable();
  void addKeyboardListener();
  int occupiedSeats() const;
  bool isBeforeGame() const;
  plat::Node* makeStartOrLeaveButton(const std::string& text);
  void addEmptySeat(int seat, const std::map<int, Position>& slots, int mySeat);
  bool tablePlaced() const { return table_ != nullptr; }
  plat::Size screenSize() const;
  CardSprite* newHandCard(const Card& card);
  CardSprite* addJoiningCard(const Card& card);
  void removeHand();
  void addHandAreas(const plat::Size& card);
  void removeTapHint();
  // The view events' branches.
  void applyTurn(const TurnReceivedStruct* record);
  void applyHand(const CardInfo* record);
  void applyThrowAccepted(const PileVector* record);
  void applyPileUpdate(const PileVector& record);
  void applyTurnMissed(const PileVector& record);
  void applyCheatVerdict(const CheaterClaimedInfo& verdict);
  void applyGameStart(const GameStartInfo* record);
  // The next deal at this table takes what the last game left off the
  // screen: the result screen, the loser's composition and rank badges, the
  // hand and the winners' quick messages, the piles' cards.
  void clearLastGame();
  void applyTrickEnd(const RoundResult& record);
  void applyFinalResult(const ResultScreenInfo* record);
  void bindPile(PileSprite* pile, size_t index);
  // One card less at the player's seat, its backs redrawn.
  void countCardLeaving(const std::string& playerId);
  void rankFinishedPlayers(const std::vector<Winners>& winners);
  void clearTrickPile(int pileTag, size_t count);
  void showTrickOnPile(int pileTag, const std::string& taker, const std::vector<Card>& cards);
  void flyLaadIcon(const std::string& taker);
  void showLoser(const ResultScreenInfo& result);
  void showWinner(const ResultScreenInfo& result);
  plat::Vec2 rankBadgePlace(SpriteProperty* seat, const plat::Size& seatSize) const;
  plat::Rect tableBox() const;

  MainView* view_ = nullptr;  // not owned; cleared when the view goes
  TablePortRef port_;
  plat::Sprite* table_ = nullptr;
  plat::Node* background_ = nullptr;
  plat::Node* shadow_ = nullptr;
  std::map<int, SpriteProperty*> seats_;
  tablegeometry::PileGrid grid_;
  std::vector<PileSprite*> piles_;
  std::vector<CardSprite*> handCards_;
  std::vector<std::string> messageQueue_;
  plat::Node* messageButtonItem_ = nullptr;
  plat::Size visibleSize_;
  CardSprite* selectedCard_ = nullptr;
  float selectedCardX_ = 0.0f;
  float selectedCardY_ = 0.0f;
  float dealOffset_ = 0.0f;
  float dealStep_ = 0.0f;
  float m_cheatPopupTime = 0.0f;
  bool cardThrow_ = false;
  bool slidingMenuOpen_ = false;
  bool applying_ = false;
  // The frame the pacing step last applied in, and how many it applied there.
  unsigned pacedFrame_ = 0;
  int appliedInFrame_ = 0;
  plat::EventListenerKeyboard* keyListener_ = nullptr;  // owned by the dispatcher
};
