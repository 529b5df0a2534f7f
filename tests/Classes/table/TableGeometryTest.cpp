// The table's arithmetic: the seat walk against a plain perimeter walk, the
// seat slots, the grid, the fans, the turn ring, the trick card places and
// the hand order.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Classes/table/TableGeometry.h"

namespace tg = tablegeometry;

namespace {

// The point `d` along the table's edge from the bottom centre, clockwise on
// screen, by plain arithmetic: the reference the walk is checked against.
plat::Vec2 perimeterPoint(float w, float h, double d) {
  // Each edge's length is taken off d before the next edge is tried. On 820 by 420 a quarter of
  // the 2480 perimeter is 620: less 410 for half the bottom leaves 210, which is (0, 210), the
  // middle of the left edge.
  const double p = 2.0 * w + 2.0 * h;
  d = std::fmod(d, p);
  if (d < w / 2.0) return {static_cast<float>(w / 2.0 - d), 0};
  d -= w / 2.0;
  if (d < h) return {0, static_cast<float>(d)};
  d -= h;
  if (d < w) return {static_cast<float>(d), h};
  d -= w;
  if (d < h) return {w, static_cast<float>(h - d)};
  d -= h;
  return {static_cast<float>(w - d), 0};
}

void expectNear(const plat::Vec2& actual, const plat::Vec2& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
  EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

}  // namespace

TEST(SeatSlotsTest, DistancesFollowThePlayerCountAndTheDealer) {
  struct Case {
    int players;
    bool dealer;
    std::vector<double> fractions;  // of the perimeter, from my place
  };
  // Without a dealer slot i lies at i/n. With one, the other players split into a left and a right
  // group, the left taking the odd one, and each group is spread evenly over its half. Six players
  // leave five others: three at 1/8, 1/4 and 3/8, two at 2/3 and 5/6.
  const std::vector<Case> cases = {
      {2, false, {0, 1.0 / 2}},
      {3, false, {0, 1.0 / 3, 2.0 / 3}},
      {4, false, {0, 1.0 / 4, 1.0 / 2, 3.0 / 4}},
      {5, false, {0, 1.0 / 5, 2.0 / 5, 3.0 / 5, 4.0 / 5}},
      {6, false, {0, 1.0 / 6, 1.0 / 3, 1.0 / 2, 2.0 / 3, 5.0 / 6}},
      {2, true, {0, 1.0 / 4}},
      {3, true, {0, 1.0 / 4, 3.0 / 4}},
      {4, true, {0, 1.0 / 6, 1.0 / 3, 3.0 / 4}},
      {5, true, {0, 1.0 / 6, 1.0 / 3, 2.0 / 3, 5.0 / 6}},
      {6, true, {0, 1.0 / 8, 1.0 / 4, 3.0 / 8, 2.0 / 3, 5.0 / 6}},
  };
  // One wide and one tall table put the same fraction in different places. A sixth of the walk
  // ends just past the corner on the first, 413.3 - 410 = 3.3 up the left edge, and at 300 - 150 =
  // 150 on the second.
  for (const plat::Size table : {plat::Size(820, 420), plat::Size(300, 600)}) {
    const double perimeter = 2.0 * table.width + 2.0 * table.height;
    for (const Case& c : cases) {
      const std::string name = std::to_string(c.players) + (c.dealer ? " with dealer" : "") + " on " +
                               std::to_string(static_cast<int>(table.width));
      const std::map<int, plat::Vec2> slots = tg::seatSlots(c.players, c.dealer, table);
      ASSERT_EQ(slots.size(), c.fractions.size()) << name;
      for (size_t i = 0; i < c.fractions.size(); ++i)
        expectNear(slots.at(static_cast<int>(i)),
                   perimeterPoint(table.width, table.height, c.fractions[i] * perimeter),
                   name + " slot " + std::to_string(i));
    }
  }
}

TEST(SeatSlotsTest, FourSeatsSitAtTheMiddlesOfTheEdgesWhateverTheTable) {
  for (const plat::Size table : {plat::Size(820, 420), plat::Size(400, 400), plat::Size(200, 900)}) {
    const std::map<int, plat::Vec2> slots = tg::seatSlots(4, false, table);
    // A quarter of the perimeter is half the width plus half the height, so taking off half the
    // bottom edge leaves half the height whatever the proportions. On 200 by 900 that is 550 - 100
    // = 450.
    EXPECT_EQ(slots.at(0), plat::Vec2(table.width / 2, 0));
    EXPECT_EQ(slots.at(1), plat::Vec2(0, table.height / 2));
    EXPECT_EQ(slots.at(2), plat::Vec2(table.width / 2, table.height));
    EXPECT_EQ(slots.at(3), plat::Vec2(table.width, table.height / 2));
  }
}

TEST(SeatSlotsTest, WithADealerFourSeatsLeaveTheTopCentreFree) {
  const plat::Size table(820, 420);
  const std::map<int, plat::Vec2> slots = tg::seatSlots(4, true, table);
  ASSERT_EQ(slots.size(), 4u);
  int left = 0, right = 0;
  for (const auto& [slot, at] : slots) {
    // My slot sits at the bottom centre, where x equals half the width, and would otherwise be
    // counted on the right.
    if (slot == 0) continue;
    EXPECT_FALSE(at.x == table.width / 2 && at.y == table.height) << "slot " << slot;
    // The left half of the walk runs up to the top centre.
    (at.x < table.width / 2 || (at.x == 0)) ? ++left : ++right;
  }
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 1);
  expectNear(slots.at(3), perimeterPoint(820, 420, 0.75 * 2480), "three quarters");
}

