/*
 * Renders scenes and saves them as pictures, each with a text of its layout findings, on one
 * worker thread so the caller need not wait for the drawing. add queues a job and starts the
 * worker on first use, work takes the jobs in order, and report collects the outcomes through
 * takeFinished or finish. The mutex guards the queue and the flags, and changed_ wakes both sides.
 */
#include "host/SnapshotWriter.h"

#include <sys/stat.h>

#include <chrono>
#include <utility>

#include "platform/FileUtils.h"
#include "platform/engine/Image.h"
#include "platform/engine/Rasteriser.h"

namespace host {

struct SnapshotWriter::Job {
  std::unique_ptr<plat::DrawList> scene;
  std::string path;
  std::string findingsPath;
  std::string findingsText;
  size_t findings = 0;
  bool started = false;
  bool finished = false;
  bool written = false;
};

SnapshotWriter::SnapshotWriter(std::string latch) : latch_(std::move(latch)) {}

SnapshotWriter::~SnapshotWriter() {
  // Waits for the queued jobs first, so the worker is idle when it is told to stop.
  finish();
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void SnapshotWriter::add(std::unique_ptr<plat::DrawList> scene, std::string path, std::string findingsPath,
                         std::vector<std::string> findings) {
  auto job = std::make_unique<Job>();
  job->scene = std::move(scene);
  job->path = std::move(path);
  job->findingsPath = std::move(findingsPath);
  for (const std::string& finding : findings) job->findingsText += finding + '\n';
  job->findings = findings.size();
  {
    std::lock_guard<std::mutex> hold(mutex_);
    jobs_.push_back(std::move(job));
  }
  if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
  changed_.notify_all();
}

// The caller must hold the mutex. Collection stops at the first unfinished job, which keeps
// outcomes in queue order.
std::vector<SnapshotWriter::Done> SnapshotWriter::takeFinishedLocked() {
  std::vector<Done> done;
  while (!jobs_.empty() && jobs_.front()->finished) {
    done.push_back(Done{jobs_.front()->path, jobs_.front()->findings, jobs_.front()->written});
    jobs_.pop_front();
  }
  return done;
}

std::vector<SnapshotWriter::Done> SnapshotWriter::takeFinished() {
  std::lock_guard<std::mutex> hold(mutex_);
  return takeFinishedLocked();
}

std::vector<SnapshotWriter::Done> SnapshotWriter::finish() {
  std::unique_lock<std::mutex> hold(mutex_);
  // One worker goes through the queue in order, so a finished last job means the earlier ones are
  // finished too.
  changed_.wait(hold, [this] { return jobs_.empty() || jobs_.back()->finished; });
  return takeFinishedLocked();
}

bool SnapshotWriter::anyFailed() {
  std::lock_guard<std::mutex> hold(mutex_);
  // Stays true after the failed job has been collected, so later reports return false as well.
  return failed_;
}

bool SnapshotWriter::report(bool wait, std::FILE* out) {
  for (const Done& d : wait ? finish() : takeFinished())
    std::fprintf(out, "  snapshot        : %s %s (%zu layout finding(s))\n", d.path.c_str(),
                 d.written ? "written" : "NOT written", d.findings);
  return !anyFailed();
}

void SnapshotWriter::work() {
  std::unique_lock<std::mutex> hold(mutex_);
  // Jobs are written in the order they came.
  auto next = [this]() -> Job* {
    for (const auto& queued : jobs_)
      if (!queued->started) return queued.get();
    return nullptr;
  };
  while (true) {
    Job* job = nullptr;
    changed_.wait(hold, [&] { return (job = next()) != nullptr || stopping_; });
    // No job here means stopping with nothing left to start.
    if (!job) return;
    job->started = true;
    hold.unlock();
    // The job is the worker's until it is marked finished: the main thread
    // only reads and lets go of finished ones.
    struct stat st;
    // A latch path holds each job until something exists there. The mutex is free meanwhile, so
    // add still works.
    while (!latch_.empty() && ::stat(latch_.c_str(), &st) != 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    plat::Image* picture = job->scene->render();
    bool written = picture->saveToFile(job->path);
    picture->release();
    // The findings are written only after the picture was saved; the job counts as written when
    // both succeeded.
    written = written && plat::FileUtils::getInstance()->writeFileAtomically(job->findingsPath, job->findingsText, 0644);
    hold.lock();
    job->written = written;
    job->finished = true;
    if (!written) failed_ = true;
    changed_.notify_all();
  }
}

}  // namespace host
