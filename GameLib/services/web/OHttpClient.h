// The transfer layer: one process-wide queue of downloads and uploads served
// one at a time on a worker thread, each by an OCurlDownloader running one
// libcurl easy transfer. Results and progress reach the main thread through
// the engine's perform-in-main-thread queue, in the order they were posted.
//
// Only the cached web fetch (WebManager) calls this layer. Requests handed in
// are owned from then on: released when served, dropped or cancelled.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameLib/services/web/ORequest.h"
#include "GameLib/talk/base/messagequeue.h"

namespace talk_base {
class Thread;
}

namespace zorva {

class OCurlDownloader : public std::enable_shared_from_this<OCurlDownloader> {
 public:
  enum class Kind { Download, Upload };

  OCurlDownloader(std::unique_ptr<ORequest> request, Kind kind);
  ~OCurlDownloader();
  OCurlDownloader(const OCurlDownloader&) = delete;
  OCurlDownloader& operator=(const OCurlDownloader&) = delete;

  // Run the transfer on the calling (worker) thread and post the result to
  // the main thread. Nothing of the downloader is touched after the post.
  void downloadRequest();
  void uploadData();

  // Main thread: makes a running transfer abort at its next progress report.
  void cancelDownload();

  // Ascending key order, each pair escaped and followed by "&".
  static std::string getPostData(const std::map<std::string, std::string>& fields);

  float progress() const;
  int32_t totalDownloadSize() const { return total_; }
  bool shouldCancelDownload() const { return cancel_.load(); }

  ORequest* request() const { return request_.get(); }
  Kind kind() const { return kind_; }
  const std::string& classId() const { return id_; }

  // The body being received; never grows past `limit`.
  struct Body {
    std::string bytes;
    size_t limit = ORequest::kDefaultMaxBodyBytes;
    bool overLimit = false;
  };

  // libcurl's hooks; `stream` is a Body.
  static size_t write_data(char* bytes, size_t size, size_t count, void* stream);
  int onProgress(int64_t totalToDownload, int64_t downloaded);

 private:
  // `extra` receives the libcurl handle to add the kind's own options.
  std::unique_ptr<OResponse> transfer(const std::function<void(void*)>& extra);
  void postResult(std::unique_ptr<OResponse> response);

  static constexpr const char* kTag = "OCurlDownloader";
  static std::atomic<int> idx;

  std::atomic<bool> cancel_{false};
  // Main thread only (written by the progress closures).
  int32_t received_ = 0;
  int32_t total_ = 0;
  // Worker thread only: the last counts posted, so idle reports post nothing.
  int64_t postedTotal_ = -1;
  int64_t postedReceived_ = -1;
  std::unique_ptr<ORequest> request_;
  Kind kind_;
  std::string id_;
};

class OHttpClient : public talk_base::MessageHandler {
 public:
  enum MessageId : uint32_t { MSG_DOWNLOAD = 0, MSG_UPLOAD = 1, MSG_CLEAR_QUEUE = 2 };

  static OHttpClient* getInstance();
  // Aborts what runs, drops what waits and stops the worker.
  static void destroyInstance();

  bool initNetworkThread();
  void send(ORequest* request);
  void sendImmediate(ORequest* request);
  void upload(ORequest* request);
  void cancelRequest(const std::string& key);
  // Releases the transfer object of a delivered download of `key`.
  void downloadCallbackCleanUp(const std::string& key);

  void OnMessage(talk_base::Message* msg) override;

  // One more root certificate file (PEM) trusted beside the system's store,
  // for every later transfer of this client and of the engine's HTTP client
  // (plat::curl); empty removes it. Test servers use it; no verification is
  // ever switched off. False when the file cannot be read.
  static bool setExtraTrustedCaFile(const std::string& pemPath);

  // Counts for tests and diagnostics.
  size_t queuedCount() const;
  size_t liveTransferCount() const;

 private:
  OHttpClient() = default;
  ~OHttpClient() override;

  struct Queued {
    std::unique_ptr<ORequest> request;
    OCurlDownloader::Kind kind;
  };

  void enqueue(ORequest* request, OCurlDownloader::Kind kind, bool front, const char* logPrefix);
  void serveNext(OCurlDownloader::Kind kind);
  friend class OCurlDownloader;
  static void finishUpload(OCurlDownloader* downloader);

  static constexpr const char* kTag = "OHttpClient";
  static OHttpClient* instance_;

  mutable std::mutex mutex_;
  // Set while the client is torn down: nothing new starts on the worker.
  std::atomic<bool> stopping_{false};
  // Key -> the transfer taken off the queue for it and not yet cleaned up.
  std::map<std::string, std::shared_ptr<OCurlDownloader>> urlCurlMap;
  // Key -> cancelled transfers awaiting their clean-up, oldest first.
  std::map<std::string, std::vector<std::shared_ptr<OCurlDownloader>>> urlCurlToBeRemovedMap;
  std::unique_ptr<talk_base::Thread> thread_;
  std::unique_ptr<std::deque<Queued>> queue_;
};

}  // namespace zorva
