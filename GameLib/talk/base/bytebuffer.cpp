/*
 * Keeps unread bytes between start_ and end_ of one heap block of size_ bytes, with start_ <= end_
 * <= size_. Reads advance start_ and writes append at end_, reallocating when the tail is too
 * short. The integer methods pass through ReadNumber and WriteNumber, which alone deal with byte
 * order. A read that asks for too much fails without moving the position.
 */
#include "GameLib/talk/base/bytebuffer.h"

#include <algorithm>
#include <cstring>

namespace talk_base {

namespace {
const size_t kDefaultCapacity = 4096;

// Looks at the first stored byte of the number 1, which is 1 only when the low byte comes first.
bool hostIsLittleEndian() {
  const uint16_t probe = 1;
  unsigned char first;
  std::memcpy(&first, &probe, 1);
  return first == 1;
}
}  // namespace

ByteBuffer::ByteBuffer() { Construct(nullptr, kDefaultCapacity, ORDER_NETWORK); }

ByteBuffer::ByteBuffer(ByteOrder byte_order) { Construct(nullptr, kDefaultCapacity, byte_order); }

ByteBuffer::ByteBuffer(const char* bytes, size_t len) { Construct(bytes, len, ORDER_NETWORK); }

ByteBuffer::ByteBuffer(const char* bytes, size_t len, ByteOrder byte_order) {
  Construct(bytes, len, byte_order);
}

ByteBuffer::ByteBuffer(const char* bytes) { Construct(bytes, std::strlen(bytes), ORDER_NETWORK); }

ByteBuffer::~ByteBuffer() = default;

// Without bytes, len is just the capacity and the buffer starts empty. With bytes it starts full,
// so the first non-empty write reallocates.
void ByteBuffer::Construct(const char* bytes, size_t len, ByteOrder byte_order) {
  start_ = 0;
  size_ = len;
  byte_order_ = byte_order;
  bytes_.reset(new char[size_]);
  if (bytes) {
    std::memcpy(bytes_.get(), bytes, len);
    end_ = len;
  } else {
    end_ = 0;
  }
}

// Bytes are taken in stream order; network order puts the first byte high.
bool ByteBuffer::ReadNumber(size_t width, uint64_t* val) {
  if (Length() < width) return false;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(Data());
  uint64_t v = 0;
  // Bytes 01 02 read as 258 in network order, but as 513 in host order on a little-endian machine.
  const bool big_endian = byte_order_ == ORDER_NETWORK || !hostIsLittleEndian();
  for (size_t i = 0; i < width; ++i) {
    if (big_endian) {
      v = (v << 8) | p[i];
    } else {
      v |= static_cast<uint64_t>(p[i]) << (8 * i);
    }
  }
  start_ += width;
  *val = v;
  return true;
}

// width may be at most 8, the size of out.
void ByteBuffer::WriteNumber(size_t width, uint64_t val) {
  char out[8];
  const bool big_endian = byte_order_ == ORDER_NETWORK || !hostIsLittleEndian();
  for (size_t i = 0; i < width; ++i) {
    // For width 3 and value 0x010203 in network order the shifts are 16, 8 and 0, giving 01 02 03.
    size_t shift = big_endian ? 8 * (width - 1 - i) : 8 * i;
    out[i] = static_cast<char>((val >> shift) & 0xFF);
  }
  WriteBytes(out, width);
}

bool ByteBuffer::ReadUInt8(uint8_t* val) { return ReadTyped(1, val); }
bool ByteBuffer::ReadUInt16(uint16_t* val) { return ReadTyped(2, val); }
bool ByteBuffer::ReadUInt24(uint32_t* val) { return ReadTyped(3, val); }
bool ByteBuffer::ReadUInt32(uint32_t* val) { return ReadTyped(4, val); }
bool ByteBuffer::ReadUInt64(uint64_t* val) { return ReadTyped(8, val); }

bool ByteBuffer::ReadString(std::string* val, size_t len) {
  if (!val || Length() < len) return false;
  val->append(Data(), len);
  start_ += len;
  return true;
}

bool ByteBuffer::ReadBytes(char* val, size_t len) {
  if (Length() < len) return false;
  if (len > 0) std::memcpy(val, Data(), len);
  start_ += len;
  return true;
}

void ByteBuffer::WriteUInt8(uint8_t val) { WriteNumber(1, val); }
void ByteBuffer::WriteUInt16(uint16_t val) { WriteNumber(2, val); }
void ByteBuffer::WriteUInt24(uint32_t val) { WriteNumber(3, val & 0xFFFFFF); }
void ByteBuffer::WriteUInt32(uint32_t val) { WriteNumber(4, val); }
void ByteBuffer::WriteUInt64(uint64_t val) { WriteNumber(8, val); }

void ByteBuffer::WriteString(const std::string& val) { WriteBytes(val.data(), val.size()); }

void ByteBuffer::WriteBytes(const char* val, size_t len) {
  // Both sides leave out the consumed bytes, so this asks whether end_ + len exceeds size_. val
  // must not point into this buffer, because Resize frees the old block.
  if (Length() + len > Capacity()) Resize(Length() + len);
  if (len > 0) std::memcpy(bytes_.get() + end_, val, len);
  end_ += len;
}

void ByteBuffer::Resize(size_t size) {
  // A full 4096-byte buffer asked for 4097 grows to 6144, which keeps many small writes from
  // reallocating each time.
  if (size > size_) size = std::max(size, size_ * 3 / 2);
  // A size below Length() cuts unread bytes off the end.
  size_t kept = std::min(Length(), size);
  std::unique_ptr<char[]> fresh(new char[size]);
  if (kept > 0) std::memcpy(fresh.get(), Data(), kept);
  bytes_ = std::move(fresh);
  start_ = 0;
  end_ = kept;
  size_ = size;
}

void ByteBuffer::Consume(size_t size) {
  // An oversized request is ignored as a whole, not cut down to what is there.
  if (size > Length()) return;
  start_ += size;
}

// Drops bytes like Consume, but also moves the rest to the front, which regains the space before
// start_. With start_ 2, end_ 10 and size 3, five bytes move from offset 5 to 0.
void ByteBuffer::Shift(size_t size) {
  if (size > Length()) return;
  end_ = Length() - size;
  std::memmove(bytes_.get(), bytes_.get() + start_ + size, end_);
  start_ = 0;
}

}  // namespace talk_base