TEST(SeatSlotsTest, NoPlayersOrNoTableFinishWithoutDividingByZero) {
  EXPECT_TRUE(tg::seatSlots(0, false, plat::Size(820, 420)).empty());
  EXPECT_TRUE(tg::seatSlots(0, true, plat::Size(820, 420)).empty());
  EXPECT_TRUE(tg::seatSlots(-3, true, plat::Size(820, 420)).empty());
  // A table of no size puts everybody at its bottom centre.
  for (bool dealer : {false, true}) {
    // The perimeter is zero here, so a walk cannot be wrapped by it, yet six slots must still come
    // back.
    const std::map<int, plat::Vec2> slots = tg::seatSlots(6, dealer, plat::Size(0, 0));
    ASSERT_EQ(slots.size(), 6u);
    for (const auto& [slot, at] : slots) EXPECT_EQ(at, plat::Vec2(0, 0)) << slot;
  }
  EXPECT_EQ(tg::seatSlots(1, true, plat::Size(820, 420)).size(), 1u);
  EXPECT_EQ(tg::slotOfSeat(3, 1, 0), 0);
  EXPECT_EQ(tg::slotOfEmptySeat(0, 2, 0), 0);
}

TEST(EdgeWalkTest, CornersStopOnTheNextEdgeAndLongWalksWrap) {
  // The box lies away from the origin on purpose of the check: the start is given in the box's
  // outer coordinates, while results are measured from its own corner. At distance 0 the start
  // (480, 174) comes back as (410, 0).
  const plat::Rect box(70, 174, 820, 420);
  const plat::Vec2 start(box.getMinX() + 410, box.getMinY());
  struct Case {
    float distance;
    plat::Vec2 expected;
  };
  // The perimeter is 2480 and the corners lie 410, 830, 1650 and 2070 from the start. 2479 is one
  // short of a full round, so x is 411; -100 walks the other way. The longest distance, 2480830,
  // is below 2^24 and so exact in a float.
  const std::vector<Case> cases = {
      {0, {410, 0}},          {410, {0, 0}},       // the bottom-left corner
      {830, {0, 420}},        {1650, {820, 420}},  // the top corners
      {2070, {820, 0}},       {2479, {411, 0}},      {100, {310, 0}},
      {2480 + 100, {310, 0}}, {-100, {510, 0}},    {2480.0f * 1000 + 830, {0, 420}},
  };
  for (const Case& c : cases) expectNear(tg::walkEdge(box, start, c.distance), c.expected, std::to_string(c.distance));

  const plat::Rect empty(5, 5, 0, 0);
  EXPECT_EQ(tg::walkEdge(empty, empty.origin, 1e9f), plat::Vec2(0, 0));
  EXPECT_EQ(tg::walkEdge(empty, empty.origin, NAN), plat::Vec2(0, 0));
  EXPECT_EQ(tg::walkEdge(box, start, INFINITY), plat::Vec2(410, 0));
}

