#ifndef GAMELIB_XMPP_SASL_FORMATCRYPTSTRING_H
#define GAMELIB_XMPP_SASL_FORMATCRYPTSTRING_H

#include <cstddef>

#include "GameLib/talk/base/cryptstring.h"

namespace talk_base {

// A byte buffer for assembling credentials: every storage it lets go of is
// overwritten with zeros first, so no copy of the secret outlives it. The
// content is always followed by one uncounted zero byte.
class FormatCryptString {
 public:
  FormatCryptString();
  ~FormatCryptString();
  FormatCryptString(const FormatCryptString&) = delete;
  FormatCryptString& operator=(const FormatCryptString&) = delete;

  void Append(const char* data, size_t len);
  void Append(char byte) { Append(&byte, 1); }
  void Append(const CryptString& secret);

  const char* GetData() const { return storage_; }
  size_t GetLength() const { return length_; }
  size_t Capacity() const { return capacity_; }

 private:
  void EnsureStorage(size_t needed);

  char* storage_;
  size_t capacity_;
  size_t length_;
};

}  // namespace talk_base

#endif
