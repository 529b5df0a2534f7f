// Snapshots made off the main loop. The scene is taken down on the main
// thread at the moment a snapshot is due (the layout check's findings with
// it); one worker thread draws, encodes and writes it, so frames, input and
// the server's pushes go on while the picture is made: an encode that takes
// longer than a turn's time-out must not cost the turn.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {
class DrawList;
}

namespace host {

class SnapshotWriter {
 public:
  struct Done {
    std::string path;  // of the picture
    size_t findings = 0;
    bool written = false;  // the picture and its findings beside it
  };

  // `latch`, when not empty, is a file no picture is drawn before: a test
  // holds the worker with it.
  explicit SnapshotWriter(std::string latch);
  ~SnapshotWriter();
  SnapshotWriter(const SnapshotWriter&) = delete;
  SnapshotWriter& operator=(const SnapshotWriter&) = delete;

  // Queues the scene for `path` and, once that is written, the findings
  // (one a line) for `findingsPath`. Main thread.
  void add(std::unique_ptr<plat::DrawList> scene, std::string path, std::string findingsPath,
           std::vector<std::string> findings);
  // The snapshots finished since the last call, in the order they were
  // queued. Main thread: the scenes' pictures are let go here.
  std::vector<Done> takeFinished();
  // Waits for every queued snapshot; then as takeFinished.
  std::vector<Done> finish();
  // Whether a snapshot finished so far could not be written. It stays so:
  // a later picture that is written does not make up for a lost one, and a
  // failure that no caller looked at still fails the run at its end.
  bool anyFailed();
  // The run's verdict: prints a line to `out` for each snapshot finished
  // since the last call (after waiting for every queued one when `wait`),
  // and is false once any snapshot so far could not be written, whether it
  // finished now or before.
  bool report(bool wait, std::FILE* out);

 private:
  struct Job;
  void work();
  std::vector<Done> takeFinishedLocked();

  const std::string latch_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<Job>> jobs_;  // queued order; the worker takes the first not started
  bool stopping_ = false;
  bool failed_ = false;
  std::thread worker_;  // started with the first snapshot
};

}  // namespace host
