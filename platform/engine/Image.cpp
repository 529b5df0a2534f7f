/*
 * Decodes PNG and JPEG bytes into one RGBA vector, fills or edits it, and encodes it as PNG. The
 * init methods check the sides against the limits before storing pixels, then end either with the
 * new picture and an empty error or in fail, which empties the picture and keeps the reason.
 * Whatever alters the pixels goes through changed, which drops the premultiplied copy that
 * premultipliedData makes on demand.
 */
#include "platform/engine/Image.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/FileUtils.h"
#include "platform/SystemLog.h"

namespace plat {

namespace {

// The 64-bit sides keep the product from overflowing. 8192 x 2048 passes with exactly 16777216
// pixels, while 8192 x 2049 is refused although both sides are within kMaxSide.
bool sizeAllowed(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= Image::kMaxSide && h <= Image::kMaxSide &&
         w * h <= Image::kMaxPixels;
}

struct JpegError {
  // Must stay the first member: libjpeg holds a pointer to mgr alone, and jpegErrorExit casts that
  // pointer back to the whole struct.
  jpeg_error_mgr mgr;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect this handler to return, and its default one ends the process. This one
// keeps the message and jumps back to the setjmp in decodeJpeg.
void jpegErrorExit(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  longjmp(err->jump, 1);
}

void jpegQuiet(j_common_ptr, int) {}

}  // namespace

Image* Image::create(int width, int height, const Color4B& fill) {
  auto* image = new Image();
  if (!image->initWithSize(width, height, fill)) {
    // Not yet handed to autorelease, so the failed image is deleted directly.
    delete image;
    return nullptr;
  }
  image->autorelease();
  return image;
}

bool Image::initWithSize(int width, int height, const Color4B& fill) {
  if (!sizeAllowed(width, height)) return fail("image size out of range");
  changed();
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
  error_.clear();
  return true;
}

bool Image::initWithPixels(int width, int height, std::vector<uint8_t> pixels) {
  if (!sizeAllowed(width, height)) return fail("image size out of range");
  // The other methods compute offsets from width and height alone, so a buffer of another length
  // would let them read or write outside it.
  if (pixels.size() != static_cast<size_t>(width) * height * 4) return fail("pixel data of the wrong size");
  changed();
  width_ = width;
  height_ = height;
  pixels_ = std::move(pixels);
  error_.clear();
  return true;
}

// Returns false so that callers can pass the result straight on. Zero sides make isEmpty true,
// which encodePng relies on.
bool Image::fail(const std::string& why) {
  changed();
  width_ = height_ = 0;
  pixels_.clear();
  error_ = why;
  return false;
}

bool Image::initWithImageData(const unsigned char* data, size_t length) {
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // Eight bytes cover the longest signature compared below, so neither comparison reads past the
  // end.
  if (!data || length < 8) return fail("no image data");
  if (std::memcmp(data, kPng, 8) == 0) return decodePng(data, length);
  if (data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff) return decodeJpeg(data, length);
  return fail("not a PNG or JPEG picture");
}

bool Image::initWithImageFile(const std::string& path) {
  std::string bytes;
  if (!FileUtils::getInstance()->readFile(path, &bytes)) return fail("cannot read " + path);
  return initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

bool Image::decodePng(const unsigned char* data, size_t length) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  // This first step reads only the header, so the size can be checked before a pixel buffer is
  // allocated.
  if (!png_image_begin_read_from_memory(&png, data, length)) {
    std::string why = png.message;
    png_image_free(&png);
    return fail("bad PNG: " + why);
  }
  if (!sizeAllowed(png.width, png.height)) {
    png_image_free(&png);
    return fail("PNG too large");
  }
  // Makes libpng convert grey, palette and other layouts to four bytes per pixel. It has to be set
  // before PNG_IMAGE_SIZE, which works from the format.
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
    std::string why = png.message;
    png_image_free(&png);
    return fail("bad PNG: " + why);
  }
  width_ = static_cast<int>(png.width);
  height_ = static_cast<int>(png.height);
  changed();
  // The pixels were decoded into a local vector, so a failed read never leaves half a picture in
  // pixels_.
  pixels_.swap(pixels);
  png_image_free(&png);
  error_.clear();
  return true;
}

bool Image::decodeJpeg(const unsigned char* data, size_t length) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = jpegErrorExit;
  err.mgr.emit_message = jpegQuiet;
  // Volatile: read after a longjmp.
  std::vector<uint8_t>* volatile rows = new std::vector<uint8_t>();
  // setjmp answers 0 at first. An error inside libjpeg comes back here with 1, and this branch
  // releases the decoder and the row buffer.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    delete rows;
    return fail(std::string("bad JPEG: ") + err.message);
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    delete rows;
    return fail("bad JPEG header");
  }
  if (!sizeAllowed(info.image_width, info.image_height)) {
    jpeg_destroy_decompress(&info);
    delete rows;
    return fail("JPEG too large");
  }
  // Straight into the result: nothing with a destructor may live between
  // setjmp and a longjmp out of libjpeg.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  // The output sides are settled by jpeg_start_decompress, so they are read only after it.
  const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
  rows->resize(static_cast<size_t>(w) * h * 4);
  // jpeg_read_scanlines advances output_scanline, which therefore also picks the next row's place
  // in the buffer.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rows->data() + static_cast<size_t>(info.output_scanline) * w * 4;
    if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
  }
  // A truncated file makes libjpeg pad with grey and warn; count that as bad.
  const bool truncated = info.output_scanline < info.output_height || err.mgr.num_warnings > 0;
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  if (truncated) {
    delete rows;
    return fail("truncated JPEG");
  }
  width_ = w;
  height_ = h;
  changed();
  pixels_.swap(*rows);
  delete rows;
  error_.clear();
  return true;
}

