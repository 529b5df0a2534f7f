// Placeholder pictures for the manifest's entries.
#include "platform/engine/AssetManifest.h"
#include "platform/engine/Image.h"

namespace plat {

Image* paintPlaceholder(const PictureSpec& spec) {
  auto* image = new Image();
  image->initWithSize(spec.width, spec.height, spec.colour);
  return image;
}

}  // namespace plat
