#include "GameLib/services/web/ImageManager.h"

#include <utility>

#include "GameLib/services/foundation/Log.h"
#include "platform/network/HttpClient.h"

namespace zorva {

void ImageDownloader::download(const std::string& url, Done done) {
  auto request = std::make_shared<plat::network::HttpRequest>();
  request->setUrl(url);
  request->setRequestType(plat::network::HttpRequest::Type::GET);
  request->setResponseCallback(
      [done = std::move(done)](plat::network::HttpClient*, plat::network::HttpResponse* response) {
        if (done) done(response->isSucceed(), response->getResponseData(), response->getErrorBuffer());
      });
  plat::network::HttpClient::getInstance()->send(std::move(request));
}

ImageManager* ImageManager::instance_ = nullptr;

ImageManager* ImageManager::getInstance() {
  if (!instance_) instance_ = new ImageManager();
  return instance_;
}

void ImageManager::destroyInstance() {
  delete instance_;
  instance_ = nullptr;
}

ImageManager::ImageManager() : cache_(kTag, kRecordsFileName) { cache_.open(); }

ImageManager::~ImageManager() { *alive_ = false; }

std::string ImageManager::getCompleteFileName(const std::string& url) const {
  return cache_.completeFileName(url);
}

int ImageManager::getImage(const std::string& url, Callback callback, uint32_t ttlSeconds) {
  if (url.empty() || !callback) return -1;
  const uint32_t now = WebCacheStore::nowSeconds();
  OResponse::Bytes bytes;
  if (cache_.find(url, url, now, &bytes) != OResponse::MEDIUM_NONE) {
    callback(url, &bytes);
    return 0;
  }
  std::vector<Waiter>& waiters = waiting_[url];
  waiters.push_back(Waiter{std::move(callback), now + ttlSeconds});
  if (waiters.size() > 1) return 1;  // shares the download under way
  std::weak_ptr<bool> alive = alive_;
  ImageDownloader::download(url, [this, alive, url](bool ok, const OResponse::Bytes& body,
                                                    const std::string& error) {
    if (!alive.lock()) return;
    if (!ok)
      Log::getInstance()->writeLog(Log::LOG_ERROR, kTag, "Download failed for %s: %s", url.c_str(),
                                   error.c_str());
    onDownloaded(url, ok, body);
  });
  return 1;
}

void ImageManager::onDownloaded(const std::string& url, bool ok, const OResponse::Bytes& bytes) {
  auto found = waiting_.find(url);
  if (found == waiting_.end()) return;
  std::vector<Waiter> waiters = std::move(found->second);
  // Gone before the callbacks run: a callback may ask for the same picture.
  waiting_.erase(found);
  if (ok) {
    // The latest request sets how long the picture stays.
    const uint32_t expiry = waiters.back().expiry;
    cache_.addToMemory(url, bytes, expiry);
    std::string path;
    cache_.storeOnDisk(url, bytes, expiry, &path);
  }
  for (Waiter& waiter : waiters) waiter.callback(url, ok ? &bytes : nullptr);
}

}  // namespace zorva
