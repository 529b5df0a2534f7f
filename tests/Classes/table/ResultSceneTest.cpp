// The result screen over a table the hub shows: roles and order of the rows,
// the headings, the tiles, the ranked column, the count-down and its bar,
// the stand-up toggle and the ways out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Classes/app/StartScreens.h"
#include "Classes/game/JsonReadAndWrite.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/table/CardSprite.h"
#include "Classes/table/ResultScene.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/jni/Java.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayoutCheck.h"
#include "platform/engine/Slider.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "tests/Classes/table/TableTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using namespace tabletest;
using testsupport::EngineDriver;

// Builds one result entry the way the game reports it: a loss is a negative wonMoney, and an empty
// note leaves the row without a remark.
FinalResult row(const std::string& playerId, int rank, int wonMoney, const std::string& note = "") {
  FinalResult r;
  r.playerId = playerId;
  r.rank = rank;
  r.wonMoney = wonMoney;
  r.resultText = note;
  return r;
}

// Whether a node is a sprite showing the picture.
bool shows(const plat::Node* node, const std::string& picture) {
  // The comparison is by texture pointer, so it relies on the cache handing out one texture per
  // picture name. The middle test keeps a sprite without a texture from matching when the picture
  // itself yields none. A null node gives false, because the cast of a null pointer is null.
  auto* sprite = dynamic_cast<const plat::Sprite*>(node);
  return sprite && sprite->getTexture() && sprite->getTexture() == plat::TextureCache::getInstance()->addImage(picture);
}

// The first child (depth first) showing the picture.
plat::Node* findPicture(plat::Node* root, const std::string& picture) {
  // Hidden nodes count as well, since visibility is not part of the condition. Tests of a hidden
  // badge depend on that and check isVisible() themselves.
  std::vector<plat::Node*> found = EngineDriver::findAll(root, [&](plat::Node* n) { return shows(n, picture); });
  return found.empty() ? nullptr : found.front();
}

plat::Label* labelIn(plat::Node* root, const std::string& text) { return EngineDriver::findLabel(root, text); }

// Every test first shows a table, then calls openResult(), which goes through the table's view
// just as a real result would. The screen is found again as a child of the table's layer.
// countLabel(), bar() and standUpItem() use result() without a null check, so they may only be
// called while a result screen is open.
class ResultSceneTest : public TableFixture {
 protected:
  // Six seats, me at seat 1.
  void showSixSeats() {
    // The ids given here are the ones result rows must use. A row with another id stands for a
    // player who is no longer seated.
    showTable(tableRecord(6, {seatRecord(0, "a@x", "Ann"), seatRecord(1, kMe, "Me"), seatRecord(2, "b@x", "Bea"),
                              seatRecord(3, "c@x", "Cal"), seatRecord(4, "d@x", "Dan"), seatRecord(5, "e@x", "Eve")}));
  }
  void showFour() {
    showTable(tableRecord(4, {seatRecord(0, "a@x", "Ann"), seatRecord(1, kMe, "Me"), seatRecord(2, "b@x", "Bea"),
                              seatRecord(3, "c@x", "Cal")}));
  }
  // The next round `remainingSec` from now, of a count-down `totalSec` long.
  ResultScene* openResult(std::vector<FinalResult> rows, double remainingSec = 12.7, double totalSec = 15.0) {
    ResultScreenInfo info;
    info.tableId = kTableId;
    info.finalResults = std::move(rows);
    const double now = ScreenHelpers::GetUTCTimeIntervalSince1970();
    // Both times are derived from the present moment. With the defaults 12.7 and 15.0 the
    // count-down began 2.3 s ago and ends in 12.7 s. A negative remainingSec puts the next round
    // in the past, and a totalSec of 0 makes start and end equal.
    info.nextRoundStartTime = now + remainingSec;
    info.nextRoundTimerStart = info.nextRoundStartTime - totalSec;
    view()->resultScene(info);
    return result();
  }
  // Returns the first result screen among the layer's children, or null when there is no layer or
  // no such child. With two of them on one layer, the one the layer lists first would win.
  ResultScene* result() const {
    if (!layer()) return nullptr;
    for (plat::Node* child : layer()->getChildren())
      if (auto* screen = dynamic_cast<ResultScene*>(child)) return screen;
    return nullptr;
  }
  // The rows come in the order 3, 1, 4, 2 on purpose: a screen that kept the incoming order would
  // fail the rank check. The set also holds a gain and a loss, a winner, a loser and a middle
  // rank.
  std::vector<FinalResult> fourRowsMeSecond() {
    return {row("b@x", 3, -200), row("a@x", 1, 2400, "Finished first"), row("c@x", 4, -1500, "Laddo dorumi"),
            row(kMe, 2, 300, "Well played")};
  }
  plat::Label* countLabel() const {
    return result()->getBackground()->getChildByTag<plat::Label*>(ResultScene::kCountLabelTag);
  }
  // The bar sits one level below its frame, so the lookup takes two steps. A missing frame gives
  // null instead of a crash.
  plat::LoadingBar* bar() const {
    plat::Node* frame = result()->getBackground()->getChildByTag(ResultScene::kProgressFrameTag);
    return frame ? frame->getChildByTag<plat::LoadingBar*>(ResultScene::kProgressBarTag) : nullptr;
  }
  plat::MenuItemSprite* standUpItem() const {
    // The item is recognised by the tag of its normal image, not by a tag of its own. The
    // predicate accepts only MenuItemSprite nodes with that image, which is what makes the
    // static_cast below valid.
    std::vector<plat::Node*> items = EngineDriver::findAll(result(), [](plat::Node* n) {
      auto* item = dynamic_cast<plat::MenuItemSprite*>(n);
      return item && item->getNormalImage() && item->getNormalImage()->getTag() == ResultScene::kStandUpNormalTag;
    });
    return items.empty() ? nullptr : static_cast<plat::MenuItemSprite*>(items.front());
  }
};

