// A scripted stream for the stream tests: it reads from a text in chunks of
// a chosen size, accepts a chosen number of bytes before it blocks, and can
// be told to fail.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "GameLib/talk/base/stream.h"

namespace talk_base {
namespace testing_streams {

class ScriptedStream : public StreamInterface {
 public:
  explicit ScriptedStream(std::string input = "", bool* destroyed = nullptr)
      : input_(std::move(input)), destroyed_(destroyed) {}
  ~ScriptedStream() override {
    if (destroyed_) *destroyed_ = true;
  }

  // Reading
  std::string input_;
  size_t read_pos_ = 0;
  size_t read_chunk_ = static_cast<size_t>(-1);
  bool block_at_end_ = false;  // else the end of the input is the end of stream
  int read_error_ = 0;         // non-zero: reads fail with it

  // Writing
  std::string output_;
  size_t write_budget_ = static_cast<size_t>(-1);  // bytes before blocking
  int writes_before_error_ = -1;                   // -1: never fails
  int write_calls_ = 0;

  // Positions (off: the interface defaults)
  bool seekable_ = false;

  StreamState state_ = STREAM_OPEN;
  int close_calls_ = 0;

  StreamState GetState() const override { return state_; }

  StreamResult Read(void* buffer, size_t len, size_t* read, int* error) override {
    if (read_error_) {
      if (error) *error = read_error_;
      return STREAM_ERROR;
    }
    if (read_pos_ >= input_.size()) return block_at_end_ ? STREAM_BLOCK : STREAM_EOS;
    size_t n = std::min({len, read_chunk_, input_.size() - read_pos_});
    input_.copy(static_cast<char*>(buffer), n, read_pos_);
    read_pos_ += n;
    if (read) *read = n;
    return STREAM_SUCCESS;
  }

  StreamResult Write(const void* data, size_t len, size_t* written, int* error) override {
    ++write_calls_;
    if (writes_before_error_ == 0) {
      if (error) *error = 77;
      return STREAM_ERROR;
    }
    if (writes_before_error_ > 0) --writes_before_error_;
    if (write_budget_ == 0) return STREAM_BLOCK;
    size_t n = std::min(len, write_budget_);
    if (write_budget_ != static_cast<size_t>(-1)) write_budget_ -= n;
    output_.append(static_cast<const char*>(data), n);
    if (written) *written = n;
    return STREAM_SUCCESS;
  }

  void Close() override {
    ++close_calls_;
    state_ = STREAM_CLOSED;
  }

  bool SetPosition(size_t position) override {
    if (!seekable_ || position > input_.size()) return false;
    read_pos_ = position;
    return true;
  }
  bool GetPosition(size_t* position) const override {
    if (!seekable_) return false;
    *position = read_pos_;
    return true;
  }
  bool GetSize(size_t* size) const override {
    if (!seekable_) return false;
    *size = input_.size();
    return true;
  }
  bool GetAvailable(size_t* size) const override {
    if (!seekable_) return false;
    *size = input_.size() - read_pos_;
    return true;
  }

  using StreamInterface::SignalStreamEvent;

 private:
  bool* destroyed_;
};

// Records every event a stream emits.
struct EventRecorder : public sigslot::has_slots<> {
  struct Event {
    StreamInterface* stream;
    int events;
    int error;
  };
  void OnEvent(StreamInterface* stream, int events, int error) {
    seen.push_back({stream, events, error});
  }
  void Listen(StreamInterface* stream) {
    stream->SignalStreamEvent.connect(this, &EventRecorder::OnEvent);
  }
  std::vector<Event> seen;
};

// Delivers every message already queued for the calling thread.
void DeliverPendingMessages();

}  // namespace testing_streams
}  // namespace talk_base
