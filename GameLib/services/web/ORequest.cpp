#include "GameLib/services/web/ORequest.h"

#include <utility>

namespace zorva {

ProgressUpdate ProgressUpdate::of(double totalSize, double receivedSize) {
  ProgressUpdate update;
  update.totalSize = totalSize;
  update.percentage =
      totalSize < 1 ? 0.0f : static_cast<float>(receivedSize * 100.0 / totalSize);
  return update;
}

ORequest::ORequest(std::string url, Callback callback, std::string tag, bool userFlag, uint32_t ttl,
                   bool immediate)
    : url(std::move(url)),
      tag(std::move(tag)),
      immediate(immediate),
      userFlag(userFlag),
      ttl(ttl),
      callback(std::move(callback)) {}

std::string ORequest::getHashedUrl() const { return query.empty() ? url : url + "?" + query; }

OResponse::OResponse(std::string url, std::unique_ptr<Bytes> data, long statusCode, bool isError,
                     int32_t id, MEDIUM medium, std::string tag, bool userFlag)
    : url(std::move(url)),
      data(std::move(data)),
      statusCode(statusCode),
      isError(isError),
      tag(std::move(tag)),
      userFlag(userFlag),
      id(id),
      medium(medium) {}

OResponse::OResponse(const OResponse& other)
    : url(other.url),
      query(other.query),
      data(other.data ? std::make_unique<Bytes>(*other.data) : nullptr),
      statusCode(other.statusCode),
      isError(other.isError),
      tag(other.tag),
      userFlag(other.userFlag),
      id(other.id),
      cachedFilePath(other.cachedFilePath),
      contentType(other.contentType),
      body(other.body),
      errorMessage(other.errorMessage),
      resultCode(other.resultCode),
      request(other.request),
      effectiveUrl(other.effectiveUrl),
      medium(other.medium) {}

OResponse& OResponse::operator=(const OResponse& other) {
  if (this != &other) {
    OResponse copy(other);
    *this = std::move(copy);
  }
  return *this;
}

std::string OResponse::dataAsString() const {
  return data ? std::string(data->begin(), data->end()) : std::string();
}

}  // namespace zorva
