#include "GameLib/talk/base/httpbase.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace talk_base {

namespace {

const int kMaxReceivePasses = 21;
// Another platform's certificate-expired close code.
const int kCertExpiredCode = static_cast<int>(0x80090328u);

bool IsBlank(char ch) { return isspace(static_cast<unsigned char>(ch)) != 0; }

// One unsigned number in the given base filling the whole text, no larger
// than limit.
bool ParseWholeNumber(const char* text, size_t length, int base, size_t limit, size_t* value) {
  if (length == 0) return false;
  size_t result = 0;
  for (size_t i = 0; i < length; ++i) {
    int digit;
    char ch = text[i];
    if (ch >= '0' && ch <= '9') {
      digit = ch - '0';
    } else if (base == 16 && ch >= 'a' && ch <= 'f') {
      digit = ch - 'a' + 10;
    } else if (base == 16 && ch >= 'A' && ch <= 'F') {
      digit = ch - 'A' + 10;
    } else {
      return false;
    }
    if (result > (limit - digit) / base) return false;
    result = result * base + digit;
  }
  *value = result;
  return true;
}

}  // namespace

bool MatchHeader(const char* name, size_t length, HttpHeader header) {
  const char* text = ToString(header);
  return strlen(text) == length && strncasecmp(text, name, length) == 0;
}

// HttpParser

HttpParser::HttpParser() { reset(); }

HttpParser::~HttpParser() = default;

void HttpParser::reset() {
  state_ = PARSER_LEADER;
  chunked_ = false;
  data_size_ = SIZE_UNKNOWN;
  header_lines_ = 0;
  header_bytes_ = 0;
}

HttpParser::ParseStep HttpParser::Process(const char* buffer, size_t length, size_t* processed,
                                          HttpError* error) {
  *processed = 0;
  *error = HTTP_ERROR_NONE;
  if (state_ >= PARSER_COMPLETE) return PARSE_COMPLETE;

  while (true) {
    if (state_ < PARSER_DATA) {
      const char* start = buffer + *processed;
      const char* lf = static_cast<const char*>(memchr(start, '\n', length - *processed));
      if (!lf) return PARSE_CONTINUE;
      size_t line_length = static_cast<size_t>(lf - start);
      *processed += line_length + 1;
      if (state_ != PARSER_CHUNK_SIZE && state_ != PARSER_CHUNK_TERM) {
        header_bytes_ += line_length + 1;
        if (++header_lines_ > kMaxHeaderLines || header_bytes_ > kMaxHeaderBytes) {
          *error = HTTP_ERROR_OVERFLOW;
          return PARSE_COMPLETE;
        }
      }
      while (line_length > 0 && IsBlank(start[line_length - 1])) --line_length;
      ParseStep step = ProcessLine(start, line_length, error);
      if (step != PARSE_CONTINUE) return step;
    } else if (data_size_ == 0) {
      if (!chunked_) return PARSE_COMPLETE;
      state_ = PARSER_CHUNK_TERM;
    } else {
      size_t available = length - *processed;
      if (available == 0) return PARSE_CONTINUE;
      if (data_size_ != SIZE_UNKNOWN && available > data_size_) available = data_size_;
      size_t read = 0;
      ParseStep step = ProcessData(buffer + *processed, available, read, error);
      if (step != PARSE_CONTINUE) return step;
      // A consumer that takes nothing without blocking would spin here.
      if (read == 0) return PARSE_BLOCK;
      *processed += read;
      if (data_size_ != SIZE_UNKNOWN) data_size_ -= read;
    }
  }
}

