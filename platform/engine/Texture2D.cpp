/*
 * Holds a picture as a retained image or as a manifest spec, and paints the spec into an image
 * when pixels are first asked for. Both factories return autoreleased objects, so a caller that
 * keeps one must retain it.
 */
#include "platform/engine/Texture2D.h"

namespace plat {

Texture2D* Texture2D::createWithImage(Image* image) {
  if (!image || image->isEmpty()) return nullptr;
  auto* t = new Texture2D();
  image->retain();
  t->image_ = image;
  t->width_ = image->getWidth();
  t->height_ = image->getHeight();
  t->autorelease();
  return t;
}

Texture2D* Texture2D::createWithSpec(const PictureSpec& spec) {
  auto* t = new Texture2D();
  t->spec_ = std::make_unique<PictureSpec>(spec);
  t->width_ = spec.width;
  t->height_ = spec.height;
  t->autorelease();
  return t;
}

Texture2D::~Texture2D() {
  if (image_) image_->release();
}

const Image& Texture2D::getImage() const {
  if (!image_) image_ = paintPlaceholder(*spec_);  // owned: paintPlaceholder hands over one reference
  return *image_;
}

Insets Texture2D::defaultInsets() const {
  if (spec_) return spec_->insets;
  // Without a spec the picture is cut in thirds: 90 by 60 gives insets of 30 and 20.
  float w = width_ / 3.0f, h = height_ / 3.0f;
  return Insets{w, h, w, h};
}

}  // namespace plat
