#include "GameLib/services/web/OHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/web/WebUrl.h"
#include "GameLib/talk/base/thread.h"
#include "platform/CurlSupport.h"
#include "platform/Scheduler.h"

namespace zorva {

namespace {

constexpr long kTimeoutSec = 60;
constexpr int kMaxRedirects = 10;

void ensureCurlInitialised() { plat::curl::globalInit(); }

int xferInfo(void* clientp, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
  return static_cast<OCurlDownloader*>(clientp)->onProgress(dltotal, dlnow);
}

// Options every transfer shares: the app's safe options (protocols, full TLS
// verification, signals off, trusted roots) and bounds on the body and the
// whole transfer.
void setCommonOptions(CURL* h, const ORequest& request, const WebUrl& url,
                      OCurlDownloader::Body* sink, OCurlDownloader* owner) {
  plat::curl::setSafeOptions(h, request.sameHostHttpsOnly || request.httpsOnly ? "https" : "http,https");
  curl_easy_setopt(h, CURLOPT_CURLU, url.handle());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &OCurlDownloader::write_data);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, sink);
  // An announced length over the cap fails before any byte; the write hook
  // stops a body without one.
  const auto announced = std::min<uint64_t>(sink->limit, std::numeric_limits<curl_off_t>::max());
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(announced));
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &xferInfo);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, owner);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, kTimeoutSec);
  curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
}

// Performs the transfer; a same-host request follows its redirects itself so
// that no other server is ever asked. `refusal` explains a refused redirect.
CURLcode perform(CURL* h, const ORequest& request, const WebUrl& first,
                 OCurlDownloader::Body* sink, std::string* refusal) {
  if (!request.sameHostHttpsOnly) return curl_easy_perform(h);
  WebUrl hop;  // the parse the current hop was handed
  for (int hops = 0;; ++hops) {
    CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status < 300 || status >= 400) return code;
    char* next = nullptr;
    curl_easy_getinfo(h, CURLINFO_REDIRECT_URL, &next);
    if (!next) {
      *refusal = "redirect without a location";
      return CURLE_TOO_MANY_REDIRECTS;
    }
    if (hops >= kMaxRedirects) return CURLE_TOO_MANY_REDIRECTS;
    WebUrl target;
    if (!target.parse(next) || target.scheme() != "https" || !target.sameOrigin(first)) {
      *refusal = "redirect to another server refused";
      return CURLE_TOO_MANY_REDIRECTS;
    }
    hop = std::move(target);
    sink->bytes.clear();
    curl_easy_setopt(h, CURLOPT_CURLU, hop.handle());
  }
}

void fillFromTransfer(CURL* h, CURLcode code, const std::string& refusal,
                      OCurlDownloader::Body* sink, OResponse* response) {
  if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && sink->overLimit)) {
    code = CURLE_FILESIZE_EXCEEDED;
    response->resultCode = static_cast<int32_t>(code);
    response->isError = true;
    response->errorMessage =
        "response body larger than the limit of " + std::to_string(sink->limit) + " bytes";
    return;
  }
  response->resultCode = static_cast<int32_t>(code);
  if (code != CURLE_OK) {
    response->isError = true;
    response->errorMessage = refusal.empty() ? curl_easy_strerror(code) : refusal;
    return;
  }
  response->isError = false;
  char* contentType = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    response->contentType = contentType;
  char* effective = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective &&
      *effective)
    response->effectiveUrl = effective;
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  response->statusCode = status;
  response->data = std::make_unique<OResponse::Bytes>(sink->bytes.begin(), sink->bytes.end());
  response->body.swap(sink->bytes);
}

Log* log() { return Log::getInstance(); }

}  // namespace

// ---------------------------------------------------------------------------
// OCurlDownloader

std::atomic<int> OCurlDownloader::idx{1};

OCurlDownloader::OCurlDownloader(std::unique_ptr<ORequest> request, Kind kind)
    : request_(std::move(request)), kind_(kind), id_(std::to_string(idx.fetch_add(1))) {}

OCurlDownloader::~OCurlDownloader() = default;

