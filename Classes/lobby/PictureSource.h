// Where a lobby popup's downloaded pictures come from. Every port of a
// popup that shows one carries it.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>

namespace plat {
class Sprite;
}

namespace zorva {
class OResponse;
}

class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // Fetches `url` through the web cache; `callback` gets the answer on the
  // main thread (null when there is none).
  virtual void downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)> callback,
                             const std::string& tag, int ttlSeconds) = 0;
};
