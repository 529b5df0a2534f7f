// A picture in memory: 8-bit RGBA rows from the top. Decodes PNG and JPEG
// bytes (bad, truncated or oversized data fail cleanly and leave the image
// empty) and writes PNG files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/Types.h"

namespace plat {

class Image : public Ref {
 public:
  // Pictures larger than this on a side, or with more pixels in all, are
  // refused before any memory is taken for them.
  static constexpr int kMaxSide = 8192;
  static constexpr int64_t kMaxPixels = 4096LL * 4096LL;

  Image() = default;
  static Image* create(int width, int height, const Color4B& fill = Color4B(0, 0, 0, 0));

  // PNG or JPEG, told apart by their first bytes.
  bool initWithImageData(const unsigned char* data, size_t length);
  bool initWithImageFile(const std::string& path);
  bool initWithSize(int width, int height, const Color4B& fill);
  // Takes `pixels` (width x height RGBA rows from the top) as they are.
  bool initWithPixels(int width, int height, std::vector<uint8_t> pixels);

  // Writes a PNG (through a temporary file and a rename).
  bool saveToFile(const std::string& path) const;
  // The PNG bytes.
  bool encodePng(std::string* out) const;

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  bool isEmpty() const { return width_ == 0 || height_ == 0; }
  const uint8_t* getData() const { return pixels_.data(); }
  // Drops the premultiplied copy: write through the pointer before that
  // copy is next read.
  uint8_t* getData();
  size_t getDataLen() const { return pixels_.size(); }
  Color4B pixelAt(int x, int y) const;
  void setPixel(int x, int y, const Color4B& c);
  // The pixels with each colour channel multiplied by its alpha (rounded),
  // made on first use and kept until the pixels change.
  const uint8_t* premultipliedData() const;
  // Why the last decode failed ("" after success).
  const std::string& lastError() const { return error_; }

 private:
  bool decodePng(const unsigned char* data, size_t length);
  bool decodeJpeg(const unsigned char* data, size_t length);
  bool fail(const std::string& why);
  void changed();

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  std::string error_;
  // Drawn from any thread: made once under the lock.
  mutable std::mutex premultipliedLock_;
  mutable std::vector<uint8_t> premultiplied_;
  mutable bool premultipliedMade_ = false;
};

}  // namespace plat