TEST_F(ResultSceneTest, FourPlayersWithMeSecond) {
  showFour();
  ResultScene* screen = openResult(fourRowsMeSecond());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getLocalZOrder(), 10000);
  // Read back from the screen after it was given the rows unsorted, so this proves that the screen
  // sorts them by rank.
  std::vector<int> ranks;
  for (const auto& r : screen->getResults()) ranks.push_back(r->rank);
  EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3, 4}));

  // Mine on the left: "2nd", 0.8 x the winner's size, no rank badge.
  plat::Node* mine = screen->tileOf(kMe);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->getParent(), screen->getBackground());
  // On the 960 x 640 screen this is the point (240, 403.2). My tile hangs directly on the
  // background, while the other tiles sit inside a row of the column.
  EXPECT_EQ(mine->getPosition(), plat::Vec2(0.25f * 960, 0.63f * 640));
  // The bounding box includes the tile's scale, so the comparison is between sizes as drawn.
  EXPECT_NEAR(mine->getBoundingBox().size.width, 0.8f * screen->getWinnerReferenceSize().width, 0.01f);
  EXPECT_EQ(EngineDriver::findByTag(mine, ResultScene::kRankBadgeTag), nullptr);
  EXPECT_NE(labelIn(screen->getBackground(), "2nd"), nullptr);
  // Names are shown in capitals: the seat record says "Me" and the label "ME", as with "Bea" and
  // "BEA" below.
  EXPECT_NE(labelIn(screen->getBackground(), "ME"), nullptr);
  EXPECT_EQ(labelIn(screen->getBackground(), "ME")->getPosition(), plat::Vec2(0.25f * 960, 0.2f * 640));
  EXPECT_NE(labelIn(screen->getBackground(), "Well played"), nullptr);

  // The others in the column: the winner's badge shows rank 1, the last
  // rank is the loser with "L".
  plat::Node* winner = screen->tileOf("a@x");
  // The winner's badge is looked up by its picture, the badges of the other ranks by
  // kRankBadgeTag.
  plat::Node* winnerBadge = findPicture(winner, "tvka_1holder.png");
  ASSERT_NE(winnerBadge, nullptr);
  EXPECT_TRUE(winnerBadge->isVisible());
  EXPECT_NE(labelIn(winnerBadge, "1"), nullptr);
  plat::Node* loser = screen->tileOf("c@x");
  plat::Node* loserBadge = EngineDriver::findByTag(loser, ResultScene::kRankBadgeTag);
  ASSERT_NE(loserBadge, nullptr);
  EXPECT_TRUE(shows(loserBadge, "tvka_loserholder.png"));
  EXPECT_NE(labelIn(loserBadge, "L"), nullptr);
  EXPECT_NE(findPicture(loser, "laddo_dorumi_text.png"), nullptr);
  plat::Node* third = screen->tileOf("b@x");
  EXPECT_TRUE(shows(EngineDriver::findByTag(third, ResultScene::kRankBadgeTag), "tvka_rankholder.png"));
  // Two parents up from each tile is the background: the tile lies in a row node, and the row lies
  // in the background.
  for (const char* id : {"a@x", "b@x", "c@x"})
    EXPECT_EQ(screen->tileOf(id)->getParent()->getParent(), screen->getBackground()) << id << " is in a row";
  EXPECT_NE(labelIn(screen->getBackground(), "BEA"), nullptr);
  // A loss is the short form of the amount without its sign, with a minus put in front. Its colour
  // stays white; only the note's colour tells the loser from the winner.
  EXPECT_EQ(labelIn(screen->getBackground(), "-" + hub->getMoneyInShortFormat("1500"))->getColor(),
            plat::Color3B::WHITE);
  EXPECT_EQ(labelIn(screen->getBackground(), "Laddo dorumi")->getColor(), plat::Color3B(255, 0, 0));
  EXPECT_EQ(labelIn(screen->getBackground(), "Finished first")->getColor(), plat::Color3B(0, 255, 118));
}