namespace {

// libpng hands over the file piece by piece; the io pointer is the string that encodePng gave to
// png_set_write_fn.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but with a null function libpng would fall back to flushing the io
// pointer as a stdio file.
void flushNothing(png_structp) {}

}  // namespace

bool Image::encodePng(std::string* out) const {
  if (isEmpty()) return false;
  out->clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Errors in the libpng calls below jump back to this point. False is returned then, and out may
  // already hold part of a file.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, appendToString, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Written in one pass, rows unfiltered, deflated at zlib's fastest level:
  // on our pictures (flat areas, repeated art) the fewest instructions of
  // the fixed filters, levels and strategies tried, files about a tenth
  // larger than the best of them.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  // A larger buffer means fewer, bigger data chunks and fewer calls to appendToString.
  png_set_compression_buffer_size(png, 1 << 16);
  png_write_info(png, info);
  const size_t stride = static_cast<size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    png_write_row(png, pixels_.data() + static_cast<size_t>(y) * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool Image::saveToFile(const std::string& path) const {
  std::string bytes;
  // Encoding comes first, so a failure here leaves an existing file at the path untouched.
  if (!encodePng(&bytes)) return false;
  return FileUtils::getInstance()->writeFileAtomically(path, bytes, 0644);
}

Color4B Image::pixelAt(int x, int y) const {
  // Points outside read as transparent black, which covers every point of an empty image.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, const Color4B& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  changed();
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

uint8_t* Image::getData() {
  changed();
  return pixels_.data();
}

void Image::changed() {
  // The lock guards the copy and its flag, not pixels_. A pointer from premultipliedData stops
  // being valid here, so the pixels must not change while another thread still reads it.
  std::lock_guard<std::mutex> hold(premultipliedLock_);
  premultipliedMade_ = false;
  premultiplied_.clear();
}

const uint8_t* Image::premultipliedData() const {
  std::lock_guard<std::mutex> hold(premultipliedLock_);
  if (!premultipliedMade_) {
    premultiplied_.resize(pixels_.size());
    for (size_t i = 0; i < pixels_.size(); i += 4) {
      const unsigned a = pixels_[i + 3];
      // Adding 127 rounds to the nearest value: channel 3 at alpha 128 gives (384 + 127) / 255 =
      // 2, where plain division would give 1.
      for (size_t k = 0; k < 3; ++k) premultiplied_[i + k] = static_cast<uint8_t>((pixels_[i + k] * a + 127) / 255);
      premultiplied_[i + 3] = static_cast<uint8_t>(a);
    }
    premultipliedMade_ = true;
  }
  return premultiplied_.data();
}

}  // namespace plat