HttpParser::ParseStep HttpParser::ProcessLine(const char* line, size_t length, HttpError* error) {
  switch (state_) {
    case PARSER_LEADER:
      state_ = PARSER_HEADERS;
      return ProcessLeader(line, length, error);

    case PARSER_HEADERS: {
      if (length == 0) {
        state_ = chunked_ ? PARSER_CHUNK_SIZE : PARSER_DATA;
        return ProcessHeaderComplete(chunked_, data_size_, error);
      }
      size_t name_length = 0;
      while (name_length < length && line[name_length] != ':' && line[name_length] != '\0') ++name_length;
      if (name_length >= length || line[name_length] != ':') {
        *error = HTTP_ERROR_PROTOCOL;
        return PARSE_COMPLETE;
      }
      size_t value_start = name_length + 1;
      while (value_start < length && IsBlank(line[value_start])) ++value_start;
      const char* value = line + value_start;
      size_t value_length = length - value_start;
      if (MatchHeader(line, name_length, HH_CONTENT_LENGTH)) {
        // SIZE_UNKNOWN stays reserved for "no length".
        if (!ParseWholeNumber(value, value_length, 10, SIZE_UNKNOWN - 1, &data_size_)) {
          *error = HTTP_ERROR_PROTOCOL;
          return PARSE_COMPLETE;
        }
      } else if (MatchHeader(line, name_length, HH_TRANSFER_ENCODING)) {
        if (value_length == 7 && strncasecmp(value, "chunked", 7) == 0) {
          chunked_ = true;
        } else if (value_length == 8 && strncasecmp(value, "identity", 8) == 0) {
          chunked_ = false;
        } else {
          *error = HTTP_ERROR_PROTOCOL;
          return PARSE_COMPLETE;
        }
      }
      return ProcessHeader(line, name_length, value, value_length, error);
    }

    case PARSER_CHUNK_SIZE:
      // Only a bare hexadecimal size; extensions are refused.
      if (!ParseWholeNumber(line, length, 16, kMaxChunkSize, &data_size_)) {
        *error = HTTP_ERROR_PROTOCOL;
        return PARSE_COMPLETE;
      }
      state_ = data_size_ == 0 ? PARSER_TRAILERS : PARSER_DATA;
      return PARSE_CONTINUE;

    case PARSER_CHUNK_TERM:
      if (length != 0) {
        *error = HTTP_ERROR_PROTOCOL;
        return PARSE_COMPLETE;
      }
      state_ = chunked_ ? PARSER_CHUNK_SIZE : PARSER_DATA;
      return PARSE_CONTINUE;

    case PARSER_TRAILERS:
      return length == 0 ? PARSE_COMPLETE : PARSE_CONTINUE;

    default:
      *error = HTTP_ERROR_PROTOCOL;
      return PARSE_COMPLETE;
  }
}

bool HttpParser::is_valid_end_of_input() const { return state_ == PARSER_DATA && data_size_ == SIZE_UNKNOWN; }

void HttpParser::complete(HttpError error) {
  if (state_ < PARSER_COMPLETE) {
    state_ = PARSER_COMPLETE;
    OnComplete(error);
  }
}

// BlockingMemoryStream

BlockingMemoryStream::BlockingMemoryStream(char* buffer, size_t size) : ExternalMemoryStream(buffer, size) {}

StreamResult BlockingMemoryStream::DoReserve(size_t size, int*) {
  return buffer_length_ >= size ? STREAM_SUCCESS : STREAM_BLOCK;
}

// HttpBase::DocumentStream

class HttpBase::DocumentStream : public StreamInterface {
 public:
  explicit DocumentStream(HttpBase* base) : base_(base) {}
  ~DocumentStream() override { Disconnect(HTTP_ERROR_SHUTDOWN); }

  StreamState GetState() const override {
    if (!base_) return STREAM_CLOSED;
    return base_->mode_ == HTTP_MODE_RECEIVE ? STREAM_OPEN : STREAM_OPENING;
  }