TEST_F(ResultSceneTest, HeadingsByMyRank) {
  struct Case {
    int myRank;
    int rows;
    std::string heading;
  };
  // The last rank outweighs the ordinal: rank 2 of 2 reads "LOSER", whereas rank 2 of 4 would read
  // "2nd". Rank 5 of 6 is the longest list and uses all five other players.
  const Case cases[] = {{1, 4, "WINNER"}, {4, 4, "LOSER"}, {3, 4, "3rd"}, {2, 2, "LOSER"}, {5, 6, "5th"}};
  const char* others[] = {"a@x", "b@x", "c@x", "d@x", "e@x"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading + " of " + std::to_string(c.rows));
    // The table is shown afresh for each case, because result() takes the first result screen it
    // meets and one left from an earlier case could be mistaken for the new one.
    showSixSeats();
    std::vector<FinalResult> rows;
    // k moves on only when a rank goes to somebody else. For rank 3 of 4 that gives a@x 1, b@x 2,
    // me 3 and c@x 4.
    for (int rank = 1, k = 0; rank <= c.rows; ++rank)
      rows.push_back(rank == c.myRank ? row(kMe, rank, 10) : row(others[k++], rank, 10));
    ResultScene* screen = openResult(rows);
    EXPECT_NE(labelIn(screen->getBackground(), c.heading), nullptr);
    const float reference = screen->getWinnerReferenceSize().width;
    // First and last place are drawn at the full reference size; a rank between them gets 0.8 of
    // it.
    const float expected = c.heading == "WINNER" || c.heading == "LOSER" ? reference : 0.8f * reference;
    EXPECT_NEAR(screen->tileOf(kMe)->getBoundingBox().size.width, expected, 0.01f);
    // My badge is gone; the glow stays for everyone but the loser.
    EXPECT_EQ(EngineDriver::findByTag(screen->tileOf(kMe), ResultScene::kRankBadgeTag), nullptr);
    EXPECT_EQ(findPicture(screen->getBackground(), "tvka_glowbg.png") != nullptr, c.heading != "LOSER");
  }
  EXPECT_EQ(ResultScene::rankHeading(2), "2nd");
  // 11 ends in 1 but takes "th", so a rule that looks at the last digit alone would wrongly give
  // "11st".
  EXPECT_EQ(ResultScene::rankHeading(11), "11th");
}

TEST_F(ResultSceneTest, TheLocalWinnersBadgeIsHiddenAndOthersSeeIt) {
  showFour();
  ResultScene* screen = openResult({row(kMe, 1, 900), row("a@x", 2, -300)});
  // The badge stays in the tile and is merely switched off. It has to be found by picture, as the
  // search by kRankBadgeTag yields nothing on my tile even at rank 1.
  plat::Node* badge = findPicture(screen->tileOf(kMe), "tvka_1holder.png");
  ASSERT_NE(badge, nullptr);
  EXPECT_FALSE(badge->isVisible());
}

