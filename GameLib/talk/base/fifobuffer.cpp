#include "GameLib/talk/base/fifobuffer.h"

#include <algorithm>
#include <cstring>

#include "GameLib/talk/base/thread.h"

namespace talk_base {

FifoBuffer::FifoBuffer(size_t capacity)
    : state_(STREAM_OPEN),
      buffer_(new char[capacity]),
      buffer_length_(capacity),
      data_length_(0),
      read_position_(0),
      owner_(ThreadManager::CurrentThread()) {}

FifoBuffer::~FifoBuffer() = default;

size_t FifoBuffer::Wrap(size_t offset) const {
  return buffer_length_ ? offset % buffer_length_ : 0;
}

void FifoBuffer::Announce(int events) { PostEvent(owner_, events, 0); }

bool FifoBuffer::GetBuffered(size_t* data_len) const {
  CritScope cs(&crit_);
  *data_len = data_length_;
  return true;
}

bool FifoBuffer::SetCapacity(size_t capacity) {
  CritScope cs(&crit_);
  if (data_length_ > capacity) return false;
  if (capacity != buffer_length_) {
    std::unique_ptr<char[]> buffer(new char[capacity]);
    const size_t tail = std::min(data_length_, buffer_length_ - read_position_);
    if (tail > 0) memcpy(buffer.get(), &buffer_[read_position_], tail);
    if (data_length_ > tail) {
      memcpy(buffer.get() + tail, buffer_.get(), data_length_ - tail);
    }
    buffer_ = std::move(buffer);
    read_position_ = 0;
    buffer_length_ = capacity;
  }
  return true;
}

StreamState FifoBuffer::GetState() const {
  CritScope cs(&crit_);
  return state_;
}

StreamResult FifoBuffer::Read(void* buffer, size_t bytes, size_t* bytes_read,
                              int* error) {
  CritScope cs(&crit_);
  const size_t available = data_length_;
  if (available == 0) {
    return state_ != STREAM_CLOSED ? STREAM_BLOCK : STREAM_EOS;
  }
  const bool was_writable = data_length_ < buffer_length_;
  const size_t copy = std::min(bytes, available);
  const size_t tail = std::min(copy, buffer_length_ - read_position_);
  char* const p = static_cast<char*>(buffer);
  memcpy(p, &buffer_[read_position_], tail);
  memcpy(p + tail, &buffer_[0], copy - tail);
  read_position_ = Wrap(read_position_ + copy);
  data_length_ -= copy;
  if (bytes_read) *bytes_read = copy;
  // A full buffer that made room tells the writer once.
  if (!was_writable && copy > 0) {
    Announce(STREAM_EVENT_WRITE);
  }
  return STREAM_SUCCESS;
}

StreamResult FifoBuffer::Write(const void* buffer, size_t bytes,
                               size_t* bytes_written, int* error) {
  CritScope cs(&crit_);
  if (state_ == STREAM_CLOSED) return STREAM_EOS;
  if (data_length_ >= buffer_length_) return STREAM_BLOCK;
  const bool was_readable = data_length_ > 0;
  const size_t available = buffer_length_ - data_length_;
  const size_t write_position =
      Wrap(read_position_ + data_length_);
  const size_t copy = std::min(bytes, available);
  const size_t tail = std::min(copy, buffer_length_ - write_position);
  const char* const p = static_cast<const char*>(buffer);
  memcpy(&buffer_[write_position], p, tail);
  memcpy(&buffer_[0], p + tail, copy - tail);
  data_length_ += copy;
  if (bytes_written) *bytes_written = copy;
  // An empty buffer that received data tells the reader once.
  if (!was_readable && copy > 0) {
    Announce(STREAM_EVENT_READ);
  }
  return STREAM_SUCCESS;
}

void FifoBuffer::Close() {
  CritScope cs(&crit_);
  state_ = STREAM_CLOSED;
}

const void* FifoBuffer::GetReadData(size_t* size) {
  CritScope cs(&crit_);
  *size = (read_position_ + data_length_ <= buffer_length_)
              ? data_length_
              : buffer_length_ - read_position_;
  return &buffer_[read_position_];
}

void FifoBuffer::ConsumeReadData(size_t size) {
  CritScope cs(&crit_);
  const bool was_writable = data_length_ < buffer_length_;
  size = std::min(size, data_length_);
  read_position_ = Wrap(read_position_ + size);
  data_length_ -= size;
  if (!was_writable && size > 0) {
    Announce(STREAM_EVENT_WRITE);
  }
}

void* FifoBuffer::GetWriteBuffer(size_t* size) {
  CritScope cs(&crit_);
  if (state_ == STREAM_CLOSED) return nullptr;
  // An empty buffer offers its largest block from the start.
  if (data_length_ == 0) read_position_ = 0;
  const size_t write_position =
      Wrap(read_position_ + data_length_);
  if (write_position < read_position_) {
    *size = read_position_ - write_position;
  } else if (data_length_ == buffer_length_) {
    *size = 0;
  } else {
    *size = buffer_length_ - write_position;
  }
  return &buffer_[write_position];
}

void FifoBuffer::ConsumeWriteBuffer(size_t size) {
  CritScope cs(&crit_);
  const bool was_readable = data_length_ > 0;
  size = std::min(size, buffer_length_ - data_length_);
  data_length_ += size;
  if (!was_readable && size > 0) {
    Announce(STREAM_EVENT_READ);
  }
}

}  // namespace talk_base