  StreamResult Read(void* buffer, size_t buffer_len, size_t* read, int* error) override {
    if (!base_) {
      if (error_ == HTTP_ERROR_NONE) return STREAM_EOS;
      if (error) *error = error_;
      return STREAM_ERROR;
    }
    if (base_->mode_ != HTTP_MODE_RECEIVE) return STREAM_BLOCK;

    // Body bytes land straight in the caller's buffer.
    BlockingMemoryStream landing(static_cast<char*>(buffer), buffer_len);
    HttpData* data = base_->data_;
    StreamInterface* own_document = data->release_document();
    data->set_document(&landing);
    HttpError http_error = HTTP_ERROR_NONE;
    bool ended = base_->DoReceiveLoop(&http_error);
    data->release_document();
    data->set_document(own_document);

    StreamResult result = STREAM_BLOCK;
    if (ended) {
      HttpBase* base = Disconnect(http_error);
      if (http_error == HTTP_ERROR_NONE) {
        result = STREAM_EOS;
      } else {
        if (error) *error = http_error;
        result = STREAM_ERROR;
      }
      base->complete(http_error);
    }
    size_t position = 0;
    landing.GetPosition(&position);
    if (position > 0) {
      if (read) *read = position;
      result = STREAM_SUCCESS;
    }
    return result;
  }

  StreamResult Write(const void*, size_t, size_t*, int* error) override {
    if (error) *error = -1;
    return STREAM_ERROR;
  }

  void Close() override {
    HttpBase* base = Disconnect(HTTP_ERROR_NONE);
    // A transfer that stalled on this reader resumes.
    if (base && base->mode_ == HTTP_MODE_RECEIVE && base->http_stream_) {
      base->http_stream_->PostEvent(STREAM_EVENT_READ, 0);
    }
  }

  bool GetAvailable(size_t* size) const override {
    if (!base_ || base_->mode_ != HTTP_MODE_RECEIVE) return false;
    size_t remaining = base_->data_size();
    if (remaining == SIZE_UNKNOWN) return false;
    if (size) *size = remaining;
    return true;
  }

  HttpBase* Disconnect(HttpError error) {
    HttpBase* base = base_;
    if (base) {
      base->doc_stream_ = nullptr;
      base_ = nullptr;
      error_ = error;
    }
    return base;
  }

 private:
  HttpBase* base_;
  HttpError error_ = HTTP_ERROR_DEFAULT;
};

// HttpBase

HttpBase::HttpBase() = default;

HttpBase::~HttpBase() {
  if (doc_stream_) doc_stream_->Disconnect(HTTP_ERROR_SHUTDOWN);
  if (http_stream_) http_stream_->SignalStreamEvent.disconnect(this);
  DisconnectDocument();
}

bool HttpBase::attach(StreamInterface* stream) {
  if (mode_ != HTTP_MODE_NONE || !stream || http_stream_) return false;
  http_stream_ = stream;
  http_stream_->SignalStreamEvent.connect(this, &HttpBase::OnHttpStreamEvent);
  mode_ = http_stream_->GetState() == STREAM_OPENING ? HTTP_MODE_CONNECT : HTTP_MODE_NONE;
  return true;
}

StreamInterface* HttpBase::detach() {
  if (mode_ != HTTP_MODE_NONE) return nullptr;
  StreamInterface* stream = http_stream_;
  if (stream) stream->SignalStreamEvent.disconnect(this);
  http_stream_ = nullptr;
  return stream;
}

bool HttpBase::isConnected() const { return http_stream_ && http_stream_->GetState() == STREAM_OPEN; }