size_t OCurlDownloader::write_data(char* bytes, size_t size, size_t count, void* stream) {
  auto* body = static_cast<Body*>(stream);
  const size_t n = size * count;
  if (n > body->limit - body->bytes.size()) {
    body->overLimit = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  body->bytes.append(bytes, n);
  return n;
}

float OCurlDownloader::progress() const {
  return ProgressUpdate::of(total_, received_).percentage;
}

void OCurlDownloader::cancelDownload() {
  if (!request_) {
    log()->writeLog(Log::LOG_DEBUG, kTag, "getCurrentRequest is NULL");
    return;
  }
  cancel_ = true;
  request_->progressCallback = nullptr;
}

int OCurlDownloader::onProgress(int64_t totalToDownload, int64_t downloaded) {
  if (cancel_) return 1;  // libcurl aborts the transfer
  if (kind_ != Kind::Download) return 0;
  if (totalToDownload == postedTotal_ && downloaded == postedReceived_) return 0;
  postedTotal_ = totalToDownload;
  postedReceived_ = downloaded;
  auto total = static_cast<int32_t>(totalToDownload);
  auto received = static_cast<int32_t>(downloaded);
  std::weak_ptr<OCurlDownloader> weak = weak_from_this();
  plat::Scheduler::getInstance()->performFunctionInMainThread([weak, total, received] {
    auto self = weak.lock();
    if (!self) return;
    int32_t previous = self->received_;
    self->total_ = total;
    self->received_ = received;
    if (received != previous && self->request_->progressCallback) {
      ProgressUpdate update = ProgressUpdate::of(total, received);
      self->request_->progressCallback(&update);
    }
  });
  return 0;
}

std::string OCurlDownloader::getPostData(const std::map<std::string, std::string>& fields) {
  ensureCurlInitialised();
  auto escape = [](const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    std::string out = escaped ? escaped : "";
    curl_free(escaped);
    return out;
  };
  std::string body;
  for (const auto& field : fields) body += escape(field.first) + "=" + escape(field.second) + "&";
  return body;
}

// One easy transfer of the request with the shared options plus `extra`.
std::unique_ptr<OResponse> OCurlDownloader::transfer(const std::function<void(void*)>& extra) {
  ensureCurlInitialised();
  auto response = std::make_unique<OResponse>();
  response->url = request_->url;
  CURL* h = curl_easy_init();
  if (!h) {
    response->isError = true;
    response->resultCode = CURLE_FAILED_INIT;
    response->errorMessage = curl_easy_strerror(CURLE_FAILED_INIT);
    return response;
  }
  WebUrl url;
  if (!url.parse(request_->url)) {
    curl_easy_cleanup(h);
    response->isError = true;
    response->resultCode = CURLE_URL_MALFORMAT;
    response->errorMessage = curl_easy_strerror(CURLE_URL_MALFORMAT);
    return response;
  }
  Body sink;
  sink.limit = request_->maxBodyBytes;
  setCommonOptions(h, *request_, url, &sink, this);
  extra(h);
  std::string refusal;
  CURLcode code = perform(h, *request_, url, &sink, &refusal);
  fillFromTransfer(h, code, refusal, &sink, response.get());
  curl_easy_cleanup(h);
  return response;
}

void OCurlDownloader::downloadRequest() {
  auto response = transfer([this](void* h) {
    if (request_->sameHostHttpsOnly) return;  // follows its redirects itself
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  });
  log()->writeLog(Log::LOG_DEBUG, "OHttpClient", "dispatchDownloadCallback url is %s for classId %s",
                  request_->getHashedUrl().c_str(), id_.c_str());
  postResult(std::move(response));
}

void OCurlDownloader::uploadData() {
  std::string fields = getPostData(request_->postData);
  auto response = transfer([&fields](void* h) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(fields.size()));
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, fields.c_str());
  });
  postResult(std::move(response));
}

void OCurlDownloader::postResult(std::unique_ptr<OResponse> response) {
  // The closure keeps the downloader (and so its request) alive until it has
  // run or been discarded; the callback is moved out first, so the clean-up
  // it triggers never destroys the function that is running.
  std::shared_ptr<OCurlDownloader> self = shared_from_this();
  std::shared_ptr<OResponse> shared(std::move(response));
  plat::Scheduler::getInstance()->performFunctionInMainThread([self, shared]() mutable {
    ORequest* request = self->request_.get();
    if (self->kind_ == Kind::Download) {
      request->progressCallback = nullptr;
      ORequest::Callback callback = std::move(request->callback);
      request->callback = nullptr;
      if (callback) callback(shared.get());
    } else {
      ORequest::Callback callback = std::move(request->uploadCallback);
      request->uploadCallback = nullptr;
      if (callback) callback(shared.get());
      OHttpClient::finishUpload(self.get());
    }
    shared.reset();
    self.reset();
  });
}

