// The "TABLE INFORMATION" popup of the table screen: the table's
// information lines (boot value, pot, deck count, cheat amount, winners and
// loser) as coloured rows in a scrolling box. It puts itself on the table
// layer (or the running screen) when made, and closes on a touch outside its
// box or on the back key.
//
// Main thread only.
#pragma once

#include <map>
#include <string>

#include "Classes/table/TablePort.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"

namespace plat {
class LayerColor;
class Node;
class Scale9Sprite;
class ScrollView;
}  // namespace plat

class MainView;

class TableInfoPopUp : public plat::Layer {
 public:
  static constexpr int kTag = 11100;
  static constexpr int kDepth = 35000;
  static constexpr int kScrollBoxTag = 22;
  static constexpr const char* kTitle = "TABLE INFORMATION";
  static constexpr const char* kFont = "fonts/Gudea-Bold.ttf";
  static constexpr const char* kChipsPicture = "xp.png";

  // Made and put on screen; null when it could not be initialised.
  static TableInfoPopUp* createPopUp();
  static TableInfoPopUp* createPopUp(TablePortRef port);
  // The port it asks; its maker passes its own (see TablePort.h).
  const TablePortRef& port() const { return port_; }
  PLAT_CREATE_FUNC(TableInfoPopUp)

  bool init() override;
  void onEnter() override;
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  void createPopUpBase();
  void createScrollView();
  // One row for a "key:value" text.
  plat::Node* createCell(const std::string& text);

  // The colour of a key's text (black for a key it does not know).
  plat::Color3B colourOfKey(const std::string& key);
  plat::Scale9Sprite* getBase() const { return base_; }
  plat::ScrollView* getScrollBox() const { return scrollBox_; }

 protected:
  TableInfoPopUp() = default;

 private:
  void fillKeyColours();

  plat::Node* parent_ = nullptr;  // not owned
  plat::LayerColor* overlay_ = nullptr;
  plat::Scale9Sprite* base_ = nullptr;
  plat::Scale9Sprite* header_ = nullptr;
  plat::Size visibleSize_;
  plat::ScrollView* scrollBox_ = nullptr;
  MainView* view_ = nullptr;  // the hub's, read when entering; not owned
  std::map<std::string, plat::Color3B> keyColours_;
  TablePortRef port_;
};
