#include "GameLib/services/web/WebManager.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/web/OHttpClient.h"
#include "platform/FileUtils.h"

namespace zorva {

namespace {

Log* log() { return Log::getInstance(); }

WebManager::NetworkProbe& networkProbe() {
  static WebManager::NetworkProbe probe;
  return probe;
}

// Whole-token decimal with an optional sign; false for anything else.
bool parseSigned(const std::string& text, long long* value) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0') return false;
  *value = v;
  return true;
}

bool parseExpiry(const std::string& text, uint32_t* expiry) {
  long long v = 0;
  if (!parseSigned(text, &v) || v < 0 || v > static_cast<long long>(UINT32_MAX)) return false;
  *expiry = static_cast<uint32_t>(v);
  return true;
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

uint32_t WebManager::nowSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

WebManager::WebManager() {
  sanitiseDiskCache();
  readRecords();
}

WebManager::~WebManager() {
  *alive_ = false;
  cancelAll();
}

// ---------------------------------------------------------------------------
// Files

std::string WebManager::getBaseFilePath() const {
  return plat::FileUtils::getInstance()->getWritablePath();
}

std::string WebManager::encodeFilename(const std::string& key) { return md5(key) + ".oimg"; }

std::string WebManager::createUrl(const std::string& url, const std::string& query) {
  return query.empty() ? url : url + "?" + query;
}

bool WebManager::isStorableKey(const std::string& key) {
  if (key.empty()) return false;
  for (unsigned char c : key)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool WebManager::readCacheFile(const std::string& fileName, std::string* contents) const {
  std::string path = getBaseFilePath() + fileName;
  if (!plat::FileUtils::getInstance()->readFile(path, contents)) {
    log()->writeLog(Log::LOG_ERROR, kTag, "Could NOT read WebPage file : %s", path.c_str());
    return false;
  }
  log()->writeLog(Log::LOG_DEBUG, kTag, "Read WebPage file : %s", path.c_str());
  return true;
}

void WebManager::deleteFile(const std::string& fileName) const {
  std::string path = getBaseFilePath() + fileName;
  if (std::remove(path.c_str()) != 0)
    log()->writeLog(Log::LOG_ERROR, kTag, "Error removing file : %s", path.c_str());
  else
    log()->writeLog(Log::LOG_DEBUG, kTag, "Removed file : %s", path.c_str());
}

void WebManager::sanitiseDiskCache() {
  std::string path = getBaseFilePath() + kRecordsFileName;
  log()->writeLog(Log::LOG_DEBUG, kTag, "syncdisk called with filePath as %s", path.c_str());
  std::string contents;
  if (!plat::FileUtils::getInstance()->readFile(path, &contents)) {
    log()->writeLog(Log::LOG_ERROR, kTag, "Error in opening records file for syncing");
    return;
  }
  uint32_t now = nowSeconds();
  std::istringstream in(contents);
  std::string kept;
  std::string key, expiryText;
  while (in >> key >> expiryText) {
    uint32_t expiry = 0;
    long long signedExpiry = 0;
    if (parseExpiry(expiryText, &expiry) && expiry >= now) {
      kept += key + " " + expiryText + "\n";
      continue;
    }
    if (parseSigned(expiryText, &signedExpiry) && signedExpiry < static_cast<long long>(now))
      log()->writeLog(Log::LOG_DEBUG, kTag, "syncdisk delete file as ttl is expired url is %s %s",
                      key.c_str(), expiryText.c_str());
    deleteFile(encodeFilename(key));
  }
  // Replaced whole through a temporary file: a crash keeps the old records.
  if (!plat::FileUtils::getInstance()->writeFileAtomically(path, kept))
    log()->writeLog(Log::LOG_ERROR, kTag, "Could NOT write file : %s", path.c_str());
}

void WebManager::readRecords() {
  std::string contents;
  if (!plat::FileUtils::getInstance()->readFile(getBaseFilePath() + kRecordsFileName, &contents)) {
    log()->writeLog(Log::LOG_ERROR, kTag, "Error in opening disk cache file");
    return;
  }
  std::istringstream in(contents);
  std::string key, expiryText;
  while (in >> key >> expiryText) {
    uint32_t expiry = 0;
    if (parseExpiry(expiryText, &expiry)) diskRecords_.emplace(key, expiry);  // first line wins
  }
  log()->writeLog(Log::LOG_DEBUG, kTag, "Read disk cache records from disk");
}

void WebManager::flushRecords() {
  std::string text;
  for (const auto& record : diskRecords_)
    text += record.first + " " + std::to_string(record.second) + "\n";
  std::string path = getBaseFilePath() + kRecordsFileName;
  if (!plat::FileUtils::getInstance()->writeFileAtomically(path, text)) {
    log()->writeLog(Log::LOG_ERROR, kTag, "Could NOT write file : %s", path.c_str());
    return;
  }
  log()->writeLog(Log::LOG_DEBUG, kTag, "Flushed disk cache records to disk");
}

void WebManager::addToMemory(const std::string& key, const OResponse::Bytes& bytes,
                             uint32_t expiry) {
  if (memoryCache_.emplace(key, MemoryEntry{bytes, expiry}).second)
    log()->writeLog(Log::LOG_DEBUG, kTag, "Added to memory cache : %s", key.c_str());
}

bool WebManager::storeOnDisk(const std::string& diskKey, const OResponse::Bytes& bytes,
                             uint32_t expiry, std::string* storedPath) {
  if (!isStorableKey(diskKey)) {
    log()->writeLog(Log::LOG_ERROR, kTag, "key not stored on disk: %s", diskKey.c_str());
    return false;
  }
  std::string path = getBaseFilePath() + encodeFilename(diskKey);
  // The body lands before its record, so a record never names a torn file.
  if (!plat::FileUtils::getInstance()->writeFileAtomically(path,
                                                          std::string(bytes.begin(), bytes.end()))) {
    log()->writeLog(Log::LOG_ERROR, kTag, "Could NOT write file : %s", path.c_str());
    return false;
  }
  log()->writeLog(Log::LOG_DEBUG, kTag, "Wrote WebPage file : %s", path.c_str());
  diskRecords_.emplace(diskKey, expiry);
  flushRecords();
  log()->writeLog(Log::LOG_DEBUG, kTag, "Added to disk cache : %s", diskKey.c_str());
  *storedPath = path;
  return true;
}

std::string WebManager::getCompleteFileName(const std::string& url, const std::string& query) {
  std::string path = getBaseFilePath() + encodeFilename(createUrl(url, query));
  std::ifstream in(path, std::ios::binary);
  return in ? path : std::string();
}

bool WebManager::isFileExist(const std::string& url) { return !getCompleteFileName(url, "").empty(); }

void WebManager::deleteFileWithUrl(const std::string& url, const std::string& query) {
  std::string key = createUrl(url, query);
  std::lock_guard<std::mutex> lock(mutex_);
  deleteFile(encodeFilename(key));
  memoryCache_.erase(key);
  diskRecords_.erase(key);  // the records file keeps the line until its next rewrite
}

// ---------------------------------------------------------------------------
// Downloads

int WebManager::getWebPage(ORequest* raw) {
  std::unique_ptr<ORequest> request(raw);
  if (!request || !request->callback) return -1;
  return downloadRequest(request.release());
}

int WebManager::fetchWebPage(ORequest* raw) {
  std::unique_ptr<ORequest> request(raw);
  if (!request) return -1;
  request->callback = nullptr;
  return downloadRequest(request.release());
}

int WebManager::downloadRequest(ORequest* raw) {
  std::unique_ptr<ORequest> request(raw);
  if (!request || request->url.empty() || !networkAvailable()) return -1;
  if (request->url.compare(0, 4, "http") != 0)
    log()->writeLog(Log::LOG_DEBUG, kTag, "url is not in correct format %s", request->url.c_str());

  const std::string key = request->getHashedUrl();
  const std::string diskKey = request->cacheKey.empty() ? key : request->cacheKey;
  const uint32_t now = nowSeconds();
  std::unique_ptr<OResponse::Bytes> bytes;
  OResponse::MEDIUM medium = OResponse::MEDIUM_NONE;

  auto memory = memoryCache_.find(key);
  if (memory != memoryCache_.end() && memory->second.expiry > now) {
    log()->writeLog(Log::LOG_DEBUG, kTag, "Retrieved %s from memory cache", key.c_str());
    bytes = std::make_unique<OResponse::Bytes>(memory->second.bytes);
    medium = OResponse::MEDIUM_MEMORY;
  }
  if (!bytes) {
    auto record = diskRecords_.find(diskKey);
    if (record != diskRecords_.end() && record->second > now) {
      std::string contents;
      if (readCacheFile(encodeFilename(diskKey), &contents)) {
        log()->writeLog(Log::LOG_DEBUG, kTag, "Retrieved %s from disk cache", key.c_str());
        bytes = std::make_unique<OResponse::Bytes>(contents.begin(), contents.end());
        addToMemory(key, *bytes, record->second);
        medium = OResponse::MEDIUM_DISK;
      } else {
        log()->writeLog(Log::LOG_ERROR, kTag, "Invalid disk cache entry detected! Rogue url : %s",
                        diskKey.c_str());
        diskRecords_.erase(record);
        flushRecords();
      }
    } else if (record != diskRecords_.end()) {
      log()->writeLog(Log::LOG_DEBUG, kTag, "Disk file was not fresh. Re-download :  %s",
                      diskKey.c_str());
      diskRecords_.erase(record);
      flushRecords();
      deleteFile(encodeFilename(diskKey));
    }
  }

  if (bytes) {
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
    addToMemory(key, bytes, expiry);
    const std::string diskKey =
        transferRequest.cacheKey.empty() ? key : transferRequest.cacheKey;
    storeOnDisk(diskKey, bytes, expiry, &response->cachedFilePath);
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