void HttpBase::send(HttpData* data) {
  if (mode_ != HTTP_MODE_NONE) return;
  if (!isConnected()) {
    OnHttpStreamEvent(http_stream_, STREAM_EVENT_CLOSE, HTTP_ERROR_DISCONNECTED);
    return;
  }
  mode_ = HTTP_MODE_SEND;
  data_ = data;
  len_ = 0;
  ignore_data_ = false;
  chunk_data_ = false;
  ConnectDocument();

  std::string encoding;
  if (data_->hasHeader(HH_TRANSFER_ENCODING, &encoding) && encoding == "chunked") chunk_data_ = true;

  len_ = data_->formatLeader(buffer_, kBufferSize);
  size_t room = kBufferSize - len_;
  size_t crlf = room < 2 ? room : 2;
  memcpy(buffer_ + len_, "\r\n", crlf);
  len_ += crlf;

  header_ = data_->begin();
  if (header_ == data_->end() && len_ + 2 <= kBufferSize) {
    memcpy(buffer_ + len_, "\r\n", 2);
    len_ += 2;
  }
  flush_data();
}

void HttpBase::recv(HttpData* data) {
  if (mode_ != HTTP_MODE_NONE) return;
  if (!isConnected()) {
    OnHttpStreamEvent(http_stream_, STREAM_EVENT_CLOSE, HTTP_ERROR_DISCONNECTED);
    return;
  }
  mode_ = HTTP_MODE_RECEIVE;
  data_ = data;
  // Bytes left from an informational response belong to the next status
  // line; a send always empties the buffer before a receive.
  ignore_data_ = false;
  chunk_data_ = false;
  body_received_ = 0;
  reset();
  if (doc_stream_) {
    doc_stream_->SignalStreamEvent(doc_stream_, STREAM_EVENT_OPEN | STREAM_EVENT_READ, 0);
  } else {
    read_and_process_data();
  }
}

void HttpBase::abort(HttpError error) {
  if (mode_ == HTTP_MODE_NONE) return;
  if (http_stream_) http_stream_->Close();
  do_complete(error);
}

StreamInterface* HttpBase::GetDocumentStream() {
  if (doc_stream_) return nullptr;
  doc_stream_ = new DocumentStream(this);
  return doc_stream_;
}

bool HttpBase::DoReceiveLoop(HttpError* error) {
  bool needs_more_data = false;
  for (int pass = 0; pass < kMaxReceivePasses; ++pass) {
    if (len_ < kBufferSize) {
      size_t read = 0;
      int read_error = 0;
      StreamResult result = http_stream_->Read(buffer_ + len_, kBufferSize - len_, &read, &read_error);
      switch (result) {
        case STREAM_SUCCESS:
          len_ += read;
          break;
        case STREAM_BLOCK:
          if (needs_more_data) return false;
          break;
        case STREAM_EOS:
          *error = HandleStreamClose(0);
          return true;
        case STREAM_ERROR:
          *error = HandleStreamClose(read_error);
          return true;
      }
    } else if (needs_more_data) {
      // One line longer than the whole buffer.
      *error = HTTP_ERROR_OVERFLOW;
      return true;
    }

    size_t processed = 0;
    ParseStep step = Process(buffer_, len_, &processed, error);
    memmove(buffer_, buffer_ + processed, len_ - processed);
    len_ -= processed;
    switch (step) {
      case PARSE_CONTINUE:
        needs_more_data = true;
        break;
      case PARSE_BLOCK:
        return false;
      case PARSE_COMPLETE:
        return true;
    }
  }
  return false;
}

void HttpBase::read_and_process_data() {
  HttpError error = HTTP_ERROR_NONE;
  if (DoReceiveLoop(&error)) complete(error);
}

