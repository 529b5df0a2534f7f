#include "GameLib/talk/base/streamrelay.h"

#include <cstring>

using talk_base::STREAM_BLOCK;
using talk_base::STREAM_EOS;
using talk_base::STREAM_ERROR;
using talk_base::STREAM_EVENT_CLOSE;
using talk_base::STREAM_OPEN;
using talk_base::STREAM_SUCCESS;
using talk_base::StreamInterface;
using talk_base::StreamResult;

// StreamRelay

StreamRelay::StreamRelay(StreamInterface* s1, StreamInterface* s2,
                         size_t buffer_size)
    : buffer_size_(buffer_size) {
  dir_[0].stream = s1;
  dir_[1].stream = s2;
  for (Direction& d : dir_) {
    d.stream->SignalStreamEvent.connect(this, &StreamRelay::OnEvent);
    d.buffer.reset(new char[buffer_size]);
  }
}

StreamRelay::~StreamRelay() {
  for (Direction& d : dir_) {
    d.stream->SignalStreamEvent.disconnect(this);
    delete d.stream;
  }
}

void StreamRelay::Circulate() {
  int error = 0;
  if (!Flow(0, &error) || !Flow(1, &error)) {
    Close();
    SignalRelayClosed(this, error);
  }
}

void StreamRelay::Close() {
  for (Direction& d : dir_) {
    d.stream->SignalStreamEvent.disconnect(this);
    d.stream->Close();
  }
}

void StreamRelay::OnEvent(StreamInterface* stream, int events, int error) {
  const int first = stream == dir_[0].stream ? 0 : 1;
  // What is readable is still moved before a close takes effect. A failed
  // transfer reports its own code; a close reports the event's reason, which
  // a merely attempted (blocked) transfer must not wipe out.
  int transfer_error = 0;
  const bool ok =
      Flow(first, &transfer_error) && Flow(1 - first, &transfer_error);
  if (!ok || (events & STREAM_EVENT_CLOSE)) {
    Close();
    SignalRelayClosed(this, ok ? error : transfer_error);
  }
}

bool StreamRelay::Flow(int direction, int* error) {
  Direction& d = dir_[direction];
  StreamInterface* source = d.stream;
  StreamInterface* sink = dir_[1 - direction].stream;
  char* const buffer = d.buffer.get();
  bool progress;
  do {
    progress = false;
    while (source->GetState() == STREAM_OPEN && d.data_len < buffer_size_) {
      size_t count = 0;
      *error = 0;
      StreamResult result = source->Read(buffer + d.data_len,
                                         buffer_size_ - d.data_len, &count,
                                         error);
      if (result == STREAM_ERROR) return false;
      if (result != STREAM_SUCCESS || count == 0) break;
      d.data_len += count;
      progress = true;
    }
    size_t offset = 0;
    while (sink->GetState() == STREAM_OPEN && offset < d.data_len) {
      size_t count = 0;
      *error = 0;
      StreamResult result = sink->Write(buffer + offset, d.data_len - offset,
                                        &count, error);
      if (result == STREAM_ERROR) return false;
      if (result != STREAM_SUCCESS || count == 0) break;
      offset += count;
      progress = true;
    }
    d.data_len -= offset;
    if (offset > 0 && d.data_len > 0) {
      memmove(buffer, buffer + offset, d.data_len);
    }
  } while (progress);
  return true;
}

// StreamCounter

StreamCounter::StreamCounter(StreamInterface* stream)
    : StreamAdapterInterface(stream, true), count_(0) {}

StreamResult StreamCounter::Read(void* buffer, size_t buffer_len,
                                 size_t* read, int* error) {
  size_t tmp;
  if (!read) read = &tmp;
  StreamResult result =
      StreamAdapterInterface::Read(buffer, buffer_len, read, error);
  if (result == STREAM_SUCCESS) count_ += *read;
  SignalByteCount(count_);
  return result;
}

StreamResult StreamCounter::Write(const void* data, size_t data_len,
                                  size_t* written, int* error) {
  size_t tmp;
  if (!written) written = &tmp;
  StreamResult result =
      StreamAdapterInterface::Write(data, data_len, written, error);
  if (result == STREAM_SUCCESS) count_ += *written;
  SignalByteCount(count_);
  return result;
}