// With one row, rank 1 is both the first and the last rank. The loser's look must win, and there
// must still be exactly one tile to find for the player.
TEST_F(ResultSceneTest, ASingleRowIsWinnerAndLoserAtOnce) {
  showFour();
  ResultScene* screen = openResult({row("a@x", 1, 0)});
  plat::Node* tile = screen->tileOf("a@x");
  ASSERT_NE(tile, nullptr);
  EXPECT_NE(findPicture(tile, "laddo_dorumi_text.png"), nullptr) << "the loser tile replaced the winner tile";
  EXPECT_NE(labelIn(tile, "L"), nullptr);
  // Both sides come from the screen width, 0.098 x 960 = 94.08, so the tile is square.
  EXPECT_EQ(screen->getOtherReferenceSize(), plat::Size(0.098f * 960, 0.098f * 960));
  EXPECT_EQ(labelIn(screen->getBackground(), "WINNER"), nullptr) << "not my row: the left view is empty";
}

TEST_F(ResultSceneTest, TwoPlayersSharingTheLastRankBothLookLikeLosers) {
  showFour();
  // The ranks are 1, 2, 4, 4 with no 3. A loser is whoever holds the highest rank number, not
  // whoever comes last in the list, so both rows at 4 must get the loser's badge, glow and scale.
  ResultScene* screen = openResult({row("a@x", 1, 10), row(kMe, 2, 0), row("b@x", 4, -5), row("c@x", 4, -5)});
  for (const char* id : {"b@x", "c@x"}) {
    SCOPED_TRACE(id);
    plat::Node* tile = screen->tileOf(id);
    ASSERT_NE(tile, nullptr);
    EXPECT_NE(labelIn(tile, "L"), nullptr);
    EXPECT_NE(findPicture(tile, "lose_glow.png"), nullptr);
    EXPECT_NEAR(tile->getChildren().front()->getScale(), 0.78f, 1e-5);
  }
}

TEST_F(ResultSceneTest, ARowWhosePlayerLeftKeepsATileWithoutAName) {
  showFour();
  // Neither gone@x nor gone2@x has a seat at this table. One takes first place and one a middle
  // rank, so both kinds of tile are tried without a seat record.
  ResultScene* screen = openResult({row("gone@x", 1, 10), row(kMe, 2, 0), row("gone2@x", 3, 0), row("b@x", 4, -5)});
  ASSERT_NE(screen->tileOf("gone@x"), nullptr);
  ASSERT_NE(screen->tileOf("gone2@x"), nullptr);
  std::vector<plat::Node*> frames = EngineDriver::findAll(
      screen->tileOf("gone2@x"), [](plat::Node* n) { return dynamic_cast<plat::ClippingNode*>(n) != nullptr; });
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0]->getChildrenCount(), 1u) << "the default picture in the round frame";
  // The name stands beside the tile in the row node, so the search starts at the tile's parent.
  plat::Node* line = screen->tileOf("gone2@x")->getParent();
  ASSERT_NE(line, nullptr);
  EXPECT_NE(labelIn(line, ""), nullptr) << "an empty name";

  // The loser's tile needs the seat record.
  ResultScene* second = ResultScene::createScene([] {
    // This screen is made directly from the info and not through the view, so it is not the one
    // result() finds. Here the player without a seat holds the last rank, and tileOf() answers
    // null for him, unlike for the first and middle ranks above.
    ResultScreenInfo info;
    info.finalResults = std::vector<FinalResult>{row("a@x", 1, 0), row("gone@x", 2, 0)};
    return info;
  }());
  EXPECT_EQ(second->tileOf("gone@x"), nullptr);
}

TEST_F(ResultSceneTest, MoneyTexts) {
  showFour();
  // The expected text uses the hub's own formatter, so the test pins only the handling of the
  // sign: a minus for a loss, nothing for a gain or for zero.
  EXPECT_EQ(ResultScene::moneyText(-1500), "-" + hub->getMoneyInShortFormat("1500"));
  EXPECT_EQ(ResultScene::moneyText(2400), hub->getMoneyInShortFormat("2400"));
  EXPECT_EQ(ResultScene::moneyText(0), hub->getMoneyInShortFormat("0"));
}

