#include "GameLib/services/web/WebManager.h"

#include <utility>

#include "GameLib/services/foundation/HttpsLink.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/web/OHttpClient.h"

namespace zorva {

namespace {

Log* log() { return Log::getInstance(); }

WebManager::NetworkProbe& networkProbe() {
  static WebManager::NetworkProbe probe;
  return probe;
}

}  // namespace

WebManager* WebManager::instance_ = nullptr;
int WebManager::lastRequestId_ = 0;

WebManager* WebManager::getInstance() {
  if (!instance_) instance_ = new WebManager();
  return instance_;
}

void WebManager::destroyInstance() {
  delete instance_;
  instance_ = nullptr;
}

void WebManager::setNetworkProbe(NetworkProbe probe) { networkProbe() = std::move(probe); }

bool WebManager::networkAvailable() const {
  const NetworkProbe& probe = networkProbe();
  return !probe || probe();
}

WebManager::WebManager() { cache_.open(); }

WebManager::~WebManager() {
  *alive_ = false;
  cancelAll();
}

// ---------------------------------------------------------------------------
// Files

std::string WebManager::createUrl(const std::string& url, const std::string& query) {
  return query.empty() ? url : url + "?" + query;
}

std::string WebManager::getCompleteFileName(const std::string& url, const std::string& query) {
  return cache_.completeFileName(createUrl(url, query));
}

bool WebManager::isFileExist(const std::string& url) { return !getCompleteFileName(url, "").empty(); }

void WebManager::deleteFileWithUrl(const std::string& url, const std::string& query) {
  std::string key = createUrl(url, query);
  std::lock_guard<std::mutex> lock(mutex_);
  cache_.forget(key);
}

// ---------------------------------------------------------------------------
// Downloads

int WebManager::getWebPage(ORequest* raw) {
  std::unique_ptr<ORequest> request(raw);
  if (!request || !request->callback) return -1;
  return downloadRequest(request.release());
}

int WebManager::fetchWebPage(ORequest* raw) { return fetchWebPage(raw, nullptr); }

int WebManager::fetchWebPage(ORequest* raw, FetchDone done) {
  std::unique_ptr<ORequest> request(raw);
  if (!request) return -1;
  request->callback = nullptr;
  if (done) {
    const std::string diskKey = request->cacheKey.empty() ? request->getHashedUrl() : request->cacheKey;
    request->callback = [this, done, diskKey](OResponse* response) {
      bool stored = false;
      if (!response->isError) {
        if (response->medium == OResponse::MEDIUM_NETWORK)
          stored = !response->cachedFilePath.empty();
        else
          stored = response->medium == OResponse::MEDIUM_DISK || isFileExist(diskKey);
      }
      done(stored);
    };
  }
  return downloadRequest(request.release());
}

int WebManager::downloadRequest(ORequest* raw) {
  std::unique_ptr<ORequest> request(raw);
  if (!request || request->url.empty()) return -1;
  if (request->httpsOnly && !isHttpsLink(request->url)) {
    // The address may carry a token: only that it was refused is logged.
    log()->writeLog(Log::LOG_ERROR, kTag, std::string("refused an address that is not https"));
    return -1;
  }
  if (!networkAvailable()) return -1;
  if (request->url.compare(0, 4, "http") != 0)
    log()->writeLog(Log::LOG_DEBUG, kTag, "url is not in correct format %s", request->url.c_str());

  const std::string key = request->getHashedUrl();
  const std::string diskKey = request->cacheKey.empty() ? key : request->cacheKey;
  const uint32_t now = WebCacheStore::nowSeconds();
  auto bytes = std::make_unique<OResponse::Bytes>();
  const OResponse::MEDIUM medium =
      request->alwaysDownload ? OResponse::MEDIUM_NONE : cache_.find(key, diskKey, now, bytes.get());

  if (medium != OResponse::MEDIUM_NONE) {
    OResponse response(request->url, std::move(bytes), 200, false, 0, medium, request->tag,
                       request->userFlag);
    response.query = request->query;
    response.request = request.get();
    ORequest::Callback callback = std::move(request->callback);
    if (callback) callback(&response);
    return 0;  // the request and the response are released here
  }

  int id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = ++lastRequestId_;
  }
  request->id = id;
  request->ttl = now + request->ttl;  // from here on an absolute expiry
  startTransfer(std::move(request));
  return id;
}

