// A stream adapter that hands every transfer to LogMultiline.
#pragma once

#include <string>

#include "GameLib/talk/base/logging.h"
#include "GameLib/talk/base/stream.h"

namespace talk_base {

// Owns the stream it wraps.
class LoggingAdapter : public StreamAdapterInterface {
 public:
  LoggingAdapter(StreamInterface* stream, LoggingSeverity level, const std::string& label,
                 bool hex_mode = false);

  void set_label(const std::string& label);

  StreamResult Read(void* buffer, size_t buffer_len, size_t* read, int* error) override;
  StreamResult Write(const void* data, size_t data_len, size_t* written, int* error) override;
  void Close() override;

 protected:
  void OnEvent(StreamInterface* stream, int events, int err) override;

 private:
  void flush();

  LoggingSeverity level_;
  std::string label_;
  bool hex_mode_;
  LogMultilineState lms_;
};

}  // namespace talk_base
