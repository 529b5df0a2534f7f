/*
 * Wraps a stdio FILE* in the stream interface, either for a file on disk or for one end of a pipe
 * to a child program. Everything works on file_: while it is null the stream counts as closed, and
 * operations report end of stream or false. Close hands the real work to the virtual DoClose, so
 * the pipe variant can also wait for its child while reading and writing stay the same.
 */
#include "GameLib/talk/base/filestream.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace talk_base {

// FileStream

FileStream::FileStream() : file_(nullptr) {}

FileStream::~FileStream() {
  // Closes directly because a virtual call from here can no longer reach a derived DoClose. A
  // subclass with more to release has to call Close in its own destructor, which leaves file_
  // null.
  if (file_) fclose(file_);
}

bool FileStream::Open(const std::string& filename, const char* mode) {
  Close();
  file_ = fopen(filename.c_str(), mode);
  return file_ != nullptr;
}

bool FileStream::OpenShare(const std::string& filename, const char* mode,
                           int shflag) {
  Close();
  return Open(filename, mode);
}

bool FileStream::DisableBuffering() {
  if (!file_) return false;
  return setvbuf(file_, nullptr, _IONBF, 0) == 0;
}

StreamState FileStream::GetState() const {
  return file_ ? STREAM_OPEN : STREAM_CLOSED;
}

StreamResult FileStream::Read(void* buffer, size_t buffer_len, size_t* read,
                              int* error) {
  if (!file_) return STREAM_EOS;
  // A short read is a success: with 10 bytes left and 256 asked for, this call reports 10 and the
  // next one reports end of stream. A zero count for a non-empty request leaves *read untouched.
  size_t result = fread(buffer, 1, buffer_len, file_);
  if (result == 0 && buffer_len > 0) {
    if (feof(file_)) return STREAM_EOS;
    if (error) *error = errno;
    return STREAM_ERROR;
  }
  if (read) *read = result;
  return STREAM_SUCCESS;
}

StreamResult FileStream::Write(const void* data, size_t data_len,
                               size_t* written, int* error) {
  if (!file_) return STREAM_EOS;
  size_t result = fwrite(data, 1, data_len, file_);
  if (result == 0 && data_len > 0) {
    if (error) *error = errno;
    return STREAM_ERROR;
  }
  if (written) *written = result;
  return STREAM_SUCCESS;
}

void FileStream::Close() {
  if (file_) {
    DoClose();
    file_ = nullptr;
  }
}

bool FileStream::SetPosition(size_t position) {
  if (!file_) return false;
  return fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool FileStream::GetPosition(size_t* position) const {
  if (!file_) return false;
  off_t result = ftello(file_);
  if (result < 0) return false;
  if (position) *position = static_cast<size_t>(result);
  return true;
}

bool FileStream::GetSize(size_t* size) const {
  if (!file_) return false;
  struct stat file_stats;
  if (fstat(fileno(file_), &file_stats) != 0) return false;
  if (size) *size = static_cast<size_t>(file_stats.st_size);
  return true;
}

bool FileStream::GetAvailable(size_t* size) const {
  size_t file_size, position;
  if (!GetSize(&file_size) || !GetPosition(&position)) return false;
  // A position beyond the end gives 0 rather than a wrapped unsigned value: size 100 at position
  // 30 leaves 70, at position 120 leaves 0.
  if (size) *size = file_size > position ? file_size - position : 0;
  return true;
}

bool FileStream::ReserveSize(size_t size) { return true; }

bool FileStream::Flush() {
  if (!file_) return false;
  return fflush(file_) == 0;
}

bool FileStream::TryLock() {
  if (!file_) return false;
  return flock(fileno(file_), LOCK_EX | LOCK_NB) == 0;
}

bool FileStream::Unlock() {
  if (!file_) return false;
  return flock(fileno(file_), LOCK_UN) == 0;
}

bool FileStream::GetSize(const std::string& filename, size_t* size) {
  struct stat file_stats;
  if (stat(filename.c_str(), &file_stats) != 0) return false;
  *size = static_cast<size_t>(file_stats.st_size);
  return true;
}

void FileStream::DoClose() { fclose(file_); }

// POpenStream

POpenStream::POpenStream() : pid_(-1), wait_status_(-1) {}

POpenStream::~POpenStream() {
  // The base destructor would only fclose; the child must be reaped too.
  Close();
}

bool POpenStream::Open(const std::string& program, const char* mode) {
  return Open(std::vector<std::string>{program}, mode);
}

bool POpenStream::OpenShare(const std::string& program, const char* mode,
                            int shflag) {
  return Open(program, mode);
}

bool POpenStream::Open(const std::vector<std::string>& argv,
                       const char* mode) {
  Close();
  if (argv.empty() || argv[0].empty() || !mode) return false;
  const bool reading = mode[0] == 'r';
  if (!reading && mode[0] != 'w') return false;

  int fds[2];
  // Close-on-exec keeps both original descriptors out of the child, while the copy made by dup2
  // does not carry the flag and survives. A child that kept the writing end of its own input would
  // never see that input end.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  // The child's end becomes its standard output (reading) or input.
  const int child_end = reading ? fds[1] : fds[0];
  const int parent_end = reading ? fds[0] : fds[1];

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, child_end,
                                   reading ? STDOUT_FILENO : STDIN_FILENO);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this end open, reading would never reach end of file, even after the
  // child exits.
  close(child_end);
  if (rc != 0) {
    close(parent_end);
    return false;
  }
  file_ = fdopen(parent_end, reading ? "r" : "w");
  if (!file_) {
    close(parent_end);
    int status;
    waitpid(pid, &status, 0);
    return false;
  }
  pid_ = pid;
  wait_status_ = -1;
  return true;
}

void POpenStream::DoClose() {
  // The pipe goes first: a child that reads its input to the end finishes only once this end is
  // closed, so waiting before fclose could block forever.
  fclose(file_);
  if (pid_ > 0) {
    int status;
    pid_t rc;
    do {
      rc = waitpid(pid_, &status, 0);
    } while (rc < 0 && errno == EINTR);
    wait_status_ = rc == pid_ ? status : -1;
    pid_ = -1;
  }
}

}  // namespace talk_base
