// The GL view as the game configures it: the frame (the device screen in
// pixels), the design resolution and its policy, and from those the scale
// and the visible size. Nothing is displayed; the rasteriser draws scenes at
// one pixel per design point.
#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Types.h"

namespace plat {

// FIXED_WIDTH keeps the design width and lets the visible height follow the
// screen's shape; FIXED_HEIGHT the other way round.
enum class ResolutionPolicy { UNKNOWN, FIXED_WIDTH, FIXED_HEIGHT };

struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class GLView : public Ref {
 public:
  static constexpr float kDefaultFrameWidth = 960.0f;
  static constexpr float kDefaultFrameHeight = 640.0f;

  // A view whose frame is 960 x 640 unless given.
  static GLView* create(const std::string& viewName);
  static GLView* createWithRect(const std::string& viewName, const Rect& frame);

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();

  const std::string& getViewName() const { return name_; }
  void setFrameSize(float width, float height);
  Size getFrameSize() const { return frame_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  // After a fixed policy, the design size is the visible size.
  Size getDesignResolutionSize() const { return design_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
  // A point on the screen (pixels, origin at the top left) in design points.
  Vec2 frameToDesign(const Vec2& framePoint) const;

 private:
  GLView() = default;
  void applyPolicy();
  std::string name_;
  Size frame_{kDefaultFrameWidth, kDefaultFrameHeight};
  Size requested_;
  Size design_{kDefaultFrameWidth, kDefaultFrameHeight};
  ResolutionPolicy policy_ = ResolutionPolicy::UNKNOWN;
  float scaleX_ = 1.0f, scaleY_ = 1.0f;
};

}  // namespace plat
