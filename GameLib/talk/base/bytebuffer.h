// A growable byte array with separate read and write positions and typed
// access in network byte order (or the host's own order on request).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace talk_base {

class ByteBuffer {
 public:
  enum ByteOrder {
    ORDER_NETWORK = 0,  // most significant byte first
    ORDER_HOST = 1,     // the machine's own order
  };

  ByteBuffer();
  explicit ByteBuffer(ByteOrder byte_order);
  ByteBuffer(const char* bytes, size_t len);
  ByteBuffer(const char* bytes, size_t len, ByteOrder byte_order);
  // Takes strlen(bytes) bytes; `bytes` must not be null.
  explicit ByteBuffer(const char* bytes);
  ~ByteBuffer();

  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;

  const char* Data() const { return bytes_.get() + start_; }
  size_t Length() const { return end_ - start_; }
  size_t Capacity() const { return size_ - start_; }
  ByteOrder Order() const { return byte_order_; }

  bool ReadUInt8(uint8_t* val);
  bool ReadUInt16(uint16_t* val);
  bool ReadUInt24(uint32_t* val);
  bool ReadUInt32(uint32_t* val);
  bool ReadUInt64(uint64_t* val);
  // Appends `len` bytes to *val.
  bool ReadString(std::string* val, size_t len);
  bool ReadBytes(char* val, size_t len);

  void WriteUInt8(uint8_t val);
  void WriteUInt16(uint16_t val);
  void WriteUInt24(uint32_t val);
  void WriteUInt32(uint32_t val);
  void WriteUInt64(uint64_t val);
  void WriteString(const std::string& val);
  void WriteBytes(const char* val, size_t len);

  // Reallocates; a larger size grows by at least half the current size.
  void Resize(size_t size);
  void Consume(size_t size);
  void Shift(size_t size);

 private:
  void Construct(const char* bytes, size_t len, ByteOrder byte_order);
  bool ReadNumber(size_t width, uint64_t* val);
  template <typename T>
  bool ReadTyped(size_t width, T* val) {
    uint64_t v;
    if (!val || !ReadNumber(width, &v)) return false;
    *val = static_cast<T>(v);
    return true;
  }
  void WriteNumber(size_t width, uint64_t val);

  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  size_t start_ = 0;
  size_t end_ = 0;
  ByteOrder byte_order_ = ORDER_NETWORK;
};

}  // namespace talk_base