TEST(EdgeWalkTest, EachEdgeStepEndsOrHandsOnTheRest) {
  const plat::Rect box(0, 0, 100, 50);
  plat::Vec2 out, from(50, 0);
  float rest = 20;
  // A step returns -1 when the walk ends on its edge, with the point in out. It returns 1 on
  // reaching the corner, with from moved there and rest cut by the distance covered; landing
  // exactly on the corner counts as this case, with a rest of 0.
  EXPECT_EQ(tg::calcLeft(box, out, from, &rest), -1);
  EXPECT_EQ(out, plat::Vec2(30, 0));
  rest = 50;
  EXPECT_EQ(tg::calcLeft(box, out, from, &rest), 1);
  EXPECT_EQ(rest, 0);
  EXPECT_EQ(from, plat::Vec2(0, 0));
  EXPECT_EQ(tg::calcUp(box, out, from, &rest), -1);
  EXPECT_EQ(out, plat::Vec2(0, 0));
  rest = 60;
  EXPECT_EQ(tg::calcUp(box, out, from, &rest), 1);
  EXPECT_EQ(rest, 10);
  EXPECT_EQ(tg::calcRight(box, out, from, &rest), -1);
  EXPECT_EQ(out, plat::Vec2(10, 50));
  from = plat::Vec2(100, 50);
  rest = 20;
  EXPECT_EQ(tg::calcDown(box, out, from, &rest), -1);
  EXPECT_EQ(out, plat::Vec2(100, 30));
}

TEST(SlotTest, SeatsTurnSoThatMineIsSlotZero) {
  // Four seats, mine is seat 2.
  EXPECT_EQ(tg::slotOfSeat(2, 2, 4), 0);
  EXPECT_EQ(tg::slotOfSeat(3, 2, 4), 1);
  EXPECT_EQ(tg::slotOfSeat(0, 2, 4), 2);
  EXPECT_EQ(tg::slotOfSeat(1, 2, 4), 3);
  EXPECT_EQ(tg::slotOfEmptySeat(3, 2, 4), 1);
  EXPECT_EQ(tg::slotOfEmptySeat(0, 2, 4), 2);
  EXPECT_EQ(tg::slotOfEmptySeat(2, 2, 4), 0);
  // Without a seat of mine the empty seats keep their numbers.
  EXPECT_EQ(tg::slotOfEmptySeat(3, -1, 4), 3);
}

