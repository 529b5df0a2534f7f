/*
 * Works out where things lie on the table sprite, as plain arithmetic that keeps no state between
 * calls. seatSlots turns a head count into distances along the table's edge, and walkEdge follows
 * each distance through the four calc steps, which hand on the corner reached and the distance
 * left. makeGrid and gridCellOf serve the piles, each with its own margins; the rest give slots,
 * anchors, fan angles, ring start and card order.
 */
#include "Classes/table/TableGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace tablegeometry {

namespace {

// The integer part, for values the int range holds; anything else (a
// picture of absurd size, not a number) counts as 0 rather than overflow.
int truncated(double value) {
  // Converting a double outside the int range is undefined behaviour, so the range is tested
  // before the cast.
  if (!std::isfinite(value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max()) ||
      value <= static_cast<double>(std::numeric_limits<int>::min()))
    return 0;
  return static_cast<int>(value);
}

}  // namespace

// The left corner is x 0 in `out`, so x is the distance not yet walked: 100 to the corner with 30
// to go gives 70.
int calcLeft(const plat::Rect& box, plat::Vec2& out, plat::Vec2& from, float* remaining) {
  const float edge = std::fabs(box.getMinX() - from.x);
  if (*remaining < edge) {
    out = plat::Vec2(edge - *remaining, 0.0f);
    return -1;
  }
  *remaining -= edge;
  from = plat::Vec2(box.getMinX(), box.getMinY());
  return 1;
}

int calcUp(const plat::Rect& box, plat::Vec2& out, plat::Vec2& from, float* remaining) {
  const float edge = std::fabs(box.getMaxY() - from.y);
  if (*remaining < edge) {
    out = plat::Vec2(0.0f, *remaining);
    return -1;
  }
  *remaining -= edge;
  from = plat::Vec2(box.getMinX(), box.getMaxY());
  return 1;
}

int calcRight(const plat::Rect& box, plat::Vec2& out, plat::Vec2& from, float* remaining) {
  const float edge = std::fabs(box.getMaxX() - from.x);
  if (*remaining < edge) {
    out = plat::Vec2(*remaining, box.size.height);
    return -1;
  }
  *remaining -= edge;
  from = plat::Vec2(box.getMaxX(), box.getMaxY());
  return 1;
}

int calcDown(const plat::Rect& box, plat::Vec2& out, plat::Vec2& from, float* remaining) {
  const float edge = std::fabs(box.getMinY() - from.y);
  if (*remaining < edge) {
    out = plat::Vec2(box.size.width, edge - *remaining);
    return -1;
  }
  *remaining -= edge;
  from = plat::Vec2(box.getMaxX(), box.getMinY());
  return 1;
}

plat::Vec2 walkEdge(const plat::Rect& box, const plat::Vec2& start, float distance) {
  const plat::Vec2 bottomCentre(box.size.width / 2.0f, 0.0f);
  const float perimeter =
      static_cast<float>(2.0 * static_cast<double>(box.size.width) + 2.0 * box.size.height);
  if (!(perimeter > 0.0f) || !std::isfinite(perimeter) || !std::isfinite(distance))
    return bottomCentre;
  // fmod keeps the sign, so a negative distance is moved up by a perimeter: -50 on 600 becomes
  // 550.
  float remaining = std::fmod(distance, perimeter);
  if (remaining < 0.0f) remaining += perimeter;

  plat::Vec2 out;
  plat::Vec2 from = start;
  // One round covers any distance below the perimeter; the second only
  // absorbs rounding at the last corner.
  for (int round = 0; round < 2; ++round) {
    // From the bottom centre one pass ends at the lower right corner, half a width short of the
    // perimeter. On a 200 by 100 box a distance of 150 ends in the first pass at (0, 50); 550 has
    // 50 left at that corner and ends here in the second pass at (150, 0).
    if (calcLeft(box, out, from, &remaining) < 0) return out;
    if (calcUp(box, out, from, &remaining) < 0) return out;
    if (calcRight(box, out, from, &remaining) < 0) return out;
    if (calcDown(box, out, from, &remaining) < 0) return out;
  }
  return plat::Vec2(from.x - box.getMinX(), from.y - box.getMinY());
}