void WebManager::startTransfer(std::unique_ptr<ORequest> request) {
  const std::string key = request->getHashedUrl();
  const int id = request->id;
  std::unique_ptr<ORequest> transfer;
  bool immediate = request->immediate;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ORequest& first = *request;
    runningRequests_[id] = std::move(request);
    auto waiting = waitingLists_.find(key);
    if (waiting != waitingLists_.end()) {
      waiting->second.ids.push_back(id);  // shares the transfer under way
      return;
    }
    const uint64_t serial = ++lastTransfer_;
    waitingLists_[key] = WaitingList{serial, {id}};

    transfer = std::make_unique<ORequest>();
    transfer->url = first.url;
    transfer->query = first.query;
    transfer->ttl = first.ttl;
    transfer->cacheKey = first.cacheKey;
    transfer->sameHostHttpsOnly = first.sameHostHttpsOnly;
    transfer->httpsOnly = first.httpsOnly;
    transfer->maxBodyBytes = first.maxBodyBytes;
    std::weak_ptr<bool> alive = alive_;
    if (first.progressCallback) {
      // Looked up at each report: a cancelled first request hears nothing.
      transfer->progressCallback = [this, alive, id](ProgressUpdate* update) {
        if (alive.lock()) forwardProgress(id, update);
      };
    }
    ORequest* transferRequest = transfer.get();
    transfer->callback = [this, alive, key, serial, transferRequest](OResponse* response) {
      if (alive.lock())
        onTransferDone(key, serial, *transferRequest, response);
      else
        OHttpClient::getInstance()->downloadCallbackCleanUp(key);
    };
  }
  if (immediate)
    OHttpClient::getInstance()->sendImmediate(transfer.release());
  else
    OHttpClient::getInstance()->send(transfer.release());
}

void WebManager::forwardProgress(int firstId, ProgressUpdate* update) {
  ORequest::ProgressCallback callback;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = runningRequests_.find(firstId);
    if (it == runningRequests_.end()) return;
    callback = it->second->progressCallback;
  }
  if (callback) callback(update);
}

void WebManager::onTransferDone(const std::string& key, uint64_t transfer,
                                const ORequest& transferRequest, OResponse* response) {
  response->medium = OResponse::MEDIUM_NETWORK;
  response->url = transferRequest.url;
  uint32_t expiry = transferRequest.ttl;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto waiting = waitingLists_.find(key);
    if (waiting == waitingLists_.end() || waiting->second.transfer != transfer) {
      // Every waiter was cancelled; a newer transfer may own the key by now.
      OHttpClient::getInstance()->downloadCallbackCleanUp(key);
      return;
    }
    auto last = runningRequests_.find(waiting->second.ids.back());
    if (last != runningRequests_.end()) expiry = last->second->ttl;
    auto first = runningRequests_.find(waiting->second.ids.front());
    response->request = first != runningRequests_.end() ? first->second.get() : nullptr;
  }
  if (!response->isError) {
    static const OResponse::Bytes kEmpty;
    const OResponse::Bytes& bytes = response->data ? *response->data : kEmpty;
    cache_.addToMemory(key, bytes, expiry);
    const std::string diskKey =
        transferRequest.cacheKey.empty() ? key : transferRequest.cacheKey;
    cache_.storeOnDisk(diskKey, bytes, expiry, &response->cachedFilePath);
  }
  executeCallbacks(key, *response);
}

