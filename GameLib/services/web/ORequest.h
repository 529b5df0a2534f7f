// The record with which any part of the app asks the web services for a
// download or an upload, and the response handed back on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zorva {

class OResponse;

struct ProgressUpdate {
  double totalSize = 0;   // bytes expected; 0 until the server announced it
  float percentage = 0;   // 0 while totalSize is below 1
  static ProgressUpdate of(double totalSize, double receivedSize);
};

class ORequest {
 public:
  using Callback = std::function<void(OResponse*)>;
  using ProgressCallback = std::function<void(ProgressUpdate*)>;

  // Bodies are held whole in memory: a larger one fails the request.
  static constexpr size_t kDefaultMaxBodyBytes = 4u << 20;

  ORequest() = default;
  ORequest(std::string url, Callback callback, std::string tag = "", bool userFlag = false,
           uint32_t ttl = 86400, bool immediate = false);

  // url, or url + "?" + query; every map and file of the cache is keyed by it.
  std::string getHashedUrl() const;

  std::string url;
  std::string query;     // part of the key, never sent
  std::string cacheKey;  // names the disk file and record instead of the key
  std::string tag;
  bool immediate = false;
  bool userFlag = false;
  uint32_t ttl = 86400;  // seconds; an absolute expiry once it goes to the network
  int32_t id = 0;
  std::map<std::string, std::string> postData;
  Callback callback;
  ProgressCallback progressCallback;
  Callback uploadCallback;
  // https only, and redirects only to the same host and port (script
  // downloads: code must come from the server that was asked).
  bool sameHostHttpsOnly = false;
  // The address and every redirect must be https (isHttpsLink): set for
  // addresses that a server or a downloaded file supplies. Any other address
  // is refused before a cache or the network is asked.
  bool httpsOnly = false;
  // The most bytes of response body this request takes (announced or sent).
  size_t maxBodyBytes = kDefaultMaxBodyBytes;
  // Go to the network even when a cache holds the key: the caches are not
  // asked, the body fetched replaces the cached one. (A file kept under a
  // fixed cache key and fetched from a new address.)
  bool alwaysDownload = false;
};

class OResponse {
 public:
  enum MEDIUM { MEDIUM_NONE = 0, MEDIUM_MEMORY = 1, MEDIUM_DISK = 2, MEDIUM_NETWORK = 3 };
  using Bytes = std::vector<char>;

  OResponse() = default;
  OResponse(std::string url, std::unique_ptr<Bytes> data, long statusCode, bool isError,
            int32_t id, MEDIUM medium, std::string tag, bool userFlag);
  // A copy owns its own copy of the bytes.
  OResponse(const OResponse& other);
  OResponse& operator=(const OResponse& other);
  OResponse(OResponse&&) = default;
  OResponse& operator=(OResponse&&) = default;
  ~OResponse() = default;

  std::string url;
  std::string query;
  std::unique_ptr<Bytes> data;  // null when there is no body
  long statusCode = 0;
  bool isError = false;
  std::string tag;
  bool userFlag = false;
  int32_t id = 0;
  std::string cachedFilePath;
  std::string contentType;
  std::string body;
  std::string errorMessage;
  int32_t resultCode = 0;
  ORequest* request = nullptr;  // not owned; null on upload responses
  std::string effectiveUrl;
  MEDIUM medium = MEDIUM_NONE;

  // The body's bytes as text (empty without data).
  std::string dataAsString() const;
};

}  // namespace zorva