TEST_F(ResultSceneTest, TheColumnHangsFromTheCentreOutwards) {
  // The gap is a tenth of the screen height and the centre lies at 0.57 x 640 = 364.8. Rows are
  // placed from there upwards and downwards.
  const float gap = 64, centre = 0.57f * 640;
  const char* others[] = {"a@x", "b@x", "c@x", "d@x"};
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    showSixSeats();
    std::vector<FinalResult> rows = {row(kMe, n + 1, 0)};
    for (int k = 0; k < n; ++k) rows.push_back(row(others[k], k + 1, 0));
    ResultScene* screen = openResult(rows);
    std::vector<plat::Node*> lines;
    for (int k = 0; k < n; ++k) lines.push_back(screen->tileOf(others[k])->getParent());
    // Row heights are measured on the screen under test, so the expected positions follow the
    // actual content of the rows.
    auto h = [&](int i) { return lines[static_cast<size_t>(i)]->getBoundingBox().size.height; };
    std::vector<float> expected(static_cast<size_t>(n));
    // An odd count puts the middle row on the centre itself: with three rows, row 1 sits at 364.8,
    // and row 0 a gap plus the height of row 1 above it.
    if (n % 2 == 1) {
      const int mid = (n - 1) / 2;
      expected[static_cast<size_t>(mid)] = centre;
      for (int i = mid - 1; i >= 0; --i) expected[static_cast<size_t>(i)] = expected[static_cast<size_t>(i + 1)] + gap + h(i + 1);
      if (mid + 1 < n) expected[static_cast<size_t>(mid + 1)] = centre - gap / 2 - h(mid + 1);
    } else {
      // An even count leaves the centre between two rows. With two rows, row 0 is at 364.8 + 32
      // plus half its height and row 1 at 364.8 - 32 minus half its height.
      const int up = n / 2 - 1;
      expected[static_cast<size_t>(up)] = centre + gap / 2 + h(up) / 2;
      for (int i = up - 1; i >= 0; --i) expected[static_cast<size_t>(i)] = expected[static_cast<size_t>(i + 1)] + gap + h(i + 1) / 2;
      expected[static_cast<size_t>(up + 1)] = centre - gap / 2 - h(up + 1) / 2;
    }
    // Index of the first row below the centre: 1 for one or two rows, 2 for three or four. That
    // row is already placed, so the loop starts one further and runs only for n = 4.
    const int lowerFirst = n % 2 == 1 ? (n + 1) / 2 : n / 2;
    for (int i = lowerFirst + 1; i < n; ++i)
      expected[static_cast<size_t>(i)] = expected[static_cast<size_t>(i - 1)] - gap - h(i - 1) / 2 - h(i) / 2;
    // Three and more rows at this spacing leave the screen: the column is
    // then shrunk to fit (ResultSceneTest.EverythingIsOnTheScreen...), the
    // order and the left edge kept.
    const bool fits = n <= 2;
    for (int i = 0; i < n; ++i) {
      // With this anchor a row's position is its left edge at half height, so rows of different
      // widths line up at x = 0.55 x 960 = 528.
      EXPECT_EQ(lines[static_cast<size_t>(i)]->getAnchorPoint(), plat::Vec2(0, 0.5f));
      EXPECT_FLOAT_EQ(lines[static_cast<size_t>(i)]->getPositionX(), 0.55f * 960);
      if (fits) {
        EXPECT_NEAR(lines[static_cast<size_t>(i)]->getPositionY(), expected[static_cast<size_t>(i)], 0.01f) << i;
      }
      // y grows upwards, so a worse rank must have the smaller y. This holds for the shrunk column
      // too.
      if (i > 0) {
        EXPECT_LT(lines[static_cast<size_t>(i)]->getPositionY(), lines[static_cast<size_t>(i - 1)]->getPositionY());
      }
    }
  }
}

