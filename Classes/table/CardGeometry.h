// The arithmetic of the local hand and of cards in flight, apart from the
// nodes so that tests reach it directly: the fan's places and turns, the
// linear hand's start and step, the deal's start, and where a thrown card
// lands on a pile by the edge its thrower sits on.
//
// Why-note: a linear hand wider than the screen overlaps its cards by the
// step that puts the first card's left edge on the screen's left edge and
// the last card's right edge on the right one, in every layout and in the
// deal (a step of the visible width / n would push the last card, or in the
// deal the first, most of a card off the screen).
#pragma once

#include "platform/engine/Types.h"

namespace cardgeometry {

// One hand card at rest: its place in the table layer and its turn.
struct CardPlacement {
  plat::Vec2 position;
  int rotation = 0;
};

// Card `index` of a fan of `count` cards on a screen of `visible` size: the
// middle card (count / 2) stands upright at the centre line, those before
// it lean left, the rest right, 8 degrees and 20 points a card.
CardPlacement fanPlacement(int index, int count, const plat::Size& visible);

// The linear hand: the first card's x, and the step to the next card. The
// cards overlap (step below the card width) only when they do not fit.
float linearStartX(int count, float cardWidth, float visibleWidth);
float linearStep(int count, float cardWidth, float visibleWidth);
// Whether `count` cards of `cardWidth` are wider than the screen.
bool linearOverlaps(int count, float cardWidth, float visibleWidth);
// The deal runs right to left: the x of the last card's left edge.
float dealStartX(int count, float cardWidth, float visibleWidth);

// Where a card thrown from a seat at `seat` lands near a pile at `pile` of
// `pileSize`, on a table of `table` size (all in the table's space): moved
// towards the thrower's edge; a corner seat gets both edges' moves.
plat::Vec2 throwLanding(const plat::Vec2& seat, const plat::Vec2& pile, const plat::Size& pileSize,
                        const plat::Size& table);

}  // namespace cardgeometry
