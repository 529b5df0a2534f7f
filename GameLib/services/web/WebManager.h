// The single entry point for web resources: a download is answered from the
// memory cache, from the disk cache in the writable folder, or from the
// network through the transfer thread; requests for one key that arrive while
// its transfer is under way share it. Uploads go straight to the transfer
// thread. Main thread only; callbacks always run on the main thread, never
// under the facade's lock.
//
// The caches are a WebCacheStore over the records file "webcache.data".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "GameLib/services/web/ORequest.h"
#include "GameLib/services/web/WebCacheStore.h"

namespace zorva {

class WebManager {
 public:
  static constexpr const char* kRecordsFileName = "webcache.data";
  static constexpr const char* kBackgroundRefusal =
      "Either url is empty or network not available or app is in background";

  static WebManager* getInstance();
  // Cancels what runs and forgets the caches in memory (an app restart).
  static void destroyInstance();

  // Whether the device has a network; the device bridge installs its flag at
  // start-up. Without one the network counts as available.
  using NetworkProbe = std::function<bool()>;
  static void setNetworkProbe(NetworkProbe probe);

  // -1 refused (no callback ever), 0 answered from a cache (the callback has
  // run), else the id of the request waiting for its transfer. The request is
  // owned by the facade from the call on, on every path.
  int getWebPage(ORequest* request);
  int fetchWebPage(ORequest* request);
  // The same, and `done` is told on the main thread whether the body is now
  // in the disk cache under the request's key. Not told when refused (-1).
  using FetchDone = std::function<void(bool inDiskCache)>;
  int fetchWebPage(ORequest* request, FetchDone done);
  int downloadRequest(ORequest* request);
  void uploadData(ORequest* request);

  // A cancelled request is released without a callback.
  void cancelRequest(int id);
  void cancelRequest(const std::vector<int>& ids);
  void cancelRequest(const std::string& tag);
  void cancelAll();

  void setInBackground(bool inBackground) { background_ = inBackground; }
  bool isInBackground() const { return background_; }

  std::string getCompleteFileName(const std::string& url, const std::string& query);
  bool isFileExist(const std::string& url);
  void deleteFileWithUrl(const std::string& url, const std::string& query);
  static std::string createUrl(const std::string& url, const std::string& query);
  std::string getBaseFilePath() const { return cache_.basePath(); }
  static std::string encodeFilename(const std::string& key) {
    return WebCacheStore::encodeFilename(key);
  }
  std::vector<std::string> getAllRequestedUrls();

  static bool isStorableKey(const std::string& key) { return WebCacheStore::isStorableKey(key); }

 private:
  WebManager();
  ~WebManager();
  WebManager(const WebManager&) = delete;
  WebManager& operator=(const WebManager&) = delete;

  struct WaitingList {
    uint64_t transfer;     // which transfer the ids wait for
    std::vector<int> ids;  // in arrival order
  };

  bool networkAvailable() const;

  void startTransfer(std::unique_ptr<ORequest> request);
  void onTransferDone(const std::string& key, uint64_t transfer, const ORequest& transferRequest,
                      OResponse* response);
  void executeCallbacks(const std::string& key, const OResponse& response);
  void forwardProgress(int firstId, ProgressUpdate* update);

  static constexpr const char* kTag = "WebManager";
  static WebManager* instance_;
  static int lastRequestId_;  // for the life of the process

  std::mutex mutex_;
  WebCacheStore cache_{kTag, kRecordsFileName};
  std::map<int, std::unique_ptr<ORequest>> runningRequests_;
  std::map<std::string, WaitingList> waitingLists_;
  uint64_t lastTransfer_ = 0;
  bool background_ = false;
  // Completion closures of transfers outlive a destroyed facade harmlessly.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorva
