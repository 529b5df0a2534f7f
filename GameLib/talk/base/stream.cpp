#include "GameLib/talk/base/stream.h"

#include <algorithm>
#include <cstring>

#include "GameLib/talk/base/thread.h"

namespace talk_base {

// StreamInterface

StreamInterface::StreamInterface() = default;
StreamInterface::~StreamInterface() = default;

const void* StreamInterface::GetReadData(size_t* data_len) { return nullptr; }
void* StreamInterface::GetWriteBuffer(size_t* buf_len) { return nullptr; }
bool StreamInterface::SetPosition(size_t position) { return false; }
bool StreamInterface::GetPosition(size_t* position) const { return false; }
bool StreamInterface::GetSize(size_t* size) const { return false; }
bool StreamInterface::GetAvailable(size_t* size) const { return false; }
bool StreamInterface::GetWriteRemaining(size_t* size) const { return false; }
bool StreamInterface::ReserveSize(size_t size) { return true; }

StreamResult StreamInterface::WriteAll(const void* data, size_t data_len,
                                       size_t* written, int* error) {
  StreamResult result = STREAM_SUCCESS;
  size_t total = 0;
  while (total < data_len) {
    size_t current = 0;
    result = Write(static_cast<const char*>(data) + total, data_len - total,
                   &current, error);
    if (result != STREAM_SUCCESS) break;
    total += current;
  }
  if (written) *written = total;
  return result;
}

StreamResult StreamInterface::ReadAll(void* buffer, size_t buffer_len,
                                      size_t* read, int* error) {
  StreamResult result = STREAM_SUCCESS;
  size_t total = 0;
  while (total < buffer_len) {
    size_t current = 0;
    result = Read(static_cast<char*>(buffer) + total, buffer_len - total,
                  &current, error);
    if (result != STREAM_SUCCESS) break;
    total += current;
  }
  if (read) *read = total;
  return result;
}

StreamResult StreamInterface::ReadLine(std::string* line) {
  line->clear();
  StreamResult result = STREAM_SUCCESS;
  while (true) {
    char ch;
    result = Read(&ch, 1, nullptr, nullptr);
    if (result != STREAM_SUCCESS) break;
    if (ch == '\n') break;
    line->push_back(ch);
  }
  if (!line->empty()) result = STREAM_SUCCESS;
  return result;
}

void StreamInterface::PostEvent(Thread* thread, int events, int error) {
  // A thread without a thread object has no loop to emit the event on.
  if (!thread) return;
  thread->Post(this, MSG_POST_EVENT, new PostEventData(events, error), false);
}

void StreamInterface::PostEvent(int events, int error) {
  PostEvent(ThreadManager::CurrentThread(), events, error);
}

void StreamInterface::OnMessage(Message* msg) {
  if (msg->message_id != MSG_POST_EVENT) return;
  PostEventData* pe = static_cast<PostEventData*>(msg->data);
  SignalStreamEvent(this, pe->events, pe->error);
  delete pe;
  msg->data = nullptr;
}

// StreamAdapterInterface

StreamAdapterInterface::StreamAdapterInterface(StreamInterface* stream,
                                               bool owned)
    : stream_(stream), owned_(owned) {
  if (stream_) {
    stream_->SignalStreamEvent.connect(this, &StreamAdapterInterface::OnEvent);
  }
}

StreamAdapterInterface::~StreamAdapterInterface() {
  if (owned_) delete stream_;
}

StreamState StreamAdapterInterface::GetState() const {
  return stream_->GetState();
}

StreamResult StreamAdapterInterface::Read(void* buffer, size_t buffer_len,
                                          size_t* read, int* error) {
  return stream_->Read(buffer, buffer_len, read, error);
}

StreamResult StreamAdapterInterface::Write(const void* data, size_t data_len,
                                           size_t* written, int* error) {
  return stream_->Write(data, data_len, written, error);
}

void StreamAdapterInterface::Close() { stream_->Close(); }

bool StreamAdapterInterface::SetPosition(size_t position) {
  return stream_->SetPosition(position);
}

bool StreamAdapterInterface::GetPosition(size_t* position) const {
  return stream_->GetPosition(position);
}

bool StreamAdapterInterface::GetSize(size_t* size) const {
  return stream_->GetSize(size);
}

bool StreamAdapterInterface::GetAvailable(size_t* size) const {
  return stream_->GetAvailable(size);
}

bool StreamAdapterInterface::GetWriteRemaining(size_t* size) const {
  return stream_->GetWriteRemaining(size);
}

bool StreamAdapterInterface::ReserveSize(size_t size) {
  return stream_->ReserveSize(size);
}

void StreamAdapterInterface::Attach(StreamInterface* stream, bool owned) {
  if (stream_) stream_->SignalStreamEvent.disconnect(this);
  if (owned_) delete stream_;
  stream_ = stream;
  owned_ = owned;
  if (stream_) {
    stream_->SignalStreamEvent.connect(this, &StreamAdapterInterface::OnEvent);
  }
}

StreamInterface* StreamAdapterInterface::Detach() {
  if (stream_) stream_->SignalStreamEvent.disconnect(this);
  StreamInterface* stream = stream_;
  stream_ = nullptr;
  return stream;
}

void StreamAdapterInterface::OnEvent(StreamInterface* stream, int events,
                                     int error) {
  SignalStreamEvent(this, events, error);
}

// StreamTap

StreamTap::StreamTap(StreamInterface* stream, StreamInterface* tap)
    : StreamAdapterInterface(stream, true),
      tap_(tap),
      tap_result_(STREAM_SUCCESS),
      tap_error_(0) {}

StreamTap::~StreamTap() { delete tap_; }

void StreamTap::AttachTap(StreamInterface* tap) {
  if (tap == tap_) return;
  delete tap_;
  tap_ = tap;
}

StreamInterface* StreamTap::DetachTap() {
  StreamInterface* tap = tap_;
  tap_ = nullptr;
  return tap;
}

StreamResult StreamTap::GetTapResult(int* error) {
  if (error) *error = tap_error_;
  return tap_result_;
}

void StreamTap::CopyToTap(const void* data, size_t len) {
  if (!tap_ || tap_result_ != STREAM_SUCCESS) return;
  tap_result_ = tap_->WriteAll(data, len, nullptr, &tap_error_);
}

StreamResult StreamTap::Read(void* buffer, size_t buffer_len, size_t* read,
                             int* error) {
  size_t backup_read;
  if (!read) read = &backup_read;
  StreamResult res =
      StreamAdapterInterface::Read(buffer, buffer_len, read, error);
  if (res == STREAM_SUCCESS) CopyToTap(buffer, *read);
  return res;
}

StreamResult StreamTap::Write(const void* data, size_t data_len,
                              size_t* written, int* error) {
  size_t backup_written;
  if (!written) written = &backup_written;
  StreamResult res =
      StreamAdapterInterface::Write(data, data_len, written, error);
  if (res == STREAM_SUCCESS) CopyToTap(data, *written);
  return res;
}

// StreamSegment

StreamSegment::StreamSegment(StreamInterface* stream)
    : StreamAdapterInterface(stream, true),
      start_(SIZE_UNKNOWN),
      pos_(0),
      length_(SIZE_UNKNOWN) {
  if (!stream->GetPosition(&start_)) start_ = SIZE_UNKNOWN;
}

StreamSegment::StreamSegment(StreamInterface* stream, size_t length)
    : StreamSegment(stream) {
  length_ = length;
}

StreamResult StreamSegment::Read(void* buffer, size_t buffer_len,
                                 size_t* read, int* error) {
  if (length_ != SIZE_UNKNOWN) {
    if (pos_ >= length_) return STREAM_EOS;
    buffer_len = std::min(buffer_len, length_ - pos_);
  }
  size_t backup_read;
  if (!read) read = &backup_read;
  StreamResult result =
      StreamAdapterInterface::Read(buffer, buffer_len, read, error);
  if (result == STREAM_SUCCESS) pos_ += *read;
  return result;
}

bool StreamSegment::SetPosition(size_t position) {
  if (start_ == SIZE_UNKNOWN) return false;
  if (length_ != SIZE_UNKNOWN && position > length_) return false;
  if (!StreamAdapterInterface::SetPosition(start_ + position)) return false;
  pos_ = position;
  return true;
}

bool StreamSegment::GetPosition(size_t* position) const {
  if (start_ == SIZE_UNKNOWN) return false;
  size_t wrapped;
  if (!StreamAdapterInterface::GetPosition(&wrapped)) return false;
  if (position) *position = wrapped - start_;
  return true;
}

bool StreamSegment::GetSize(size_t* size) const {
  size_t wrapped;
  if (!StreamAdapterInterface::GetSize(&wrapped)) return false;
  if (start_ != SIZE_UNKNOWN) wrapped -= std::min(wrapped, start_);
  if (length_ != SIZE_UNKNOWN) wrapped = std::min(wrapped, length_);
  if (size) *size = wrapped;
  return true;
}

bool StreamSegment::GetAvailable(size_t* size) const {
  size_t wrapped;
  if (!StreamAdapterInterface::GetAvailable(&wrapped)) return false;
  if (length_ != SIZE_UNKNOWN) {
    wrapped = std::min(wrapped, pos_ < length_ ? length_ - pos_ : 0);
  }
  if (size) *size = wrapped;
  return true;
}

// NullStream

NullStream::NullStream() = default;
NullStream::~NullStream() = default;

StreamState NullStream::GetState() const { return STREAM_OPEN; }

StreamResult NullStream::Read(void* buffer, size_t buffer_len, size_t* read,
                              int* error) {
  if (error) *error = -1;
  return STREAM_ERROR;
}

StreamResult NullStream::Write(const void* data, size_t data_len,
                               size_t* written, int* error) {
  if (written) *written = data_len;
  return STREAM_SUCCESS;
}

void NullStream::Close() {}

// StreamReference

StreamReference::StreamReference(StreamInterface* stream)
    : StreamAdapterInterface(stream, false),
      stream_ref_count_(new StreamRefCount(stream)) {}

StreamReference::StreamReference(StreamRefCount* stream_ref_count,
                                 StreamInterface* stream)
    : StreamAdapterInterface(stream, false),
      stream_ref_count_(stream_ref_count) {}

StreamReference::~StreamReference() {
  // The stream may go with the last release; stop listening to it first.
  Detach();
  stream_ref_count_->Release();
}

StreamReference* StreamReference::NewReference() {
  stream_ref_count_->AddReference();
  return new StreamReference(stream_ref_count_, stream());
}

void StreamReference::StreamRefCount::Release() {
  int ref_count;
  {
    CritScope lock(&cs_);
    ref_count = --ref_count_;
  }
  if (ref_count == 0) {
    delete stream_;
    delete this;
  }
}

// Flow

StreamResult Flow(StreamInterface* source, char* buffer, size_t buffer_len,
                  StreamInterface* sink, size_t* data_len) {
  size_t read_pos = data_len ? *data_len : 0;
  bool end_of_stream = false;
  do {
    // Read until the buffer is full or the source has nothing more now.
    while (!end_of_stream && read_pos < buffer_len) {
      size_t count = 0;
      StreamResult result = source->Read(buffer + read_pos,
                                         buffer_len - read_pos, &count,
                                         nullptr);
      if (result == STREAM_EOS) {
        end_of_stream = true;
      } else if (result != STREAM_SUCCESS) {
        if (data_len) *data_len = read_pos;
        return result;
      } else {
        read_pos += count;
      }
    }
    // Write everything held; on a block keep the rest at the front.
    size_t write_pos = 0;
    while (write_pos < read_pos) {
      size_t count = 0;
      StreamResult result = sink->Write(buffer + write_pos,
                                        read_pos - write_pos, &count, nullptr);
      if (result != STREAM_SUCCESS) {
        if (data_len) {
          *data_len = read_pos - write_pos;
          if (write_pos > 0) {
            memmove(buffer, buffer + write_pos, *data_len);
          }
        }
        return result;
      }
      write_pos += count;
    }
    read_pos = 0;
  } while (!end_of_stream);
  if (data_len) *data_len = 0;
  return STREAM_SUCCESS;
}

}  // namespace talk_base