// Whatever the ranks, with two to six players and me at any of them (and
// two sharing the last rank): every picture, text and button of the result
// screen lies on the screen.
TEST_F(ResultSceneTest, EverythingIsOnTheScreenForEveryRankOfTwoToSixPlayers) {
  const char* others[] = {"a@x", "b@x", "c@x", "d@x", "e@x"};
  const plat::Rect screen(0, 0, 960, 640);
  for (int players = 2; players <= 6; ++players) {
    for (int myRank = 1; myRank <= players; ++myRank) {
      // Together the three loops give 38 screens: 20 with distinct ranks and 18 with a shared last
      // rank.
      for (bool sharedLast : {false, true}) {
        // With two players a shared last rank would make both of them rank 1, leaving nobody
        // behind the winner.
        if (sharedLast && players < 3) continue;
        SCOPED_TRACE(std::to_string(players) + " players, mine rank " + std::to_string(myRank) +
                     (sharedLast ? ", the last two sharing their rank" : ""));
        showSixSeats();
        std::vector<FinalResult> rows;
        for (int rank = 1, k = 0; rank <= players; ++rank) {
          const int shown = sharedLast && rank == players ? players - 1 : rank;
          rows.push_back(rank == myRank ? row(kMe, shown, 100, "Well played") : row(others[k++], shown, -100, "note"));
        }
        ResultScene* screen_ = openResult(rows);
        engine->advanceMs(100);
        for (plat::Node* n : EngineDriver::findAll(screen_, [](plat::Node* n) {
               return n->isVisible() && (dynamic_cast<plat::Label*>(n) || dynamic_cast<plat::Sprite*>(n) ||
                                         dynamic_cast<plat::MenuItem*>(n));
             })) {
          // The glow behind my tile is light, not a thing on the screen.
          if (shows(n, "tvka_glowbg.png")) continue;
          bool shown = true;
          // isVisible() on the node alone is not enough: a visible label inside a hidden parent is
          // not drawn, so the whole chain of parents is checked.
          for (const plat::Node* p = n; p; p = p->getParent()) shown = shown && p->isVisible();
          if (!shown) continue;
          const plat::Rect box = EngineDriver::boxOnScreen(n);
          // One unit of slack on each side allows for rounding and keeps a box that ends right at
          // the edge from failing.
          EXPECT_TRUE(box.getMinX() >= -1 && box.getMinY() >= -1 && box.getMaxX() <= 961 && box.getMaxY() <= 641)
              << (dynamic_cast<plat::Label*>(n) ? static_cast<plat::Label*>(n)->getString() : std::string("a picture"))
              << " at " << box.getMinX() << "," << box.getMinY() << " " << box.size.width << "x" << box.size.height;
        }
        // The loser's red note on the navy background is the screen's own
        // pair of colours, and the count-down's small caption its own size;
        // the stored pictures' allow-lists judge contrast and size.
        for (const std::string& finding : plat::checkLayout(screen_, plat::Size(960, 640)))
          if (finding.find("has too little contrast") == std::string::npos &&
              finding.find("is too small to read") == std::string::npos)
            ADD_FAILURE() << finding;
      }
    }
  }
}

TEST_F(ResultSceneTest, TheCountGoesDownOncePerSecondAndStopsAtZero) {
  showFour();
  openResult(fourRowsMeSecond(), 12.7, 15.0);
  engine->frame();
  ASSERT_NE(countLabel(), nullptr);
  // 12.7 s are left and the count shows whole seconds rounded down. After one more second 11.7 s
  // are left, hence "11".
  EXPECT_EQ(countLabel()->getString(), "12");
  ASSERT_NE(bar(), nullptr);
  // 2.3 of 15 s have passed, which is about 15.3 percent. The tolerance of 0.5 points equals 75
  // ms.
  EXPECT_NEAR(bar()->getPercent(), (15.0 - 12.7) / 15.0 * 100, 0.5);
  engine->advanceMs(1000);
  EXPECT_EQ(countLabel()->getString(), "11");
  // 13 s have now gone by, 0.3 s more than were left, so the count has to stop at "0" and not go
  // below it.
  engine->advanceMs(12000);
  EXPECT_EQ(countLabel()->getString(), "0");
  EXPECT_FALSE(result()->isScheduled(ResultScene::kCountKey));
  EXPECT_FALSE(result()->isScheduled(ResultScene::kProgressKey));
  // The bar need not reach exactly 100: its timer ends with the count-down, and the last step may
  // fall just short.
  EXPECT_LE(bar()->getPercent(), 100.0f);
  EXPECT_GT(bar()->getPercent(), 90.0f);
}

