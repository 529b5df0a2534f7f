// A locked ring buffer that can be shared between threads. Its read and
// write events are always posted to the thread that created it, so they are
// emitted there even when the other side runs elsewhere.
#pragma once

#include <memory>

#include "GameLib/talk/base/criticalsection.h"
#include "GameLib/talk/base/stream.h"

namespace talk_base {

class Thread;

class FifoBuffer : public StreamInterface {
 public:
  explicit FifoBuffer(size_t capacity);
  ~FifoBuffer() override;

  bool GetBuffered(size_t* data_len) const;
  // Fails when the data would not fit; keeps the byte order.
  bool SetCapacity(size_t capacity);

  StreamState GetState() const override;
  StreamResult Read(void* buffer, size_t bytes, size_t* bytes_read,
                    int* error) override;
  StreamResult Write(const void* buffer, size_t bytes, size_t* bytes_written,
                     int* error) override;
  // Readers drain what is left and then see the end; writers see it at once.
  void Close() override;
  const void* GetReadData(size_t* data_len) override;
  void ConsumeReadData(size_t used) override;
  void* GetWriteBuffer(size_t* buf_len) override;
  void ConsumeWriteBuffer(size_t used) override;

 private:
  size_t Wrap(size_t offset) const;
  void Announce(int events);

  StreamState state_;
  std::unique_ptr<char[]> buffer_;
  size_t buffer_length_;
  size_t data_length_;
  size_t read_position_;
  Thread* owner_;
  mutable CriticalSection crit_;
};

}  // namespace talk_base