void HttpBase::flush_data() {
  bool send_required = len_ >= kBufferSize;
  while (true) {
    if (!send_required && header_ != data_->end()) send_required = queue_headers();

    StreamInterface* document = data_->document();
    if (!send_required && document) {
      // Chunk framing: 8 hex digits and CRLF before the data, CRLF after.
      size_t offset = chunk_data_ ? len_ + 10 : len_;
      size_t reserve = chunk_data_ ? offset + 2 : offset;
      if (reserve >= kBufferSize) {
        send_required = true;
      } else {
        size_t read = 0;
        int read_error = 0;
        StreamResult result = document->Read(buffer_ + offset, kBufferSize - reserve, &read, &read_error);
        if (result == STREAM_SUCCESS) {
          if (chunk_data_) {
            char size_line[11];
            snprintf(size_line, sizeof(size_line), "%.*x\r\n", 8, static_cast<unsigned int>(read));
            memcpy(buffer_ + len_, size_line, 10);
            memcpy(buffer_ + offset + read, "\r\n", 2);
            len_ += read + 12;
          } else {
            len_ += read;
          }
        } else if (result == STREAM_BLOCK) {
          send_required = true;
        } else if (result == STREAM_EOS) {
          if (chunk_data_) {
            memcpy(buffer_ + len_, "0\r\n\r\n", 5);
            len_ += 5;
            chunk_data_ = false;
          } else if (len_ == 0) {
            do_complete();
            return;
          }
          send_required = true;
        } else {
          do_complete(HTTP_ERROR_STREAM);
          return;
        }
      }
    }

    if (len_ == 0) {
      if (!document) do_complete();
      return;
    }

    size_t written = 0;
    int write_error = 0;
    StreamResult result = http_stream_->Write(buffer_, len_, &written, &write_error);
    if (result == STREAM_SUCCESS) {
      memmove(buffer_, buffer_ + written, len_ - written);
      len_ -= written;
      send_required = false;
    } else if (result == STREAM_BLOCK) {
      // With nothing left to add, looping would only spin until writable.
      if (send_required || (header_ == data_->end() && !document)) return;
    } else {
      OnHttpStreamEvent(http_stream_, STREAM_EVENT_CLOSE, write_error);
      return;
    }
  }
}

bool HttpBase::queue_headers() {
  while (header_ != data_->end()) {
    size_t line_length = header_->first.size() + header_->second.size() + 4;
    if (len_ + line_length < kBufferSize - 3) {
      memcpy(buffer_ + len_, header_->first.data(), header_->first.size());
      len_ += header_->first.size();
      memcpy(buffer_ + len_, ": ", 2);
      len_ += 2;
      memcpy(buffer_ + len_, header_->second.data(), header_->second.size());
      len_ += header_->second.size();
      memcpy(buffer_ + len_, "\r\n", 2);
      len_ += 2;
      ++header_;
    } else if (len_ == 0) {
      // A header that can never fit is dropped.
      ++header_;
    } else {
      return true;
    }
  }
  size_t room = kBufferSize - len_;
  size_t crlf = room < 2 ? room : 2;
  memcpy(buffer_ + len_, "\r\n", crlf);
  len_ += crlf;
  return false;
}

void HttpBase::do_complete(HttpError error) {
  HttpMode mode = mode_;
  mode_ = HTTP_MODE_NONE;
  DisconnectDocument();
  data_ = nullptr;
  if (mode == HTTP_MODE_RECEIVE && doc_stream_) {
    DocumentStream* reader = doc_stream_;
    reader->Disconnect(error);
    reader->SignalStreamEvent(reader, STREAM_EVENT_CLOSE, error);
  }
  if (notify_) notify_->onHttpComplete(mode, error);
}

HttpError HttpBase::HandleStreamClose(int error) {
  if (http_stream_) http_stream_->Close();
  if (error == 0) {
    return (mode_ == HTTP_MODE_RECEIVE && is_valid_end_of_input()) ? HTTP_ERROR_NONE : HTTP_ERROR_DISCONNECTED;
  }
  if (error == EACCES) return HTTP_ERROR_AUTH;
  if (error == kCertExpiredCode) return HTTP_ERROR_CERT_EXPIRED;
  return mode_ == HTTP_MODE_CONNECT ? HTTP_ERROR_CONNECT_FAILED : HTTP_ERROR_SOCKET;
}

