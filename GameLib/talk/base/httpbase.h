// Moves one HTTP message at a time over a byte stream. HttpParser cuts bytes
// into the first line, headers, chunk sizes and body pieces; HttpBase fills a
// message record from them, or sends one, through a single fixed buffer.
//
// Limits on what a peer may send: one line must fit the 32 KiB buffer, a
// header block (with trailers) may hold at most kMaxHeaderLines lines and
// kMaxHeaderBytes bytes, and a chunk may be at most kMaxChunkSize bytes.
// Chunk extensions are refused. A received body kept in a document may be at
// most max_body_size() bytes, else HTTP_ERROR_OVERFLOW.
#pragma once

#include <cstddef>

#include "GameLib/talk/base/httpcommon.h"
#include "GameLib/talk/base/memorystream.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/stream.h"

namespace talk_base {

bool MatchHeader(const char* name, size_t length, HttpHeader header);

class HttpParser {
 public:
  enum ParseStep { PARSE_CONTINUE, PARSE_BLOCK, PARSE_COMPLETE };

  static const size_t kMaxHeaderLines = 1000;
  static const size_t kMaxHeaderBytes = 256 * 1024;
  static const size_t kMaxChunkSize = 0x7FFFFFFF;

  HttpParser();
  virtual ~HttpParser();

  void reset();
  ParseStep Process(const char* buffer, size_t length, size_t* processed, HttpError* error);
  // A body that ends with the connection.
  bool is_valid_end_of_input() const;
  void complete(HttpError error);

  // Body bytes still expected, or SIZE_UNKNOWN.
  size_t data_size() const { return data_size_; }

 protected:
  ParseStep ProcessLine(const char* line, size_t length, HttpError* error);

  virtual ParseStep ProcessLeader(const char* line, size_t length, HttpError* error) = 0;
  virtual ParseStep ProcessHeader(const char* name, size_t name_length, const char* value,
                                  size_t value_length, HttpError* error) = 0;
  virtual ParseStep ProcessHeaderComplete(bool chunked, size_t& data_size, HttpError* error) = 0;
  virtual ParseStep ProcessData(const char* data, size_t length, size_t& read, HttpError* error) = 0;
  virtual void OnComplete(HttpError error) = 0;

 private:
  enum State {
    PARSER_LEADER,
    PARSER_HEADERS,
    PARSER_CHUNK_SIZE,
    PARSER_CHUNK_TERM,
    PARSER_TRAILERS,
    PARSER_DATA,
    PARSER_COMPLETE
  };

  State state_;
  bool chunked_;
  size_t data_size_;
  size_t header_lines_;
  size_t header_bytes_;
};

class IHttpNotify {
 public:
  virtual ~IHttpNotify() = default;
  // May replace the receiving message's document and change data_size.
  virtual HttpError onHttpHeaderComplete(bool chunked, size_t& data_size) = 0;
  virtual void onHttpComplete(HttpMode mode, HttpError error) = 0;
  // The stream closed while no mode was active.
  virtual void onHttpClosed(HttpError error) = 0;
};

// A fixed caller buffer that refuses to grow: a full buffer blocks.
class BlockingMemoryStream : public ExternalMemoryStream {
 public:
  BlockingMemoryStream(char* buffer, size_t size);

 protected:
  StreamResult DoReserve(size_t size, int* error) override;
};

class HttpBase : private HttpParser, public sigslot::has_slots<> {
 public:
  HttpBase();
  ~HttpBase() override;

  void set_notify(IHttpNotify* notify) { notify_ = notify; }
  bool attach(StreamInterface* stream);
  StreamInterface* stream() { return http_stream_; }
  StreamInterface* detach();
  bool isConnected() const;

  void send(HttpData* data);
  void recv(HttpData* data);
  void abort(HttpError error);

  HttpMode mode() const { return mode_; }
  void set_ignore_data(bool ignore) { ignore_data_ = ignore; }
  bool ignore_data() const { return ignore_data_; }

  static const size_t kDefaultMaxBodySize = 4 * 1024 * 1024;
  void set_max_body_size(size_t limit) { max_body_size_ = limit; }
  size_t max_body_size() const { return max_body_size_; }

  // The received body as a pull stream; owned by the caller. Null while one
  // is already out.
  StreamInterface* GetDocumentStream();

 protected:
  bool DoReceiveLoop(HttpError* error);
  void read_and_process_data();
  void flush_data();
  bool queue_headers();
  void do_complete(HttpError error = HTTP_ERROR_NONE);
  HttpError HandleStreamClose(int error);

  void OnHttpStreamEvent(StreamInterface* stream, int events, int error);
  void OnDocumentEvent(StreamInterface* stream, int events, int error);

  ParseStep ProcessLeader(const char* line, size_t length, HttpError* error) override;
  ParseStep ProcessHeader(const char* name, size_t name_length, const char* value, size_t value_length,
                          HttpError* error) override;
  ParseStep ProcessHeaderComplete(bool chunked, size_t& data_size, HttpError* error) override;
  ParseStep ProcessData(const char* data, size_t length, size_t& read, HttpError* error) override;
  void OnComplete(HttpError error) override;

 private:
  class DocumentStream;
  friend class DocumentStream;

  static const size_t kBufferSize = 32768;

  void ConnectDocument();
  void DisconnectDocument();

  HttpMode mode_ = HTTP_MODE_NONE;
  HttpData* data_ = nullptr;
  IHttpNotify* notify_ = nullptr;
  StreamInterface* http_stream_ = nullptr;
  DocumentStream* doc_stream_ = nullptr;
  char buffer_[kBufferSize];
  size_t len_ = 0;
  bool ignore_data_ = false;
  bool chunk_data_ = false;
  size_t max_body_size_ = kDefaultMaxBodySize;
  // Body bytes of the message being received handed to a document so far.
  size_t body_received_ = 0;
  HttpData::const_iterator header_;
};

}  // namespace talk_base
