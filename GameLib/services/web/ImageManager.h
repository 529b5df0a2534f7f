// The older picture cache, of the web facade's design: a picture is answered
// from memory, from disk (the records file "imagecache.data" and the same
// ".oimg" files) or from the network through the engine's HTTP client
// (ImageDownloader); requests for one address share its download. Main
// thread only; callbacks run on the main thread, never inside getImage's
// download step.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/web/ORequest.h"
#include "GameLib/services/web/WebCacheStore.h"

namespace zorva {

// One picture fetched through the engine's HTTP client.
class ImageDownloader {
 public:
  // On the main thread: the body, or ok false with the reason.
  using Done = std::function<void(bool ok, const OResponse::Bytes& bytes, const std::string& error)>;
  static void download(const std::string& url, Done done);
};

class ImageManager {
 public:
  static constexpr const char* kRecordsFileName = "imagecache.data";
  // The picture's bytes, or null when it could not be fetched.
  using Callback = std::function<void(const std::string& url, const OResponse::Bytes* bytes)>;

  static ImageManager* getInstance();
  // Forgets the caches in memory; downloads under way answer nobody.
  static void destroyInstance();

  // -1 refused (no address or no callback), 0 answered from a cache (the
  // callback has run), 1 waiting for the download.
  int getImage(const std::string& url, Callback callback, uint32_t ttlSeconds = 86400);
  std::string getCompleteFileName(const std::string& url) const;
  bool isFileExist(const std::string& url) const { return !getCompleteFileName(url).empty(); }

 private:
  ImageManager();
  ~ImageManager();

  struct Waiter {
    Callback callback;
    uint32_t expiry;  // absolute
  };
  void onDownloaded(const std::string& url, bool ok, const OResponse::Bytes& bytes);

  static constexpr const char* kTag = "ImageManager";
  static ImageManager* instance_;

  WebCacheStore cache_;
  std::map<std::string, std::vector<Waiter>> waiting_;  // by address, in arrival order
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace zorva