// ---------------------------------------------------------------------------
// OHttpClient

OHttpClient* OHttpClient::instance_ = nullptr;

OHttpClient* OHttpClient::getInstance() {
  if (!instance_) instance_ = new OHttpClient();
  return instance_;
}

void OHttpClient::destroyInstance() {
  delete instance_;
  instance_ = nullptr;
}

OHttpClient::~OHttpClient() {
  stopping_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& entry : urlCurlMap) entry.second->cancelDownload();
    for (auto& entry : urlCurlToBeRemovedMap)
      for (auto& d : entry.second) d->cancelDownload();
  }
  if (thread_) {
    thread_->Send(this, MSG_CLEAR_QUEUE);
    thread_->Stop();
    thread_.reset();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.reset();
  urlCurlMap.clear();
  urlCurlToBeRemovedMap.clear();
}

bool OHttpClient::setExtraTrustedCaFile(const std::string& pemPath) {
  return plat::curl::setExtraTrustedCaFile(pemPath);
}

bool OHttpClient::initNetworkThread() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!queue_) queue_ = std::make_unique<std::deque<Queued>>();
  if (!thread_) {
    thread_ = std::make_unique<talk_base::Thread>();
    thread_->Start();
  }
  return true;
}

void OHttpClient::enqueue(ORequest* raw, OCurlDownloader::Kind kind, bool front,
                          const char* logPrefix) {
  std::unique_ptr<ORequest> request(raw);
  if (!request) return;
  initNetworkThread();
  std::string key = request->getHashedUrl();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kind == OCurlDownloader::Kind::Download) {
      log()->writeLog(Log::LOG_DEBUG, kTag, "%s Adding to queue for downloading url %s", logPrefix,
                      key.c_str());
      if (urlCurlMap.count(key))
        log()->writeLog(Log::LOG_DEBUG, kTag, "%s Alredy in queue", logPrefix);
    }
    Queued item{std::move(request), kind};
    if (front)
      queue_->push_front(std::move(item));
    else
      queue_->push_back(std::move(item));
  }
  thread_->Post(this, kind == OCurlDownloader::Kind::Download ? MSG_DOWNLOAD : MSG_UPLOAD);
}

void OHttpClient::send(ORequest* request) {
  enqueue(request, OCurlDownloader::Kind::Download, false, "send Request");
}

void OHttpClient::sendImmediate(ORequest* request) {
  enqueue(request, OCurlDownloader::Kind::Download, true, "sendImmediate Request");
}

void OHttpClient::upload(ORequest* request) {
  enqueue(request, OCurlDownloader::Kind::Upload, false, "upload Request");
}

void OHttpClient::OnMessage(talk_base::Message* msg) {
  switch (msg->message_id) {
    case MSG_DOWNLOAD:
      serveNext(OCurlDownloader::Kind::Download);
      break;
    case MSG_UPLOAD:
      serveNext(OCurlDownloader::Kind::Upload);
      break;
    case MSG_CLEAR_QUEUE: {
      std::unique_ptr<std::deque<Queued>> dropped;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        log()->writeLog(Log::LOG_DEBUG, kTag, " clearing queue");
        dropped = std::move(queue_);
      }
      break;
    }
    default:
      break;
  }
}

void OHttpClient::serveNext(OCurlDownloader::Kind kind) {
  std::shared_ptr<OCurlDownloader> downloader;
  std::unique_ptr<ORequest> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!queue_ || stopping_) return;
    auto it = queue_->begin();
    while (it != queue_->end() && it->kind != kind) ++it;
    if (it == queue_->end()) return;
    std::unique_ptr<ORequest> request = std::move(it->request);
    queue_->erase(it);
    std::string key = request->getHashedUrl();
    bool busy = urlCurlMap.count(key) != 0;
    if (kind == OCurlDownloader::Kind::Download && busy) {
      log()->writeLog(Log::LOG_DEBUG, kTag,
                      "Request Alredy in queue for url %s Ideally should not happen", key.c_str());
      dropped = std::move(request);  // released outside the lock
    } else {
      downloader = std::make_shared<OCurlDownloader>(std::move(request), kind);
      if (!busy) urlCurlMap[key] = downloader;
    }
  }
  if (!downloader) return;
  if (kind == OCurlDownloader::Kind::Download) {
    downloader->downloadRequest();
  } else {
    log()->writeLog(Log::LOG_DEBUG, kTag, "Upload request recived is it ok");
    downloader->uploadData();
  }
}