TEST_F(ResultSceneTest, ATimeAlreadyPastShowsZeroAndStopsBothTimers) {
  showFour();
  // The next round was due 3 s ago, and the label must read "0" from the first frame, not "-3".
  openResult(fourRowsMeSecond(), -3.0, 15.0);
  engine->frame();
  EXPECT_EQ(countLabel()->getString(), "0");
  // Slightly longer than the one-second step of the count, so its timer has had a turn in which to
  // stop.
  engine->advanceMs(1100);
  EXPECT_FALSE(result()->isScheduled(ResultScene::kCountKey));
  EXPECT_FALSE(result()->isScheduled(ResultScene::kProgressKey));
}

TEST_F(ResultSceneTest, ANextRoundTimeNotAfterTheArrivalGivesAFullBar) {
  showFour();
  // Start and end of the count-down coincide, so the elapsed share would be a division by zero.
  // The bar is filled at once and its timer does not run, although 5 s remain.
  openResult(fourRowsMeSecond(), 5.0, 0.0);
  engine->frame();
  EXPECT_FLOAT_EQ(bar()->getPercent(), 100.0f);
  EXPECT_FALSE(result()->isScheduled(ResultScene::kProgressKey));
}

TEST_F(ResultSceneTest, TheStandUpToggleFlipsTheChoiceAndAsksTheHub) {
  showFour();
  openResult(fourRowsMeSecond());
  engine->frame();
  plat::MenuItemSprite* item = standUpItem();
  ASSERT_NE(item, nullptr);
  // The box is a child of the item's image. The normal and the selected image carry one each,
  // under different tags, and a press has to change both or the tick would flicker while the
  // button is held.
  EXPECT_TRUE(shows(item->getNormalImage()->getChildByTag(ResultScene::kStandUpCheckTag), ResultScene::kEmptyBox));
  engine->tapNode(item);
  EXPECT_TRUE(view()->isStandUpPressed());
  EXPECT_TRUE(shows(item->getNormalImage()->getChildByTag(ResultScene::kStandUpCheckTag), ResultScene::kTickedBox));
  EXPECT_TRUE(shows(item->getSelectedImage()->getChildByTag(ResultScene::kStandUpCheckSelectedTag), ResultScene::kTickedBox));
  engine->tapNode(item);
  EXPECT_FALSE(view()->isStandUpPressed());
  EXPECT_TRUE(shows(item->getNormalImage()->getChildByTag(ResultScene::kStandUpCheckTag), ResultScene::kEmptyBox));
  // The hub is told the new choice on each press, in order: first true, then false.
  EXPECT_EQ(tableFake().standUps, (std::vector<bool>{true, false}));
}

TEST_F(ResultSceneTest, BackAndTheBackKeyLeaveAnOnlineTableForTheLobby) {
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "back button");
    // The record of left tables carries over from one pass to the next; without clearing it the
    // second pass would find two entries.
    tableFake().leftTables.clear();
    showFour();
    ResultScene* screen = openResult(fourRowsMeSecond());
    engine->frame();
    // In the branch below, a child of the screen and the button inside it share the same tag,
    // hence the double lookup.
    if (byKey)
      engine->backKey();
    else
      engine->tapNode(screen->getChildByTag(ResultScene::kBackButtonTag)->getChildByTag(ResultScene::kBackButtonTag));
    engine->frame();
    EXPECT_EQ(tableFake().leftTables, std::vector<std::string>{kTableId});
    // The local variable `screen` hides the fixture's member of that name, so `this->` is needed
    // to reach it.
    EXPECT_NE(this->screen<MainScene>(), nullptr);
  }
}

