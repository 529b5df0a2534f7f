/*
 * Keeps the frame size, the requested design size and the policy, and derives the scale and the
 * visible size from them. Setting a design size runs applyPolicy, and so does a later frame change
 * under a fixed policy. Each run starts again from requested_, so rounding from earlier runs does
 * not pile up.
 */
#include "platform/engine/GLView.h"

#include <cmath>

namespace plat {

namespace {
GLContextAttrs g_contextAttrs;

// A size computed by division lands a hair above a whole number (720.00001)
// often enough that a plain ceil would add a point.
float ceilPoints(double value) { return static_cast<float>(std::ceil(value - 1e-3)); }
}  // namespace

GLView* GLView::create(const std::string& viewName) {
  return createWithRect(viewName, Rect(0, 0, kDefaultFrameWidth, kDefaultFrameHeight));
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& frame) {
  auto* view = new GLView();
  view->name_ = viewName;
  view->frame_ = frame.size;
  view->design_ = frame.size;
  view->autorelease();
  return view;
}

void GLView::setGLContextAttrs(const GLContextAttrs& attrs) { g_contextAttrs = attrs; }
GLContextAttrs GLView::getGLContextAttrs() { return g_contextAttrs; }

void GLView::setFrameSize(float width, float height) {
  frame_ = Size(width, height);
  if (policy_ != ResolutionPolicy::UNKNOWN) applyPolicy();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  // applyPolicy divides by both sides, so a zero or negative size is ignored and the earlier setup
  // stays.
  if (width <= 0 || height <= 0) return;
  requested_ = Size(width, height);
  policy_ = policy;
  applyPolicy();
}

void GLView::applyPolicy() {
  design_ = requested_;
  const double sx = static_cast<double>(frame_.width) / requested_.width;
  const double sy = static_cast<double>(frame_.height) / requested_.height;
  switch (policy_) {
    case ResolutionPolicy::FIXED_HEIGHT:
      scaleX_ = scaleY_ = static_cast<float>(sy);
      // For FIXED_WIDTH, a 720 x 1280 frame and a 640 x 960 request give a scale of 1.125 and a
      // height of 1137.78, rounded up to 1138.
      design_.width = ceilPoints(frame_.width / sy);
      break;
    case ResolutionPolicy::FIXED_WIDTH:
      scaleX_ = scaleY_ = static_cast<float>(sx);
      design_.height = ceilPoints(frame_.height / sx);
      break;
    case ResolutionPolicy::UNKNOWN:
      scaleX_ = static_cast<float>(sx);
      scaleY_ = static_cast<float>(sy);
      break;
  }
}

Size GLView::getVisibleSize() const { return design_; }

Vec2 GLView::frameToDesign(const Vec2& framePoint) const {
  // Flips y: with a 640 high frame at scale 2, y 100 becomes (640 - 100) / 2 = 270.
  return Vec2(framePoint.x / scaleX_, (frame_.height - framePoint.y) / scaleY_);
}

}  // namespace plat