void HttpBase::OnHttpStreamEvent(StreamInterface*, int events, int error) {
  if ((events & STREAM_EVENT_OPEN) && mode_ == HTTP_MODE_CONNECT) {
    do_complete();
    return;
  }
  if ((events & STREAM_EVENT_WRITE) && mode_ == HTTP_MODE_SEND) {
    flush_data();
    return;
  }
  if ((events & STREAM_EVENT_READ) && mode_ == HTTP_MODE_RECEIVE) {
    if (doc_stream_) {
      doc_stream_->SignalStreamEvent(doc_stream_, STREAM_EVENT_READ, 0);
    } else {
      read_and_process_data();
    }
    return;
  }
  if (!(events & STREAM_EVENT_CLOSE)) return;

  HttpError http_error = HandleStreamClose(error);
  if (mode_ == HTTP_MODE_RECEIVE) {
    complete(http_error);
  } else if (mode_ != HTTP_MODE_NONE) {
    do_complete(http_error);
  } else if (notify_) {
    notify_->onHttpClosed(http_error);
  }
}

void HttpBase::OnDocumentEvent(StreamInterface*, int events, int) {
  if ((events & STREAM_EVENT_WRITE) && mode_ == HTTP_MODE_RECEIVE) {
    read_and_process_data();
    return;
  }
  if ((events & STREAM_EVENT_READ) && mode_ == HTTP_MODE_SEND) {
    flush_data();
    return;
  }
  if (events & STREAM_EVENT_CLOSE) do_complete(HTTP_ERROR_STREAM);
}

void HttpBase::ConnectDocument() {
  if (data_ && data_->document()) {
    data_->document()->SignalStreamEvent.disconnect(this);
    data_->document()->SignalStreamEvent.connect(this, &HttpBase::OnDocumentEvent);
  }
}

void HttpBase::DisconnectDocument() {
  if (data_ && data_->document()) data_->document()->SignalStreamEvent.disconnect(this);
}

HttpParser::ParseStep HttpBase::ProcessLeader(const char* line, size_t length, HttpError* error) {
  *error = data_->parseLeader(line, length);
  return *error != HTTP_ERROR_NONE ? PARSE_COMPLETE : PARSE_CONTINUE;
}

HttpParser::ParseStep HttpBase::ProcessHeader(const char* name, size_t name_length, const char* value,
                                              size_t value_length, HttpError* error) {
  data_->changeHeader(std::string(name, name_length), std::string(value, value_length), HttpData::COMBINE_AUTO);
  *error = HTTP_ERROR_NONE;
  return PARSE_CONTINUE;
}

HttpParser::ParseStep HttpBase::ProcessHeaderComplete(bool chunked, size_t& data_size, HttpError* error) {
  bool reader_was_out = doc_stream_ != nullptr;
  DisconnectDocument();
  *error = notify_ ? notify_->onHttpHeaderComplete(chunked, data_size) : HTTP_ERROR_NONE;
  if (*error != HTTP_ERROR_NONE) return PARSE_COMPLETE;
  ConnectDocument();
  // The reading model changed: the new reader pulls from here on.
  if (!reader_was_out && doc_stream_) return PARSE_BLOCK;
  return PARSE_CONTINUE;
}

HttpParser::ParseStep HttpBase::ProcessData(const char* data, size_t length, size_t& read, HttpError* error) {
  if (ignore_data_ || !data_->document()) {
    read = length;
    return PARSE_CONTINUE;
  }
  if (length > max_body_size_ - body_received_) {
    *error = HTTP_ERROR_OVERFLOW;
    return PARSE_COMPLETE;
  }
  int write_error = 0;
  switch (data_->document()->Write(data, length, &read, &write_error)) {
    case STREAM_SUCCESS:
      body_received_ += read;
      return PARSE_CONTINUE;
    case STREAM_BLOCK:
      return PARSE_BLOCK;
    default:
      *error = HTTP_ERROR_STREAM;
      return PARSE_COMPLETE;
  }
}

void HttpBase::OnComplete(HttpError error) { do_complete(error); }

}  // namespace talk_base
