// The table layer: the table picture with its seats, piles, the local hand
// and the controls, and the pacing step that applies the view controller's
// queued events one at a time.
//
// The layer is declared once here; its operations are defined in one source
// file per part of the screen, named beside each group below. A group whose
// file is GamePlayLayerPending.cpp has stand-in bodies (they do nothing) until
// that part of the screen is built.
//
// Why-notes:
// - The layer reaches the view controller only through the pointer it holds,
//   which the view controller clears when it goes; every step skips when it
//   is gone. Seats, piles and cards find it through this layer.
// - Entering the screen a second time builds the table afresh in place of
//   the first one and keeps one pacing schedule and one key listener.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Classes/table/TableGeometry.h"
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
class MainView;
class PileModel;
class PileSprite;
class Player;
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

  // A new layer for the view controller (tag 1).
  static GamePlayLayer* createLayer(MainView* view);
  PLAT_CREATE_FUNC(GamePlayLayer)
  ~GamePlayLayer() override;

  // ===== frame (GamePlayLayer.cpp) =====
  void onEnter() override;
  void onExit() override;
  // The pacing step: applies the head event when its time has come.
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

  // ===== view events (GamePlayLayerEvents.cpp) =====
  // Applies the head event of the view controller's queue: 1 when one was
  // applied, 0 when there was none.
  int applyAnimatedMoves();

  // ===== hand cards (GamePlayLayerPending.cpp until built) =====
  std::vector<CardSprite*> getVectorOfCardSprite() const { return handCards_; }
  void setVectorOfCardSprite(std::vector<CardSprite*> cards) { handCards_ = std::move(cards); }
  CardSprite* getSelectedCard() const { return selectedCard_; }
  // A seat was tapped: the player's profile at an online table.
  void touchedOnSprite(Player* player);

  // ===== table controls (GamePlayLayerPending.cpp until built) =====
  void showChatButton(bool show);
  void showBackButton();
  void showInfoButton();
  void showSlidingLeaderBoard(bool show);
  void updateIncomingMessageButton();
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  // The private table's admin, waiting alone, is asked to invite or leave.
  void showPopUpWithDelay(float dt);

  // ===== rank badges and small operations (GamePlayLayerPending.cpp until built) =====
  void showCrownOnWinner();
  // An empty seat was touched; true when it opened the friend list.
  bool addTouchOnSprite(plat::Touch* touch, plat::Event* event);
  void refreshLeaderboard();
  void showRequestButton(int count, bool flag);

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
  plat::Rect tableBox() const;

  MainView* view_ = nullptr;  // not owned; cleared when the view goes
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
  float m_cheatPopupTime = 0.0f;
  bool cardThrow_ = false;
  bool slidingMenuOpen_ = false;
  bool applying_ = false;
  plat::EventListenerKeyboard* keyListener_ = nullptr;  // owned by the dispatcher
};
