// A picture ready for drawing: either decoded pixels (a downloaded avatar,
// a real file) or a placeholder from the asset manifest, painted when first
// drawn. One point of content is one pixel.
#pragma once

#include <memory>

#include "platform/engine/AssetManifest.h"
#include "platform/engine/Image.h"
#include "platform/engine/Ref.h"

namespace plat {

class Texture2D : public Ref {
 public:
  static Texture2D* createWithImage(Image* image);
  static Texture2D* createWithSpec(const PictureSpec& spec);
  ~Texture2D() override;

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
  // The pixels (a placeholder is painted on the first call).
  const Image& getImage() const;
  // The manifest entry, or null for decoded pixels.
  const PictureSpec* getSpec() const { return spec_.get(); }
  // The nine-slice edges a scale-9 sprite uses when none are given.
  Insets defaultInsets() const;

 private:
  Texture2D() = default;
  int width_ = 0;
  int height_ = 0;
  mutable Image* image_ = nullptr;  // retained
  std::unique_ptr<PictureSpec> spec_;
};

}  // namespace plat
