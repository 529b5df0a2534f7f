// The table screen's arithmetic, kept apart from the nodes so that tests reach
// it directly: the walk that places seats along the table's edge, the slot
// each seat takes, the piles grid, the fan of a seat's card backs, the turn
// ring's start, the place of a trick card by its player's seat, and the hand
// order.
//
// Positions are in the table sprite's own space (origin at its lower left),
// which is where seats and piles live.
//
// Why-notes:
// - The walk goes clockwise on screen from the bottom centre: left along the
//   bottom, up the left edge, right along the top, down the right edge. A
//   distance equal to an edge's rest stops at the corner on the next edge.
// - Nothing here divides or takes a modulo by a count below 1, and the walk
//   ends on any table: a zero-size table puts every seat at its bottom
//   centre, and a distance longer than the edge wraps modulo the perimeter.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Classes/game/Card.h"
#include "platform/engine/Types.h"

namespace tablegeometry {

// One edge step of the walk. `from` is where the walk stands (in the box's
// parent space), `remaining` the distance still to go. Returns -1 when the
// walk ends on this edge (`out` holds the point, relative to the box's lower
// left corner), 1 when it reaches the edge's end corner (`remaining` is
// reduced and `from` moves to that corner).
int calcLeft(const plat::Rect& box, plat::Vec2& out, plat::Vec2& from, float* remaining);
int calcUp(const plat::Rect& box, plat::Vec2& out, plat::Vec2& from, float* remaining);
int calcRight(const plat::Rect& box, plat::Vec2& out, plat::Vec2& from, float* remaining);
int calcDown(const plat::Rect& box, plat::Vec2& out, plat::Vec2& from, float* remaining);

// The point `distance` along the edge walk from `start` (the bottom centre of
// `box`), relative to the box's lower left corner.
plat::Vec2 walkEdge(const plat::Rect& box, const plat::Vec2& start, float distance);

// The places of the seats around a table of `table` size: slot 0 is the
// local player's (the bottom centre), the others follow clockwise. With a
// dealer the top centre stays free. Empty for fewer than one player.
std::map<int, plat::Vec2> seatSlots(int maxPlayers, bool dealer, const plat::Size& table);

// The seat index a seat record's position text names: plain decimal digits
// only (no sign, no blanks), none otherwise.
std::optional<int> seatIndexFromText(const std::string& text);

// The slot of seat `seat` when the local player sits at `mySeat`: the seats
// are turned so that mine is slot 0. 0 for fewer than one player.
int slotOfSeat(int seat, int mySeat, int maxPlayers);
// The same rule as the empty-seat pictures use it; without a seat of mine
// (`mySeat` below 0) the slot is the seat index.
int slotOfEmptySeat(int seat, int mySeat, int maxPlayers);

// The anchor of a picture at `position` on a table of `table` size: lifted
// on the top edge (y `topY`), lowered on the bottom edge (`bottomY`), centred
// elsewhere.
plat::Vec2 edgeAnchor(const plat::Vec2& position, const plat::Size& table, float topY, float bottomY);

// The piles grid: rows from the top down, columns from left to right, the
// cells centred on the table with a quarter of its height taken off both
// ways. A cell's centre is worked out when asked for, so a grid of any size
// the server names costs nothing.
using GridCell = std::pair<int, int>;  // (row, column)
constexpr int kDefaultGridSize = 15;
struct PileGrid {
  int rows = kDefaultGridSize;
  int columns = kDefaultGridSize;
  float cellWidth = 0;
  float cellHeight = 0;
  float firstX = 0;  // the centre of column 0
  float firstY = 0;  // the centre of row 0
  // None for a cell outside the grid.
  std::optional<plat::Vec2> centre(int row, int column) const;
};
// Rows or columns below 1 count as 15.
PileGrid makeGrid(int rows, int columns, const plat::Size& table);

// The grid cell a pile of `pile` size placed at `position` lies in, by the
// pile's own cell arithmetic; none when rows, columns or a cell's size are
// not positive.
std::optional<GridCell> gridCellOf(const plat::Vec2& position, const plat::Size& table, int rows,
                                   int columns, const plat::Size& pile);

// The angle step of a seat's fan of `count` card backs: as a seat is built,
// when a card left the hand, and when a trick joined it. 0 for no card.
int backStepAtSeatBuild(int count);
int backStepAtRedraw(int count);
int backStepAtTrickTaken(int count);
// The rotation of back `index` of a fan of `count` backs turned by `step`
// degrees: the first half counts down to 0 (the middle back stands upright),
// the rest lean the other way.
float fanRotation(int index, int count, int step);
std::vector<float> fanRotations(int count, int step);

// The part of a turn already gone when its ring starts, in percent (0-100).
// A turn whose end is not after its start is all gone.
float turnRingPercentage(float secondsLeft, double startTime, double endTime);

// Where a trick card lies on the trick pile, by its player's seat: its
// position in the pile and its anchor.
struct TrickCardPlacement {
  plat::Vec2 position;
  plat::Vec2 anchor;
};
TrickCardPlacement trickCardPlacement(const plat::Vec2& seat, const plat::Size& table,
                                      const plat::Size& pile);

// The hand's order: clubs, diamonds, spades, hearts; within a suit 2 up to
// king, then the ace. A strict weak ordering for every pair of cards.
bool handCardOrder(const Card& a, const Card& b);

}  // namespace tablegeometry