TEST(SlotTest, SeatTextsAreDecimalsOnly) {
  struct Case {
    const char* text;
    std::optional<int> seat;
  };
  // A sign, a space or a trailing letter rejects the whole text, while leading zeros do not. The
  // ten nines exceed the largest 32-bit int and give no seat rather than a wrapped number.
  const std::vector<Case> cases = {{"0", 0},           {"3", 3},           {"007", 7},
                                   {"", std::nullopt}, {"-1", std::nullopt}, {" 2", std::nullopt},
                                   {"2a", std::nullopt}, {"+1", std::nullopt}, {"9999999999", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(tg::seatIndexFromText(c.text), c.seat) << '"' << c.text << '"';
}

TEST(EdgeAnchorTest, TopAndBottomEdgesMoveTheAnchor) {
  const plat::Size table(820, 420);
  EXPECT_EQ(tg::edgeAnchor({10, 420}, table, 0.7f, 0.3f), plat::Vec2(0.5f, 0.7f));
  EXPECT_EQ(tg::edgeAnchor({10, 0}, table, 0.7f, 0.3f), plat::Vec2(0.5f, 0.3f));
  EXPECT_EQ(tg::edgeAnchor({0, 210}, table, 0.7f, 0.3f), plat::Vec2(0.5f, 0.5f));
}

TEST(PileGridTest, RowsAndColumnsBelowOneMakeFifteenAndCellsAreCentred) {
  for (const auto& [rows, columns] : std::vector<std::pair<int, int>>{{0, 0}, {-2, 0}, {0, -7}}) {
    const tg::PileGrid grid = tg::makeGrid(rows, columns, plat::Size(820, 420));
    EXPECT_EQ(grid.rows, 15);
    EXPECT_EQ(grid.columns, 15);
    // (820 - 820 mod 15 - 105) / 15 and (420 - 0 - 105) / 15.
    EXPECT_FLOAT_EQ(grid.cellWidth, 47.0f);
    EXPECT_FLOAT_EQ(grid.cellHeight, 21.0f);
    // Fifteen cells of 47 fill 705 of 820, leaving 57.5 at each side; half a cell more gives 81.
    // For y, 420 - 52.5 - 10.5 is 357: row 0 is at the top and y falls as rows grow.
    EXPECT_EQ(grid.centre(0, 0), plat::Vec2(81, 357));
    EXPECT_EQ(grid.centre(14, 14), plat::Vec2(81 + 14 * 47, 357 - 14 * 21));
    EXPECT_EQ(grid.centre(15, 0), std::nullopt);
    EXPECT_EQ(grid.centre(0, -1), std::nullopt);
  }
  const tg::PileGrid three = tg::makeGrid(3, 4, plat::Size(820, 420));
  EXPECT_EQ(three.rows, 3);
  EXPECT_EQ(three.columns, 4);
  // The grid is centred on the table.
  const plat::Vec2 middle = *three.centre(1, 0) + plat::Vec2(1.5f * three.cellWidth, 0);
  EXPECT_NEAR(middle.x, 410, 0.01);
  EXPECT_NEAR(middle.y, 210, 0.01);
}

TEST(PileGridTest, APilesCellFollowsItsPositionAndNeedsPositiveCells) {
  const plat::Size table(820, 420);
  const plat::Size pile(48, 67.2f);
  EXPECT_EQ(tg::gridCellOf({81, 357}, table, 15, 15, pile), tg::GridCell(0, 0));
  EXPECT_EQ(tg::gridCellOf({410, 210}, table, 15, 15, pile), tg::GridCell(7, 7));
  // Unlike makeGrid, this lookup does not fall back to fifteen: a row or column count of zero
  // gives no cell.
  EXPECT_EQ(tg::gridCellOf({81, 357}, table, 0, 15, pile), std::nullopt);
  EXPECT_EQ(tg::gridCellOf({81, 357}, table, 15, 0, pile), std::nullopt);
  EXPECT_EQ(tg::gridCellOf({81, 357}, table, 15, 15, plat::Size(5000, 10)), std::nullopt);
  EXPECT_EQ(tg::gridCellOf({81, 357}, plat::Size(0, 0), 15, 15, pile), std::nullopt);
}

TEST(CardFanTest, BacksFanByTheirCount) {
  struct Case {
    int count;
    int step;
    std::vector<float> rotations;
  };
  // Card i turns by (i - n / 2) times the step, with n / 2 in whole numbers. An odd count is
  // symmetrical; an even one has an extra card on the negative side, so four cards at step 20 run
  // from -40 to 20.
  const std::vector<Case> cases = {
      // As a seat is built.
      {0, tg::backStepAtSeatBuild(0), {}},
      {1, tg::backStepAtSeatBuild(1), {0}},
      {4, tg::backStepAtSeatBuild(4), {-40, -20, 0, 20}},
      {13, tg::backStepAtSeatBuild(13), {-72, -60, -48, -36, -24, -12, 0, 12, 24, 36, 48, 60, 72}},
      // At a game's start, where the step is always 160 / n.
      {2, 160 / 2, {-80, 0}},
      {3, 160 / 3, {-53, 0, 53}},
      {4, 160 / 4, {-80, -40, 0, 40}},
  };
  for (const Case& c : cases) EXPECT_EQ(tg::fanRotations(c.count, c.step), c.rotations) << c.count;
  // The numerator grows with the count, and the change comes at different counts. When a seat is
  // built, four cards give 80 / 4 = 20 and five give 160 / 5 = 32; at a redraw, three give 80 / 3
  // = 26 and four already 160 / 4 = 40.
  EXPECT_EQ(tg::backStepAtSeatBuild(4), 20);
  EXPECT_EQ(tg::backStepAtSeatBuild(5), 32);
  EXPECT_EQ(tg::backStepAtRedraw(3), 26);
  EXPECT_EQ(tg::backStepAtRedraw(4), 40);
  // An empty hand gets the step of a single card, 80 / 1, which avoids dividing by zero.
  EXPECT_EQ(tg::backStepAtRedraw(0), 80);
  EXPECT_EQ(tg::backStepAtTrickTaken(0), 160);
  EXPECT_EQ(tg::backStepAtTrickTaken(16), 10);
}

TEST(TurnRingTest, StartsAtThePartGoneAndStaysInRange) {
  // The first argument is the time left: 7.5 of the turn's 15 seconds means half is gone. More
  // time left than the turn lasts is held at 0, and less than none at 100.
  EXPECT_FLOAT_EQ(tg::turnRingPercentage(7.5f, 100.0, 115.0), 50.0f);
  EXPECT_FLOAT_EQ(tg::turnRingPercentage(15.0f, 100.0, 115.0), 0.0f);
  EXPECT_FLOAT_EQ(tg::turnRingPercentage(30.0f, 100.0, 115.0), 0.0f);
  EXPECT_FLOAT_EQ(tg::turnRingPercentage(-2.0f, 100.0, 115.0), 100.0f);
  // A turn whose end is not after its start is over.
  EXPECT_FLOAT_EQ(tg::turnRingPercentage(5.0f, 100.0, 100.0), 100.0f);
  EXPECT_FLOAT_EQ(tg::turnRingPercentage(5.0f, 100.0, 90.0), 100.0f);
  EXPECT_FLOAT_EQ(tg::turnRingPercentage(NAN, 100.0, 115.0), 100.0f);
}

TEST(TrickCardTest, EachCardHangsTowardsItsPlayersEdge) {
  const plat::Size table(820, 420);
  const plat::Size pile(600, 260);
  struct Case {
    plat::Vec2 seat;
    plat::Vec2 position;
    plat::Vec2 anchor;
  };
  // On an edge, what counts is the side of its middle, not the distance: x of 100 and of 0 both
  // give 3.5 at the top. The last seat is on the left and top edges at once, and the top wins. The
  // seat at (300, 200) touches no edge and gets the pile's centre.
  const std::vector<Case> cases = {
      {{100, 420}, {300, 260}, {3.5f, 1}},  {{410, 420}, {300, 260}, {0.5f, 1}},
      {{700, 420}, {300, 260}, {-2.5f, 1}}, {{0, 300}, {0, 130}, {0, -0.1f}},
      {{0, 210}, {0, 130}, {0, 0.5f}},      {{0, 100}, {0, 130}, {0, 1}},
      {{820, 300}, {600, 130}, {1, -0.1f}}, {{820, 210}, {600, 130}, {1, 0.5f}},
      {{820, 100}, {600, 130}, {1, 1}},     {{410, 0}, {300, 39}, {0.5f, -0.075f}},
      {{300, 200}, {300, 130}, {0.5f, 0}},  {{0, 420}, {300, 260}, {3.5f, 1}},
  };
  for (const Case& c : cases) {
    const tg::TrickCardPlacement place = tg::trickCardPlacement(c.seat, table, pile);
    EXPECT_EQ(place.anchor, c.anchor) << c.seat.x << "," << c.seat.y;
    expectNear(place.position, c.position, "position");
  }
}

TEST(HandOrderTest, SuitsThenValuesWithTheAceLast) {
  auto sorted = [](std::vector<Card> cards) {
    std::sort(cards.begin(), cards.end(), tg::handCardOrder);
    std::vector<int> bases;
    for (const Card& c : cards) bases.push_back(c.getbaseVal());
    return bases;
  };
  const Card aceOfHearts(Ace, EHeart, 1), twoOfSpades(Two, ESpade, 2), kingOfClubs(King, EClubs, 3);
  EXPECT_EQ(sorted({aceOfHearts, twoOfSpades, kingOfClubs}),
            (std::vector<int>{kingOfClubs.getbaseVal(), twoOfSpades.getbaseVal(), aceOfHearts.getbaseVal()}));
  const Card twoOfHearts(Two, EHeart, 4), aceOfClubs(Ace, EClubs, 5), fiveOfSpades(Five, ESpade, 6);
  // The ace of clubs follows the king of its suit but stays ahead of the five of spades, because
  // suit is compared before value.
  EXPECT_EQ(sorted({twoOfHearts, aceOfClubs, kingOfClubs, fiveOfSpades}),
            (std::vector<int>{kingOfClubs.getbaseVal(), aceOfClubs.getbaseVal(), fiveOfSpades.getbaseVal(),
                              twoOfHearts.getbaseVal()}));
}

TEST(HandOrderTest, IsAStrictWeakOrderingForEveryCard) {
  std::vector<Card> cards;
  // Five suits by fifteen values make 75 cards, so the loops below try 421,875 triples. std::sort
  // requires these properties of its comparison; one that breaks them is undefined behaviour, not
  // just a wrong order.
  for (int suit = 0; suit <= 4; ++suit)
    for (int value = 0; value <= 14; ++value)
      cards.emplace_back(static_cast<CardValue>(value), static_cast<CardSuit>(suit), suit * 15 + value);
  auto less = tg::handCardOrder;
  // Cards are equivalent when neither sorts before the other. This has to carry over from a and b
  // to b and c, or ties would not form consistent groups.
  auto equivalent = [&](const Card& a, const Card& b) { return !less(a, b) && !less(b, a); };
  for (const Card& a : cards) {
    EXPECT_FALSE(less(a, a));
    for (const Card& b : cards) {
      if (less(a, b)) {
        EXPECT_FALSE(less(b, a));
      }
      for (const Card& c : cards) {
        if (less(a, b) && less(b, c)) {
          EXPECT_TRUE(less(a, c));
        }
        if (equivalent(a, b) && equivalent(b, c)) {
          EXPECT_TRUE(equivalent(a, c));
        }
      }
    }
  }
}
