// The stream outputs of the base library's log.
#include <memory>

#include "GameLib/talk/base/filestream.h"
#include "GameLib/talk/base/logging.h"
#include "GameLib/talk/base/stream.h"
#include "GameLib/talk/base/stringencode.h"

namespace talk_base {

void LogMessage::WriteToStreams(const std::string& text) {
  CritScope lock(&crit_);
  for (const auto& entry : streams_) {
    if (severity_ >= entry.second) OutputToStream(entry.first, text);
  }
}

void LogMessage::OutputToStream(StreamInterface* stream, const std::string& msg) {
  stream->WriteAll(msg.data(), msg.size(), nullptr, nullptr);
}

void LogMessage::LogToStream(StreamInterface* stream, int min_sev) {
  CritScope lock(&crit_);
  for (auto& entry : streams_) delete entry.first;
  streams_.clear();
  if (stream) AddLogToStream(stream, min_sev);
  UpdateMinLogSeverity();
}

void LogMessage::ConfigureLogging(const char* params, const char* filename) {
  int current_level = LS_VERBOSE;
  int debug_level = GetLogToDebug();
  int file_level = GetLogToStream();

  std::vector<std::string> tokens;
  tokenize(params ? params : "", ' ', &tokens);
  for (const std::string& token : tokens) {
    if (token == "tstamp") {
      LogTimestamps();
    } else if (token == "thread") {
      LogThreads();
    } else if (token == "sensitive") {
      current_level = LS_SENSITIVE;
    } else if (token == "verbose") {
      current_level = LS_VERBOSE;
    } else if (token == "info") {
      current_level = LS_INFO;
    } else if (token == "warning") {
      current_level = LS_WARNING;
    } else if (token == "error") {
      current_level = LS_ERROR;
    } else if (token == "none") {
      current_level = NO_LOGGING;
    } else if (token == "file") {
      file_level = current_level;
    } else if (token == "debug") {
      debug_level = current_level;
    }
  }

  std::unique_ptr<FileStream> file;
  if (file_level != NO_LOGGING && filename) {
    file.reset(new FileStream());
    if (!file->Open(filename, "wb") || !file->DisableBuffering()) file.reset();
  }

  LogToDebug(debug_level);
  LogToStream(file.release(), file_level);
}

}  // namespace talk_base
