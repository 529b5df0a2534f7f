// MD5 as RFC 1321 defines it; the hexadecimal digest names cache files and
// signs requests across the system.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace zorva {

class MD5 {
 public:
  MD5();
  explicit MD5(const std::string& text);

  void init();
  void update(const unsigned char* input, unsigned length);
  void update(const char* input, unsigned length);
  MD5& finalize();
  // 32 lower-case hexadecimal digits, or empty before finalize.
  std::string hexdigest() const;

 private:
  static constexpr unsigned kBlockSize = 64;
  void transform(const uint8_t block[kBlockSize]);
  static void decode(uint32_t output[], const uint8_t input[], unsigned length);
  static void encode(uint8_t output[], const uint32_t input[], unsigned length);

  bool finalized;
  uint8_t buffer[kBlockSize];
  uint32_t count[2];
  uint32_t state[4];
  uint8_t digest[16];
};

std::ostream& operator<<(std::ostream& out, MD5 md5);

std::string md5(std::string text);

}  // namespace zorva
