/*
 * Collects secret bytes in one growing heap buffer that is wiped before it is released, both on
 * growth and on destruction.
 */
#include "GameLib/xmpp/sasl/FormatCryptString.h"

#include <cstring>
#include <vector>

namespace talk_base {

namespace {

// A wipe the optimiser may not drop.
void Wipe(char* data, size_t len) {
  volatile char* p = data;
  while (len--) *p++ = 0;
}

}  // namespace

FormatCryptString::FormatCryptString() : storage_(new char[32]), capacity_(32), length_(0) {
  storage_[0] = 0;
}

FormatCryptString::~FormatCryptString() {
  Wipe(storage_, capacity_);
  delete[] storage_;
}

// needed counts the closing zero. With 20 bytes held, appending 12 asks for 33, so the capacity
// doubles from 32 to 64. The old block is wiped only after its content and terminator are copied,
// and pointers from GetData taken earlier are then stale.
void FormatCryptString::EnsureStorage(size_t needed) {
  if (needed <= capacity_) return;
  size_t capacity = capacity_;
  while (capacity < needed) capacity *= 2;
  char* storage = new char[capacity];
  std::memcpy(storage, storage_, length_ + 1);
  Wipe(storage_, capacity_);
  delete[] storage_;
  storage_ = storage;
  capacity_ = capacity;
}

void FormatCryptString::Append(const char* data, size_t len) {
  EnsureStorage(length_ + len + 1);
  if (len) std::memcpy(storage_ + length_, data, len);
  length_ += len;
  storage_[length_] = 0;
}

void FormatCryptString::Append(const CryptString& secret) {
  size_t len = secret.GetLength();
  EnsureStorage(length_ + len + 1);
  // CopyTo writes the bytes and the terminator straight into our storage.
  secret.CopyTo(storage_ + length_, true);
  length_ += len;
}

}  // namespace talk_base