// Steps are equal unless a dealer joins an even count; then the left half holds one seat more than
// the right, which uses its own wider step. Four players with a dealer on a 200 by 100 table: six
// slots of 100, seats at distances 0, 100 and 200, the top centre at 300 skipped, the last seat at
// 300 + 150 = 450, the middle of the right edge.
std::map<int, plat::Vec2> seatSlots(int maxPlayers, bool dealer, const plat::Size& table) {
  std::map<int, plat::Vec2> slots;
  const int n = maxPlayers;
  if (n < 1) return slots;
  const float w = table.width;
  const float h = table.height;
  const float perimeter = static_cast<float>(2.0 * static_cast<double>(h) + 2.0 * w);
  const float semiPerimeter = perimeter / 2.0f;
  const bool evenPlayers = n % 2 == 0;
  // With a dealer the top centre is one more slot, two for an even count so
  // that the two halves of the edge stay balanced.
  const int slotCount = !dealer ? n : (evenPlayers ? n + 2 : n + 1);
  const float step = perimeter / static_cast<float>(slotCount);
  const int half = slotCount / 2;
  // half is at least 2 here (n even and at least 2), so no division by zero.
  const float rightStep = (dealer && evenPlayers) ? semiPerimeter / static_cast<float>(half - 1) : 0.0f;

  const plat::Rect box(0.0f, 0.0f, w, h);
  const plat::Vec2 start(box.getMinX() + w / 2.0f, box.getMinY());
  int slot = 0;
  int rightIndex = 0;
  for (int i = 0; slot < n; ++i) {
    if (i == 0) {
      slots[slot++] = plat::Vec2(w / 2.0f, 0.0f);
      continue;
    }
    if (dealer && i == half) continue;  // the dealer's place at the top centre
    float distance;
    if (!dealer || !evenPlayers || i <= half) {
      distance = step * static_cast<float>(i);
    } else {
      ++rightIndex;
      distance = static_cast<float>(half) * step + static_cast<float>(rightIndex) * rightStep;
    }
    slots[slot++] = walkEdge(box, start, distance);
  }
  return slots;
}

