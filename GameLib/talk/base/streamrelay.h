// StreamRelay joins two streams and copies whatever becomes readable on one
// to the other until either side closes or fails. StreamCounter counts the
// bytes that pass through a stream.
#pragma once

#include <cstdint>
#include <memory>

#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/stream.h"

class StreamRelay : public sigslot::has_slots<> {
 public:
  // Owns both streams.
  StreamRelay(talk_base::StreamInterface* s1, talk_base::StreamInterface* s2,
              size_t buffer_size);
  ~StreamRelay() override;

  // Pumps both directions once; reports a failure through SignalRelayClosed.
  void Circulate();
  // Closes both streams and stops listening to them; they stay owned.
  void Close();

  // relay, error
  sigslot::signal2<StreamRelay*, int> SignalRelayClosed;

 private:
  struct Direction {
    talk_base::StreamInterface* stream = nullptr;
    std::unique_ptr<char[]> buffer;
    size_t data_len = 0;
  };

  void OnEvent(talk_base::StreamInterface* stream, int events, int error);
  // Direction 0 reads the first stream into the second; 1 the reverse.
  bool Flow(int direction, int* error);

  Direction dir_[2];
  size_t buffer_size_;
};

class StreamCounter : public talk_base::StreamAdapterInterface {
 public:
  explicit StreamCounter(talk_base::StreamInterface* stream);

  talk_base::StreamResult Read(void* buffer, size_t buffer_len, size_t* read,
                               int* error) override;
  talk_base::StreamResult Write(const void* data, size_t data_len,
                                size_t* written, int* error) override;

  // The running total, after every transfer whatever its result.
  sigslot::signal1<size_t> SignalByteCount;

 private:
  size_t count_;
};