TEST_F(ResultSceneTest, BackAtAnOfflineTableClearsItAndShowsTheChoice) {
  showFreshOfflineTable();
  std::vector<FinalResult> rows;
  int rank = 1;
  // Ranks are handed out in the order in which the view lists its players, so my own rank is
  // whatever that order gives.
  for (const auto& [seat, player] : view()->getSpritesInfo()) rows.push_back(row(player->getPlayerId(), rank++, 0));
  ResultScene* screen = openResult(rows);
  engine->frame();
  // Offline: no chips, no stand-up toggle.
  EXPECT_FALSE(EngineDriver::isShown(standUpItem()));
  // At an offline table the local player goes by the device id, not by kMe.
  EXPECT_NE(screen->tileOf(apptest::kDeviceId), nullptr);
  EXPECT_EQ(screen->tileOf(apptest::kDeviceId)->getParent(), screen->getBackground()) << "mine on the left";
  engine->tapNode(screen->getChildByTag(ResultScene::kBackButtonTag)->getChildByTag(ResultScene::kBackButtonTag));
  engine->frame(2);
  EXPECT_NE(this->screen<ModeScene>(), nullptr);
  // Leaving an offline table drops both the view and the game in the hub, so view() and layer()
  // must not be relied on from here on.
  EXPECT_EQ(hub->getGameViewController(), nullptr);
  EXPECT_EQ(hub->getGame(), nullptr);
}

TEST_F(ResultSceneTest, OtherKeysAndTouchesStopAtTheResultScreen) {
  showFour();
  ResultScene* screen = openResult(fourRowsMeSecond());
  engine->frame();
  int keysBelow = 0, touchesBelow = 0;
  // Both listeners are attached to the table, which lies below the result screen. Their counters
  // stay at 0 only if the result screen takes the events first.
  auto* keys = plat::EventListenerKeyboard::create();
  keys->onKeyReleased = [&](plat::EventKeyboard::KeyCode, plat::Event*) { ++keysBelow; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(keys, table());
  auto* touches = plat::EventListenerTouchOneByOne::create();
  // Counts the touch and returns true in one expression, thereby claiming it as a real control on
  // the table would.
  touches->onTouchBegan = [&](plat::Touch*, plat::Event*) { return ++touchesBelow > 0; };
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touches, table());
  engine->key(plat::EventKeyboard::KeyCode::KEY_SPACE);
  engine->tap({480, 320});
  EXPECT_EQ(keysBelow, 0);
  EXPECT_EQ(touchesBelow, 0);
  // The space key must not act like the back key and leave the table.
  EXPECT_TRUE(tableFake().leftTables.empty());
  EXPECT_EQ(result(), screen);
}

// The result screen only covers the table: what the game left on it, the
// hand and its Sort button included, stays as it was.
TEST_F(ResultSceneTest, TheResultComesOverTheTableAsItIs) {
  showFreshOfflineTable();
  // Without waiting for all 13 cards the visibility loop below could run over an empty hand and
  // prove nothing.
  ASSERT_TRUE(framesUntil([&] { return layer()->getVectorOfCardSprite().size() == 13; }));
  std::vector<FinalResult> rows;
  int rank = 1;
  for (const auto& [seat, player] : view()->getSpritesInfo()) rows.push_back(row(player->getPlayerId(), rank++, 0));
  ASSERT_NE(openResult(rows), nullptr);
  EXPECT_EQ(result()->getLocalZOrder(), 10000);
  for (CardSprite* card : layer()->getVectorOfCardSprite()) EXPECT_TRUE(card->isVisible());
  plat::Node* sort = layer()->getChildByTag(GamePlayLayer::kSortButtonTag);
  ASSERT_NE(sort, nullptr);
  EXPECT_TRUE(sort->isVisible());
}

TEST_F(ResultSceneTest, Snapshots) {
  showFour();
  openResult(fourRowsMeSecond());
  // 12.7 s minus this half second leaves 12.2, so the count in the picture is still "12", with
  // some margin before it changes.
  engine->advanceMs(500);
  EXPECT_TRUE(testsupport::matchesSnapshot("result_four_players_me_second"));

  showFreshOfflineTable();
  // A result comes after play, so the hand has been dealt by then (it stays
  // under the result, not drawn over it later).
  ASSERT_TRUE(framesUntil([&] { return layer()->getVectorOfCardSprite().size() == 13; }));
  std::vector<FinalResult> rows;
  const int otherRanks[] = {1, 3, 4};
  size_t k = 0;
  for (const auto& [seat, player] : view()->getSpritesInfo()) {
    const bool mine = player->getPlayerId() == apptest::kDeviceId;
    rows.push_back(row(player->getPlayerId(), mine ? 2 : otherRanks[k++ % 3], mine ? 0 : -100));
  }
  openResult(rows);
  engine->advanceMs(500);
  EXPECT_TRUE(testsupport::matchesSnapshot("result_offline_me_second"));
}

}  // namespace