void WebManager::executeCallbacks(const std::string& key, const OResponse& response) {
  struct Delivery {
    std::unique_ptr<ORequest> request;
    std::unique_ptr<OResponse> response;
  };
  std::vector<Delivery> deliveries;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto waiting = waitingLists_.find(key);
    if (waiting != waitingLists_.end()) {
      for (int id : waiting->second.ids) {
        auto running = runningRequests_.find(id);
        if (running == runningRequests_.end()) continue;
        Delivery delivery{std::move(running->second), std::make_unique<OResponse>(response)};
        runningRequests_.erase(running);
        delivery.response->id = delivery.request->id;
        delivery.response->tag = delivery.request->tag;
        delivery.response->userFlag = delivery.request->userFlag;
        delivery.response->request = delivery.request.get();
        deliveries.push_back(std::move(delivery));
      }
      waitingLists_.erase(waiting);
    }
    OHttpClient::getInstance()->downloadCallbackCleanUp(key);
  }
  // Outside the lock and with the key's list gone: a callback may start new
  // requests, also for the same key.
  for (Delivery& delivery : deliveries) {
    ORequest::Callback callback = std::move(delivery.request->callback);
    if (!callback) continue;
    log()->writeLog(Log::LOG_DEBUG, kTag, "Executing Callback of reqId %d, for url = %s",
                    delivery.response->id, delivery.response->url.c_str());
    callback(delivery.response.get());
    delivery.response.reset();
    delivery.request.reset();
  }
}

// ---------------------------------------------------------------------------
// Uploads and cancelling

void WebManager::uploadData(ORequest* raw) {
  std::unique_ptr<ORequest> request(raw);
  if (!request) return;
  if (!request->url.empty() && networkAvailable() && !background_) {
    OHttpClient::getInstance()->upload(request.release());
    return;
  }
  OResponse response;
  response.url = request->url;
  response.isError = true;
  response.errorMessage = kBackgroundRefusal;
  ORequest::Callback callback = std::move(request->uploadCallback);
  if (callback) callback(&response);
}

void WebManager::cancelRequest(int id) {
  static const char* kCancelTag = "WebManager::cancelRequest";
  log()->writeLog(Log::LOG_INFO, kCancelTag, "Cancelling request for ReqId = %d", id);
  std::unique_ptr<ORequest> released;
  std::string key;
  bool lastWaiter = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto running = runningRequests_.find(id);
    if (running == runningRequests_.end()) {
      log()->writeLog(Log::LOG_ERROR, kCancelTag,
                      "Cancel Request Id (%d) not found in running request cache.\n%s", id,
                      "Either request has already been completed, or it was never recieved");
      return;
    }
    released = std::move(running->second);
    runningRequests_.erase(running);
    key = released->getHashedUrl();
    auto waiting = waitingLists_.find(key);
    if (waiting != waitingLists_.end()) {
      auto& ids = waiting->second.ids;
      for (auto it = ids.begin(); it != ids.end(); ++it) {
        if (*it == id) {
          ids.erase(it);
          break;
        }
      }
      if (ids.empty()) {
        waitingLists_.erase(waiting);
        lastWaiter = true;
      }
    }
  }
  // The transfer stops only when nobody waits for it any more; the others
  // still get their answer.
  if (lastWaiter) OHttpClient::getInstance()->cancelRequest(key);
}

void WebManager::cancelRequest(const std::vector<int>& ids) {
  for (int id : ids) cancelRequest(id);
}

void WebManager::cancelRequest(const std::string& tag) {
  log()->writeLog(Log::LOG_INFO, kTag, "Cancelling requests for tag = %s", tag.c_str());
  std::vector<int> ids;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& running : runningRequests_)
      if (running.second->tag == tag) ids.push_back(running.first);
  }
  cancelRequest(ids);
}

void WebManager::cancelAll() {
  std::vector<int> ids;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& running : runningRequests_) ids.push_back(running.first);
  }
  cancelRequest(ids);
}

std::vector<std::string> WebManager::getAllRequestedUrls() {
  std::vector<std::string> keys;
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& running : runningRequests_) keys.push_back(running.second->getHashedUrl());
  return keys;
}

}  // namespace zorva