std::optional<int> seatIndexFromText(const std::string& text) {
  // Nine digits at most keep the value within int, so the sum below cannot overflow.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// A seat before mine wraps round: seat 1 with mine at 4 and six players gives (6 - 4 + 1) % 6 = 3.
// The second modulo keeps an out-of-range seat from giving a negative slot here.
int slotOfSeat(int seat, int mySeat, int maxPlayers) {
  if (maxPlayers < 1) return 0;
  const int slot = seat - mySeat;
  if (slot >= 0) return slot;
  return ((maxPlayers - mySeat + seat) % maxPlayers + maxPlayers) % maxPlayers;
}

int slotOfEmptySeat(int seat, int mySeat, int maxPlayers) {
  // Must come first: with -1 the subtraction below would shift every seat by one.
  if (mySeat < 0) return seat;
  if (seat > mySeat) return seat - mySeat;
  if (seat == mySeat) return 0;
  if (maxPlayers < 1) return 0;
  return ((maxPlayers - mySeat + seat) % maxPlayers + maxPlayers) % maxPlayers;
}

// Exact comparison works for places from seatSlots, because the walk writes 0 or the table's
// height unchanged on those edges.
plat::Vec2 edgeAnchor(const plat::Vec2& position, const plat::Size& table, float topY, float bottomY) {
  if (position.y == table.height) return plat::Vec2(0.5f, topY);
  if (position.y == 0.0f) return plat::Vec2(0.5f, bottomY);
  return plat::Vec2(0.5f, 0.5f);
}

// On a 1000 by 600 table with 15 columns and rows, the width loses its remainder 10 and a margin
// of 150, so a cell is 840 / 15 = 56 wide and 450 / 15 = 30 high; the first centre is (108, 510).
PileGrid makeGrid(int rows, int columns, const plat::Size& table) {
  PileGrid grid;
  grid.rows = rows < 1 ? kDefaultGridSize : rows;
  grid.columns = columns < 1 ? kDefaultGridSize : columns;
  const float tw = table.width;
  const float th = table.height;
  // A quarter of the table's height is taken off both ways, and the rest
  // divided evenly.
  grid.cellWidth =
      (tw - static_cast<float>(truncated(tw) % grid.columns) - 0.25f * th) / static_cast<float>(grid.columns);
  grid.cellHeight =
      (th - static_cast<float>(truncated(th) % grid.rows) - 0.25f * th) / static_cast<float>(grid.rows);
  grid.firstX = grid.cellWidth / 2.0f + (tw - static_cast<float>(grid.columns) * grid.cellWidth) / 2.0f;
  grid.firstY = th - (th - static_cast<float>(grid.rows) * grid.cellHeight) / 2.0f - grid.cellHeight / 2.0f;
  return grid;
}

std::optional<plat::Vec2> PileGrid::centre(int row, int column) const {
  if (row < 0 || row >= rows || column < 0 || column >= columns) return std::nullopt;
  return plat::Vec2(firstX + static_cast<float>(column) * cellWidth,
                    firstY - static_cast<float>(row) * cellHeight);
}

// The margins differ from makeGrid's, so the cell sizes do too. The result is not clamped to the
// grid, and truncation towards zero puts a point less than one cell left of column 0 into column
// 0.
std::optional<GridCell> gridCellOf(const plat::Vec2& position, const plat::Size& table, int rows,
                                   int columns, const plat::Size& pile) {
  if (rows < 1 || columns < 1) return std::nullopt;
  const float w = table.width;
  const float h = table.height;
  const float cellWidth =
      (w - static_cast<float>(truncated(w) % columns) - 0.15f * h - 0.5f * pile.width) / static_cast<float>(columns);
  const float cellHeight =
      (h - static_cast<float>(truncated(h) % rows) - 0.15f * h - 0.5f * pile.height) / static_cast<float>(rows);
  if (!(cellWidth > 0.0f) || !(cellHeight > 0.0f)) return std::nullopt;
  const int column =
      truncated((position.x - (w - static_cast<float>(columns) * cellWidth) / 2.0f) / cellWidth);
  const int row =
      truncated((h - position.y - (h - static_cast<float>(rows) * cellHeight) / 2.0f) / cellHeight);
  return GridCell(row, column);
}

// The three step functions are not interchangeable: for four cards this one gives 80 / 4 = 20, the
// redraw 160 / 4 = 40. The divisions drop the remainder, so three cards give 26.
int backStepAtSeatBuild(int count) {
  if (count < 1) return 0;
  return count < 5 ? 80 / count : 160 / count;
}

int backStepAtRedraw(int count) {
  count = std::max(count, 1);
  return count < 4 ? 80 / count : 160 / count;
}

int backStepAtTrickTaken(int count) { return 160 / std::max(count, 1); }

// Five backs at step 32 turn by -64, -32, 0, 32, 64. An even count leans one back more to the
// negative side: four at step 20 give -40, -20, 0, 20.
float fanRotation(int index, int count, int step) {
  const int half = count / 2;
  return index <= half ? -static_cast<float>(step * (half - index)) : static_cast<float>(step * (index - half));
}

std::vector<float> fanRotations(int count, int step) {
  std::vector<float> rotations;
  for (int i = 0; i < count; ++i) rotations.push_back(fanRotation(i, count, step));
  return rotations;
}

float turnRingPercentage(float secondsLeft, double startTime, double endTime) {
  const double length = endTime - startTime;
  if (!(length > 0.0)) return 100.0f;
  const double gone = (1.0 - static_cast<double>(secondsLeft) / length) * 100.0;
  // Tested before the clamp, which would let NaN through. A 20 second turn with 5 left gives 75.
  if (!std::isfinite(gone)) return 100.0f;
  return static_cast<float>(std::clamp(gone, 0.0, 100.0));
}

// The order of the tests decides the corners: upper ones count as the top edge, lower ones as the
// left or right edge. An anchor outside 0 to 1 pushes the card beyond its point: x 3.5 puts its
// centre three card widths to the left, -2.5 three to the right.
TrickCardPlacement trickCardPlacement(const plat::Vec2& seat, const plat::Size& table,
                                      const plat::Size& pile) {
  const float tw = table.width;
  const float th = table.height;
  const float pw = pile.width;
  const float ph = pile.height;
  // Each card hangs towards the edge its player sits on.
  if (seat.y == th) {
    const plat::Vec2 top(pw / 2.0f, ph);
    if (seat.x < tw / 2.0f) return {top, plat::Vec2(3.5f, 1.0f)};
    if (seat.x == tw / 2.0f) return {top, plat::Vec2(0.5f, 1.0f)};
    return {top, plat::Vec2(-2.5f, 1.0f)};
  }
  if (seat.x == 0.0f) {
    const plat::Vec2 left(0.0f, ph / 2.0f);
    if (seat.y > th / 2.0f) return {left, plat::Vec2(0.0f, -0.1f)};
    if (seat.y == th / 2.0f) return {left, plat::Vec2(0.0f, 0.5f)};
    return {left, plat::Vec2(0.0f, 1.0f)};
  }
  if (seat.x == tw) {
    const plat::Vec2 right(pw, ph / 2.0f);
    if (seat.y > th / 2.0f) return {right, plat::Vec2(1.0f, -0.1f)};
    if (seat.y == th / 2.0f) return {right, plat::Vec2(1.0f, 0.5f)};
    return {right, plat::Vec2(1.0f, 1.0f)};
  }
  if (seat.y == 0.0f) return {plat::Vec2(pw / 2.0f, 0.15f * ph), plat::Vec2(0.5f, -0.075f)};
  return {plat::Vec2(pw / 2.0f, ph / 2.0f), plat::Vec2(0.5f, 0.0f)};
}

// Suit and value are compared as a pair, so the value counts only within one suit.
bool handCardOrder(const Card& a, const Card& b) {
  // Spades sort before hearts; the ace ends its suit.
  auto suitRank = [](CardSuit suit) {
    switch (suit) {
      case ESpade: return 3;
      case EHeart: return 4;
      default: return static_cast<int>(suit);
    }
  };
  auto valueRank = [](CardValue value) { return value == Ace ? 100 : static_cast<int>(value); };
  return std::make_tuple(suitRank(a.getsuit()), valueRank(a.getvalue())) <
         std::make_tuple(suitRank(b.getsuit()), valueRank(b.getvalue()));
}

}  // namespace tablegeometry
