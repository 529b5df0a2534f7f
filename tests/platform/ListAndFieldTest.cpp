/*
 * Drives a table view and an edit box with taps, drags and typed text and checks the callbacks
 * they make. Rows is both the table's data source and its delegate, counting new and reused cells,
 * and Stage puts it on an empty scene. Field writes the edit box's callbacks down in order. The
 * callback objects are declared before the engine, so they are still there while it shuts down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/EditBox.h"
#include "platform/engine/Label.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Scene.h"
#include "platform/engine/TableView.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

using namespace plat;
using testsupport::EngineDriver;
using testsupport::TestHome;

namespace {

// Rows of 50 points labelled "row N"; records what the table asks.
struct Rows : TableViewDataSource, TableViewDelegate {
  ssize_t count = 20;
  int made = 0, reused = 0;
  std::vector<ssize_t> touched;
  Size tableCellSizeForIndex(TableView*, ssize_t) override { return Size(300, 50); }
  ssize_t numberOfCellsInTableView(TableView*) override { return count; }
  TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) override {
    TableViewCell* cell = table->dequeueCell();
    if (cell) {
      ++reused;
      // A cell handed back still carries the label of its former row; without this the new label
      // would be drawn over the old one.
      cell->removeAllChildren();
    } else {
      ++made;
      cell = TableViewCell::create();
    }
    Label* label = Label::createWithSystemFont("row " + std::to_string(idx), "helvetica.ttf", 20);
    label->setPosition(150, 25);
    cell->addChild(label);
    return cell;
  }
  void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

struct Stage {
  Rows rows;  // outlives the table
  TestHome home;
  EngineDriver engine;
  Layer* layer = nullptr;
  // Members are initialised in the order of their declaration, so engine has to stand before
  // layer, which is made from it.
  Stage() : layer(engine.runEmptyScene()) {}
};

}  // namespace

TEST(TableViewTest, OnlyVisibleCellsExistTopDownAndTapsReachTheDelegate) {
  Stage s;
  TableView* table = TableView::create(&s.rows, Size(300, 200));
  table->setDirection(TableView::Direction::VERTICAL);
  table->setVerticalFillOrder(TableView::VerticalFillOrder::TOP_DOWN);
  table->setDelegate(&s.rows);
  table->setPosition(100, 100);  // covers (100..400, 100..300) on screen
  s.layer->addChild(table);
  table->reloadData();
  EXPECT_NE(table->cellAtIndex(0), nullptr);
  EXPECT_NE(table->cellAtIndex(3), nullptr);
  EXPECT_EQ(table->cellAtIndex(4), nullptr) << "four rows of 50 fill the view";
  // Row 0 is at the top: a tap 10 points under the top edge hits it.
  s.engine.tap({200, 290});
  // 140 points under the top edge at 300: rows 0 and 1 take the first 100, so this is row 2.
  s.engine.tap({200, 160});
  EXPECT_EQ(s.rows.touched, (std::vector<ssize_t>{0, 2}));
  // Dragging up by 120 points scrolls; it is not a tap.
  int madeBefore = s.rows.made;
  // After 120 points the view shows the stretch from 120 to 320, which is rows 2 to 6. At most
  // five rows are in view at a time, one more than at rest, so a single new cell is enough and the
  // other rows come from cells handed back.
  s.engine.drag({200, 150}, {200, 270}, 4);
  EXPECT_EQ(s.rows.touched.size(), 2u);
  EXPECT_EQ(table->cellAtIndex(0), nullptr);
  EXPECT_NE(table->cellAtIndex(5), nullptr);
  EXPECT_GT(s.rows.reused, 0) << "rows that left the view were handed back";
  EXPECT_LE(s.rows.made - madeBefore, 1);
  // A touch outside the view is not the table's.
  s.engine.tap({200, 350});
  EXPECT_EQ(s.rows.touched.size(), 2u);
  // Fewer rows than the view holds still start at the top.
  s.rows.count = 2;
  table->reloadData();
  // Cells have no size of their own: the 50-point row 0 starts 50 under the top.
  EXPECT_NEAR(table->cellAtIndex(0)->convertToWorldSpace(Vec2::ZERO).y, 250, 1e-3);
}

namespace {
struct Field : EditBoxDelegate {
  std::vector<std::string> calls;
  void editBoxEditingDidBegin(EditBox*) override { calls.push_back("begin"); }
  void editBoxEditingDidEnd(EditBox*) override { calls.push_back("end"); }
  void editBoxTextChanged(EditBox*, const std::string& text) override { calls.push_back("text " + text); }
  // Told about the end of editing in either case; the end action shows whether the return key
  // caused it.
  void editBoxReturn(EditBox* box) override {
    calls.push_back(box->getEndAction() == EditBoxEndAction::RETURN ? "return" : "return (other end)");
  }
};
}  // namespace

TEST(EditBoxTest, TapTypeAndReturnReachTheDelegateInOrder) {
  Field field;
  TestHome home;
  EngineDriver engine;
  Layer* layer = engine.runEmptyScene();
  EditBox* box = EditBox::create(Size(300, 50), Scale9Sprite::create("tvka_guest_namebox.png"));
  ASSERT_NE(box, nullptr);
  box->setPosition(480, 320);
  box->setMaxLength(5);
  box->setPlaceHolder("Enter Your Name");
  box->setDelegate(&field);
  layer->addChild(box);
  ASSERT_NE(engine.findLabel("Enter Your Name"), nullptr);
  engine.tap({480, 320});
  EXPECT_TRUE(box->isEditing());
  box->typeText("abc");
  // "abc" leaves room for two of these four code points. The accented letter takes two bytes, so a
  // limit of five bytes would cut it in half. The literal is split because the hex escape would
  // otherwise take in the f.
  box->typeText("d\xC3\xA9" "fg");  // cut at five code points
  box->pressReturn();
  EXPECT_EQ(box->getText(), "abcd\xC3\xA9");
  EXPECT_EQ(field.calls, (std::vector<std::string>{"begin", "text abc", "text abcd\xC3\xA9", "end", "return"}));
  field.calls.clear();
  box->openKeyboard();
  // Closing the keyboard without the return key still calls editBoxReturn after the end, but with
  // another end action.
  box->closeKeyboard();
  EXPECT_EQ(field.calls, (std::vector<std::string>{"begin", "end", "return (other end)"}));
  box->setInputFlag(EditBox::InputFlag::PASSWORD);
  // One star per code point: the text has five, in six bytes.
  EXPECT_NE(engine.findLabel("*****"), nullptr);
  // With a background picture that cannot be loaded, create() gives null and no box.
  EXPECT_EQ(EditBox::create(Size(10, 10), "no_such_picture.png"), nullptr);
}