void OHttpClient::cancelRequest(const std::string& key) {
  std::unique_ptr<ORequest> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = urlCurlMap.find(key);
  if (it != urlCurlMap.end()) {
    it->second->cancelDownload();
    log()->writeLog(Log::LOG_DEBUG, kTag,
                    "removed from urlCurlMap and added to urlCurlToBeRemovedMap for deleting url %s "
                    "class Id for curl downloader is %s",
                    key.c_str(), it->second->classId().c_str());
    urlCurlToBeRemovedMap[key].push_back(std::move(it->second));
    urlCurlMap.erase(it);
    return;
  }
  log()->writeLog(Log::LOG_DEBUG, kTag, "not found in urlCurlMap checking in request queue for url %s",
                  key.c_str());
  if (!queue_) return;
  for (auto rit = queue_->rbegin(); rit != queue_->rend(); ++rit) {
    if (rit->kind == OCurlDownloader::Kind::Download && rit->request->getHashedUrl() == key) {
      log()->writeLog(Log::LOG_DEBUG, kTag, "found in request queue for url %s removing", key.c_str());
      dropped = std::move(rit->request);
      queue_->erase(std::next(rit).base());
      return;
    }
  }
}

void OHttpClient::downloadCallbackCleanUp(const std::string& key) {
  std::shared_ptr<OCurlDownloader> released;  // destroyed after the lock is left
  std::lock_guard<std::mutex> lock(mutex_);
  auto removed = urlCurlToBeRemovedMap.find(key);
  if (removed != urlCurlToBeRemovedMap.end()) {
    auto& list = removed->second;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if ((*it)->kind() != OCurlDownloader::Kind::Download) continue;
      released = std::move(*it);
      list.erase(it);
      if (list.empty()) urlCurlToBeRemovedMap.erase(removed);
      log()->writeLog(Log::LOG_DEBUG, kTag,
                      "removed from urlCurlToBeRemovedMap for url %s deleting curlDownloader with id = %s",
                      key.c_str(), released->classId().c_str());
      return;
    }
  }
  auto it = urlCurlMap.find(key);
  if (it != urlCurlMap.end() && it->second->kind() == OCurlDownloader::Kind::Download) {
    released = std::move(it->second);
    urlCurlMap.erase(it);
    log()->writeLog(Log::LOG_DEBUG, kTag,
                    "removed from urlCurlMap for url %s deleting curlDownloader with id = %s",
                    key.c_str(), released->classId().c_str());
    return;
  }
  log()->writeLog(Log::LOG_DEBUG, kTag, "Nothing Remopved from cleanup");
}

void OHttpClient::finishUpload(OCurlDownloader* downloader) {
  if (!instance_) return;
  std::shared_ptr<OCurlDownloader> released;
  std::lock_guard<std::mutex> lock(instance_->mutex_);
  std::string key = downloader->request()->getHashedUrl();
  auto it = instance_->urlCurlMap.find(key);
  if (it != instance_->urlCurlMap.end() && it->second.get() == downloader) {
    released = std::move(it->second);
    instance_->urlCurlMap.erase(it);
    return;
  }
  auto removed = instance_->urlCurlToBeRemovedMap.find(key);
  if (removed == instance_->urlCurlToBeRemovedMap.end()) return;
  auto& list = removed->second;
  for (auto d = list.begin(); d != list.end(); ++d) {
    if (d->get() != downloader) continue;
    released = std::move(*d);
    list.erase(d);
    if (list.empty()) instance_->urlCurlToBeRemovedMap.erase(removed);
    return;
  }
}

size_t OHttpClient::queuedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_ ? queue_->size() : 0;
}

size_t OHttpClient::liveTransferCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = urlCurlMap.size();
  for (const auto& entry : urlCurlToBeRemovedMap) n += entry.second.size();
  return n;
}

}  // namespace zorva
