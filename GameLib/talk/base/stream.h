// The byte-stream abstraction of the base library and the small adapters
// built on it. Every transfer answers with a StreamResult; readiness is
// announced through SignalStreamEvent, either at once or posted to a thread.
#pragma once

#include <cstddef>
#include <string>

#include "GameLib/talk/base/criticalsection.h"
#include "GameLib/talk/base/messagequeue.h"
#include "GameLib/talk/base/sigslot.h"

namespace talk_base {

class Thread;

enum StreamState { STREAM_CLOSED = 0, STREAM_OPENING = 1, STREAM_OPEN = 2 };

enum StreamResult {
  STREAM_ERROR = 0,
  STREAM_SUCCESS = 1,
  STREAM_BLOCK = 2,
  STREAM_EOS = 3
};

enum StreamEvent {
  STREAM_EVENT_OPEN = 1,
  STREAM_EVENT_READ = 2,
  STREAM_EVENT_WRITE = 4,
  STREAM_EVENT_CLOSE = 8
};

// A start, length or size that is not set.
const size_t SIZE_UNKNOWN = static_cast<size_t>(-1);

// Message id of a posted stream event.
const uint32_t MSG_POST_EVENT = 0xF1F1;

class StreamInterface : public MessageHandler {
 public:
  ~StreamInterface() override;

  void OnMessage(Message* msg) override;

  virtual StreamState GetState() const = 0;
  // Both out-pointers may be null.
  virtual StreamResult Read(void* buffer, size_t buffer_len, size_t* read,
                            int* error) = 0;
  virtual StreamResult Write(const void* data, size_t data_len,
                             size_t* written, int* error) = 0;
  virtual void Close() = 0;

  // Direct access to buffered input and output; null when not offered.
  virtual const void* GetReadData(size_t* data_len);
  virtual void ConsumeReadData(size_t used) {}
  virtual void* GetWriteBuffer(size_t* buf_len);
  virtual void ConsumeWriteBuffer(size_t used) {}

  virtual bool SetPosition(size_t position);
  virtual bool GetPosition(size_t* position) const;
  virtual bool GetSize(size_t* size) const;
  // Bytes that can be read, or written, without blocking.
  virtual bool GetAvailable(size_t* size) const;
  virtual bool GetWriteRemaining(size_t* size) const;
  // A hint that about `size` bytes will be written.
  virtual bool ReserveSize(size_t size);

  StreamResult WriteAll(const void* data, size_t data_len, size_t* written,
                        int* error);
  StreamResult ReadAll(void* buffer, size_t buffer_len, size_t* read,
                       int* error);
  // Reads up to a line feed, which is dropped; a carriage return is kept.
  StreamResult ReadLine(std::string* line);

  // Has the event emitted later from the given thread's message loop; with
  // no thread object there is no loop, and the event is dropped.
  void PostEvent(Thread* thread, int events, int error);
  void PostEvent(int events, int error);

  // stream, event bits, error
  sigslot::signal3<StreamInterface*, int, int> SignalStreamEvent;

 protected:
  StreamInterface();

 private:
  StreamInterface(const StreamInterface&) = delete;
  StreamInterface& operator=(const StreamInterface&) = delete;
};

// Forwards everything to a wrapped stream and re-emits its events as its own.
class StreamAdapterInterface : public StreamInterface,
                               public sigslot::has_slots<> {
 public:
  explicit StreamAdapterInterface(StreamInterface* stream, bool owned = true);
  ~StreamAdapterInterface() override;

  StreamState GetState() const override;
  StreamResult Read(void* buffer, size_t buffer_len, size_t* read,
                    int* error) override;
  StreamResult Write(const void* data, size_t data_len, size_t* written,
                     int* error) override;
  void Close() override;

  bool SetPosition(size_t position) override;
  bool GetPosition(size_t* position) const override;
  bool GetSize(size_t* size) const override;
  bool GetAvailable(size_t* size) const override;
  bool GetWriteRemaining(size_t* size) const override;
  bool ReserveSize(size_t size) override;

  void Attach(StreamInterface* stream, bool owned = true);
  // The caller owns the returned stream.
  StreamInterface* Detach();

 protected:
  virtual void OnEvent(StreamInterface* stream, int events, int error);
  StreamInterface* stream() { return stream_; }
  const StreamInterface* stream() const { return stream_; }

 private:
  StreamInterface* stream_;
  bool owned_;
};

// Copies everything read from or written to the wrapped stream into a tap.
// A failing tap is recorded and dropped from then on; it never fails the
// main transfer.
class StreamTap : public StreamAdapterInterface {
 public:
  StreamTap(StreamInterface* stream, StreamInterface* tap);
  ~StreamTap() override;

  void AttachTap(StreamInterface* tap);
  StreamInterface* DetachTap();
  StreamResult GetTapResult(int* error);

  StreamResult Read(void* buffer, size_t buffer_len, size_t* read,
                    int* error) override;
  StreamResult Write(const void* data, size_t data_len, size_t* written,
                     int* error) override;

 private:
  void CopyToTap(const void* data, size_t len);

  StreamInterface* tap_;
  StreamResult tap_result_;
  int tap_error_;
};

// The bytes of the wrapped stream from its position at construction,
// optionally limited to a length.
class StreamSegment : public StreamAdapterInterface {
 public:
  explicit StreamSegment(StreamInterface* stream);
  StreamSegment(StreamInterface* stream, size_t length);

  StreamResult Read(void* buffer, size_t buffer_len, size_t* read,
                    int* error) override;
  bool SetPosition(size_t position) override;
  bool GetPosition(size_t* position) const override;
  bool GetSize(size_t* size) const override;
  bool GetAvailable(size_t* size) const override;

 private:
  size_t start_;
  size_t pos_;
  size_t length_;
};

// Discards writes; reads fail.
class NullStream : public StreamInterface {
 public:
  NullStream();
  ~NullStream() override;

  StreamState GetState() const override;
  StreamResult Read(void* buffer, size_t buffer_len, size_t* read,
                    int* error) override;
  StreamResult Write(const void* data, size_t data_len, size_t* written,
                     int* error) override;
  void Close() override;
};

// Several handles on one stream; the last handle to go deletes it.
class StreamReference : public StreamAdapterInterface {
 public:
  explicit StreamReference(StreamInterface* stream);
  ~StreamReference() override;

  StreamInterface* GetStream() { return stream(); }
  // A new handle over the same stream; the caller owns it.
  StreamReference* NewReference();

 private:
  class StreamRefCount {
   public:
    explicit StreamRefCount(StreamInterface* stream)
        : stream_(stream), ref_count_(1) {}
    void AddReference() {
      CritScope lock(&cs_);
      ++ref_count_;
    }
    void Release();

   private:
    StreamInterface* stream_;
    int ref_count_;
    CriticalSection cs_;
  };

  StreamReference(StreamRefCount* stream_ref_count, StreamInterface* stream);

  StreamRefCount* stream_ref_count_;
};

// Pumps everything from source to sink through the caller's buffer. On a
// block the bytes still held are kept at the start of the buffer and their
// count stored in *data_len, so the caller can resume with the same buffer.
StreamResult Flow(StreamInterface* source, char* buffer, size_t buffer_len,
                  StreamInterface* sink, size_t* data_len = nullptr);

}  // namespace talk_base
