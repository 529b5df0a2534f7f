/*
 * Computes card places from counts and sizes alone, with no nodes and no state. spare(), the width
 * left beside the cards, is negative when they do not fit; the linear start, step and deal
 * functions share it so that their places agree.
 */
#include "Classes/table/CardGeometry.h"

#include <algorithm>

namespace cardgeometry {

namespace {

constexpr int kFanStepDegrees = 8;
constexpr float kFanStepPoints = 20.0f;
constexpr float kFanHeightOfScreen = 0.015f;

float spare(int count, float cardWidth, float visibleWidth) {
  return visibleWidth - static_cast<float>(count) * cardWidth;
}

}  // namespace

CardPlacement fanPlacement(int index, int count, const plat::Size& visible) {
  const int half = count / 2;
  // Sign times steps equals index - half: of 13 cards the first is 6 steps out, so it turns -48
  // degrees and stands 120 points left of centre.
  const int steps = index < half ? half - index : index - half;
  const int sign = index < half ? -1 : 1;
  CardPlacement place;
  place.rotation = sign * kFanStepDegrees * steps;
  place.position = plat::Vec2(visible.width * 0.5f + static_cast<float>(sign * steps) * kFanStepPoints,
                              visible.height * kFanHeightOfScreen);
  return place;
}

bool linearOverlaps(int count, float cardWidth, float visibleWidth) {
  return spare(count, cardWidth, visibleWidth) < 0;
}

float linearStartX(int count, float cardWidth, float visibleWidth) {
  const float t = spare(count, cardWidth, visibleWidth);
  return t < 0 ? 0.0f : t / 2;
}

float linearStep(int count, float cardWidth, float visibleWidth) {
  // Ten cards of 100 on 800 get a step of 700 / 9, about 77.8. A single card returns here, before
  // a division by zero.
  if (!linearOverlaps(count, cardWidth, visibleWidth) || count < 2) return cardWidth;
  return std::max(0.0f, visibleWidth - cardWidth) / static_cast<float>(count - 1);
}

float dealStartX(int count, float cardWidth, float visibleWidth) {
  const float t = spare(count, cardWidth, visibleWidth);
  // Five cards of 100 on 800 give 550, the linear start of 150 plus four steps of 100.
  return t < 0 ? visibleWidth - cardWidth : visibleWidth - cardWidth - t / 2;
}

plat::Vec2 throwLanding(const plat::Vec2& seat, const plat::Vec2& pile, const plat::Size& pileSize,
                        const plat::Size& table) {
  plat::Vec2 at = pile;
  const float w = pileSize.width;
  const float h = pileSize.height;
  auto sideways = [&]() {
    if (seat.y > table.height / 2) at.y += 0.6f * h;
    else if (seat.y < table.height / 2) at.y -= 0.3f * h;
  };
  // Exact comparisons: a seat on no edge leaves the landing at the pile. For a top left seat and a
  // 100 by 140 pile the moves add up to 90 left and 154 up.
  if (seat.x == 0.0f) {
    at.x -= 0.5f * w;
    sideways();
  }
  if (seat.x == table.width) {
    at.x += 0.5f * w;
    sideways();
  }
  if (seat.y == table.height) {
    at.y += 0.5f * h;
    if (seat.x > table.width / 2) at.x += 0.4f * w;
    else if (seat.x < table.width / 2) at.x -= 0.4f * w;
  }
  if (seat.y == 0.0f) at.y -= 0.4f * h;
  return at;
}

}  // namespace cardgeometry
