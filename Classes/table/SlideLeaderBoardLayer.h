// The in-table leaderboard: the lobby's leaderboard list as a panel parked
// just right of an online table's screen, with only its tab showing. The
// tab slides it in over the right four fifths of the screen and out again;
// a touch outside the open panel or the back key slides it out too. At an
// offline table the tab shows the guest sign-in prompt instead.
//
// Main thread only.
#pragma once

#include "Classes/lobby/LeaderBoardLayer.h"
#include "Classes/table/TablePort.h"

class MainView;

namespace plat {
class MenuItemSprite;
}

class SlideLeaderBoardLayer : public LeaderBoardLayer {
 public:
  static constexpr int kTag = 1309;
  static constexpr int kTabMenuTag = 1312;
  static constexpr int kTabItemTag = 1310;
  static constexpr float kSlideSec = 0.5f;
  static constexpr int kSlideActionTag = 1311;
  static constexpr const char* kClosedTab = "tvka_ingameleaderboard.png";
  static constexpr const char* kOpenTab = "tvka_ingameleaderboard_close.png";

  // Null when initialisation fails. The view controller is not kept.
  static SlideLeaderBoardLayer* createLeaderBoard(MainView* view);
  static SlideLeaderBoardLayer* createLeaderBoard(MainView* view, TablePortRef port);
  // The port it asks; its maker passes its own (see TablePort.h).
  const TablePortRef& port() const { return port_; }
  ~SlideLeaderBoardLayer() override;

  bool init() override;
  void onEnter() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event) override;
  void acceptTouchesOnPopUp() override;
  void showLeaderBoardControllerbutton(bool show);
  void slideLeaderBoardView(plat::Ref* sender);

  bool isClosed() const { return closed_; }
  plat::MenuItemSprite* getTab() const;
  plat::Size getPanelSize() const { return visible_; }

 protected:
  SlideLeaderBoardLayer() = default;

 private:
  void slideTo(plat::Node* panel, float byX);

  bool closed_ = true;
  float targetX_ = 0;  // where the running slide ends
  TablePortRef port_;
};
