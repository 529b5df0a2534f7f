// Streams over stdio files and over the pipe of a child program.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "GameLib/talk/base/stream.h"

namespace talk_base {

class FileStream : public StreamInterface {
 public:
  FileStream();
  ~FileStream() override;

  // Closes any open file first; `mode` is a stdio mode text.
  virtual bool Open(const std::string& filename, const char* mode);
  // The sharing flag has no meaning here.
  virtual bool OpenShare(const std::string& filename, const char* mode,
                         int shflag);
  virtual bool DisableBuffering();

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
  bool ReserveSize(size_t size) override;

  bool Flush();
  // An exclusive, non-blocking advisory lock on the whole file.
  bool TryLock();
  bool Unlock();

  static bool GetSize(const std::string& filename, size_t* size);

 protected:
  virtual void DoClose();

  FILE* file_;
};

// Runs a program with a fixed argument vector (no shell is involved, so no
// text can change what runs) and reads its output or writes its input.
class POpenStream : public FileStream {
 public:
  POpenStream();
  ~POpenStream() override;

  // Runs `program` alone, with no arguments; the text is never split or
  // interpreted.
  bool Open(const std::string& program, const char* mode) override;
  bool OpenShare(const std::string& program, const char* mode,
                 int shflag) override;
  // argv[0] is the program (looked up in PATH); mode "r" reads its standard
  // output, "w" writes its standard input.
  bool Open(const std::vector<std::string>& argv, const char* mode);

  // The child's wait status once the pipe is closed; -1 before.
  int GetWaitStatus() const { return wait_status_; }

 protected:
  void DoClose() override;

 private:
  pid_t pid_;
  int wait_status_;
};

}  // namespace talk_base
