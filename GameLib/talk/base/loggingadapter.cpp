#include "GameLib/talk/base/loggingadapter.h"

namespace talk_base {

LoggingAdapter::LoggingAdapter(StreamInterface* stream, LoggingSeverity level,
                               const std::string& label, bool hex_mode)
    : StreamAdapterInterface(stream), level_(level), hex_mode_(hex_mode) {
  set_label(label);
}

void LoggingAdapter::set_label(const std::string& label) { label_ = "[" + label + "]"; }

StreamResult LoggingAdapter::Read(void* buffer, size_t buffer_len, size_t* read, int* error) {
  size_t local_read = 0;
  if (!read) read = &local_read;
  StreamResult result = StreamAdapterInterface::Read(buffer, buffer_len, read, error);
  if (result == STREAM_SUCCESS) {
    LogMultiline(level_, label_.c_str(), true, buffer, *read, hex_mode_, &lms_);
  }
  return result;
}

StreamResult LoggingAdapter::Write(const void* data, size_t data_len, size_t* written,
                                   int* error) {
  size_t local_written = 0;
  if (!written) written = &local_written;
  StreamResult result = StreamAdapterInterface::Write(data, data_len, written, error);
  if (result == STREAM_SUCCESS) {
    LogMultiline(level_, label_.c_str(), false, data, *written, hex_mode_, &lms_);
  }
  return result;
}

void LoggingAdapter::flush() {
  LogMultiline(level_, label_.c_str(), false, nullptr, 0, hex_mode_, &lms_);
  LogMultiline(level_, label_.c_str(), true, nullptr, 0, hex_mode_, &lms_);
}

void LoggingAdapter::Close() {
  flush();
  StreamAdapterInterface::Close();
}

void LoggingAdapter::OnEvent(StreamInterface* stream, int events, int err) {
  if ((events & STREAM_EVENT_CLOSE) && !(events & STREAM_EVENT_OPEN)) flush();
  StreamAdapterInterface::OnEvent(stream, events, err);
}

}  // namespace talk_base
