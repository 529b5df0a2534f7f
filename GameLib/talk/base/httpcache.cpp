// The response cache behind HttpClient: entries keyed by verb and URI hold
// the header block (resource 0) and the body (resource 1).
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "GameLib/talk/base/httpclient.h"

namespace talk_base {

namespace {

const size_t kCacheHeader = 0;
const size_t kCacheBody = 1;
const size_t kCopyBufferSize = 64 * 1024;

enum CacheFreshness { CACHE_FRESH, CACHE_STALE, CACHE_UNUSABLE };
enum ValidatorStrength { VALIDATOR_NONE, VALIDATOR_WEAK, VALIDATOR_STRONG };

std::string Trim(const std::string& text) {
  size_t start = 0, end = text.size();
  while (start < end && isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(start, end - start);
}

bool HeaderDate(const HttpData& data, HttpHeader header, long long* seconds) {
  std::string text;
  unsigned long value = 0;
  if (!data.hasHeader(header, &text) || !HttpDateToSeconds(text, &value)) return false;
  *seconds = static_cast<long long>(value);
  return true;
}

bool IsDecimal(const std::string& text) {
  if (text.empty()) return false;
  for (char ch : text) {
    if (!isdigit(static_cast<unsigned char>(ch))) return false;
  }
  return true;
}

CacheFreshness GetCacheFreshness(const HttpResponseData& response) {
  long long date = 0;
  if (!HeaderDate(response, HH_DATE, &date)) return CACHE_UNUSABLE;
  long long now = static_cast<long long>(time(nullptr));

  long long age = 0;
  std::string age_text;
  if (response.hasHeader(HH_AGE, &age_text) && IsDecimal(age_text)) age = strtoll(age_text.c_str(), nullptr, 10);
  long long current_age = age + now - date;

  long long lifetime = 0;
  HttpAttributeList cache_control;
  std::string text;
  if (response.hasHeader(HH_CACHE_CONTROL, &text)) HttpParseAttributes(text.data(), text.size(), cache_control);
  std::string max_age;
  long long expires = 0, last_modified = 0;
  if (HttpHasAttribute(cache_control, "max-age", &max_age)) {
    lifetime = atoi(max_age.c_str());
  } else if (HeaderDate(response, HH_EXPIRES, &expires)) {
    lifetime = expires - date;
  } else if (HeaderDate(response, HH_LAST_MODIFIED, &last_modified)) {
    // A modification time in the future says nothing about freshness.
    lifetime = last_modified > now ? 0 : (now - last_modified) / 10;
  } else {
    return CACHE_STALE;
  }
  return lifetime > current_age ? CACHE_FRESH : CACHE_STALE;
}

}  // namespace

// Locks one cache entry for writing; unless committed, the entry is deleted
// when the lock goes away.
class CacheLock {
 public:
  CacheLock(DiskCache* cache, const std::string& id, bool rollback)
      : cache_(cache), id_(id), rollback_(rollback), locked_(cache_->LockResource(id_)) {}
  ~CacheLock() {
    if (!locked_) return;
    cache_->UnlockResource(id_);
    if (rollback_) cache_->DeleteResource(id_);
  }
  CacheLock(const CacheLock&) = delete;
  CacheLock& operator=(const CacheLock&) = delete;

  bool IsLocked() const { return locked_; }
  void Commit() { rollback_ = false; }

 private:
  DiskCache* cache_;
  std::string id_;
  bool rollback_;
  bool locked_;
};

std::string MakeCacheKey(const HttpRequestData& request) {
  std::string uri;
  if (!request.getAbsoluteUri(&uri)) uri.clear();
  return std::string(ToString(request.verb)) + "_" + uri;
}

bool HttpShouldCache(const HttpTransaction& transaction) {
  const HttpRequestData& request = transaction.request;
  const HttpResponseData& response = transaction.response;
  bool has_expires = response.hasHeader(HH_EXPIRES, nullptr);
  bool cacheable = (request.verb == HTTP_VERB_GET || request.verb == HTTP_VERB_HEAD) &&
                   (has_expires || request.path.find('?') == std::string::npos) &&
                   (has_expires || HttpCodeIsCacheable(response.status)) &&
                   !response.hasHeader(HH_CONTENT_RANGE, nullptr);
  std::string text;
  if (response.hasHeader(HH_CACHE_CONTROL, &text)) {
    HttpAttributeList cache_control;
    HttpParseAttributes(text.data(), text.size(), cache_control);
    if (HttpHasAttribute(cache_control, "no-store", nullptr)) return false;
    if (HttpHasAttribute(cache_control, "public", nullptr)) return true;
  }
  return cacheable;
}

bool HttpWriteCacheHeaders(const HttpResponseData* response, StreamInterface* output, size_t* size) {
  size_t length = 0;
  for (auto it = response->begin(); it != response->end(); ++it) {
    HttpHeader header;
    if (FromString(header, it->first) && !HttpHeaderIsEndToEnd(header)) continue;
    length += it->first.size() + it->second.size() + 4;
    if (output) {
      std::string line = it->first + ": " + it->second + "\r\n";
      if (output->WriteAll(line.data(), line.size(), nullptr, nullptr) != STREAM_SUCCESS) return false;
    }
  }
  if (output && output->WriteAll("\r\n", 2, nullptr, nullptr) != STREAM_SUCCESS) return false;
  length += 2;
  if (size) *size = length;
  return true;
}

bool HttpReadCacheHeaders(StreamInterface* input, HttpResponseData* response, HttpData::HeaderCombine combine) {
  while (true) {
    std::string line;
    StreamResult result = input->ReadLine(&line);
    if (result == STREAM_EOS) break;
    if (result != STREAM_SUCCESS) return false;
    if (line.size() <= 1) break;  // the empty line (its CR) ends the block
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    response->changeHeader(line.substr(0, colon), Trim(line.substr(colon + 1)), combine);
  }
  return true;
}

bool HttpClient::BeginCacheFile() {
  std::string id = MakeCacheKey(request());
  CacheLock lock(cache_, id, true);
  if (!lock.IsLocked()) return false;
  if (WriteCacheHeaders(id) != HTTP_ERROR_NONE) return false;
  std::unique_ptr<StreamInterface> body(cache_->WriteResource(id, kCacheBody));
  if (!body) return false;
  lock.Commit();

  StreamInterface* output = response().release_document();
  cache_made_document_ = output == nullptr;
  if (!output) output = new NullStream();
  cache_tap_ = new StreamTap(output, body.release());
  response().set_document(cache_tap_);
  return true;
}

HttpError HttpClient::WriteCacheHeaders(const std::string& id) {
  std::unique_ptr<StreamInterface> stream(cache_->WriteResource(id, kCacheHeader));
  if (!stream) return HTTP_ERROR_CACHE;
  if (!HttpWriteCacheHeaders(&response(), stream.get(), nullptr)) return HTTP_ERROR_CACHE;
  return HTTP_ERROR_NONE;
}

void HttpClient::CompleteCacheFile() {
  if (!cache_tap_) return;
  StreamTap* tap = cache_tap_;
  cache_tap_ = nullptr;
  if (response().document() == tap) response().release_document();
  StreamInterface* output = tap->Detach();
  int error = 0;
  StreamResult result = tap->GetTapResult(&error);
  delete tap;  // closes the body resource
  if (cache_made_document_) {
    delete output;
    output = nullptr;
    cache_made_document_ = false;
  }
  response().set_document(output);
  if (result != STREAM_SUCCESS) cache_->DeleteResource(MakeCacheKey(request()));
}

bool HttpClient::CheckCache() {
  std::string id = MakeCacheKey(request());
  if (!cache_->HasResource(id)) return false;

  HttpError error = ReadCacheHeaders(id, true);
  if (error == HTTP_ERROR_NONE) {
    switch (GetCacheFreshness(response())) {
      case CACHE_FRESH:
        error = ReadCacheBody(id);
        cache_state_ = CACHE_READY;
        break;
      case CACHE_STALE:
        if (PrepareValidate()) return false;  // a conditional request follows
        response().clear(false);
        return false;
      case CACHE_UNUSABLE:
        response().clear(false);
        return false;
    }
  }
  if (error == HTTP_ERROR_CACHE) {
    response().clear(false);
    return false;
  }
  SignalClientComplete(this, error);
  return true;
}

HttpError HttpClient::ReadCacheHeaders(const std::string& id, bool override) {
  std::unique_ptr<StreamInterface> stream(cache_->ReadResource(id, kCacheHeader));
  if (!stream) return HTTP_ERROR_CACHE;
  // When merging into a 304, its fresher headers win over the stored ones.
  HttpData::HeaderCombine combine = override ? HttpData::COMBINE_REPLACE : HttpData::COMBINE_NEW;
  if (!HttpReadCacheHeaders(stream.get(), &response(), combine)) return HTTP_ERROR_CACHE;
  response().status = 200;
  return HTTP_ERROR_NONE;
}

HttpError HttpClient::ReadCacheBody(const std::string& id) {
  cache_state_ = CACHE_READING;
  std::unique_ptr<StreamInterface> stream(cache_->ReadResource(id, kCacheBody));
  size_t size = 0;
  if (!stream || !stream->GetAvailable(&size)) return HTTP_ERROR_CACHE;
  HttpError error = OnHeaderAvailable(false, false, size);
  if (error == HTTP_ERROR_NONE && request().verb != HTTP_VERB_HEAD && response().document()) {
    std::vector<char> buffer(kCopyBufferSize);
    if (Flow(stream.get(), buffer.data(), buffer.size(), response().document()) != STREAM_SUCCESS) {
      error = HTTP_ERROR_STREAM;
    }
  }
  return error;
}

bool HttpClient::PrepareValidate() {
  ValidatorStrength required = VALIDATOR_WEAK;
  if (request().verb != HTTP_VERB_GET || request().hasHeader(HH_RANGE, nullptr)) required = VALIDATOR_STRONG;

  ValidatorStrength available = VALIDATOR_NONE;
  std::string etag, last_modified;
  bool has_etag = response().hasHeader(HH_ETAG, &etag);
  bool has_last_modified = response().hasHeader(HH_LAST_MODIFIED, &last_modified);
  if (has_etag) {
    bool weak = etag.size() >= 2 && (etag[0] == 'W' || etag[0] == 'w') && etag[1] == '/';
    available = weak ? VALIDATOR_WEAK : VALIDATOR_STRONG;
  } else if (has_last_modified) {
    long long modified = 0, date = 0;
    if (HeaderDate(response(), HH_LAST_MODIFIED, &modified)) {
      available = (HeaderDate(response(), HH_DATE, &date) && modified + 60 < date) ? VALIDATOR_STRONG
                                                                                    : VALIDATOR_WEAK;
    } else {
      available = VALIDATOR_WEAK;
    }
  }
  if (available < required) return false;

  if (has_etag) request().changeHeader(HH_IF_NONE_MATCH, etag, HttpData::COMBINE_AUTO);
  if (has_last_modified) request().changeHeader(HH_IF_MODIFIED_SINCE, last_modified, HttpData::COMBINE_AUTO);
  response().clear(false);
  cache_state_ = CACHE_VALIDATING;
  return true;
}

HttpError HttpClient::CompleteValidate() {
  std::string id = MakeCacheKey(request());
  // The 304's own length describes its empty body, not the stored one.
  response().clearHeader(HH_CONTENT_LENGTH);
  HttpError error = ReadCacheHeaders(id, false);
  if (error != HTTP_ERROR_NONE) return error;
  {
    CacheLock lock(cache_, id, false);
    if (!lock.IsLocked()) return HTTP_ERROR_CACHE;
    error = WriteCacheHeaders(id);
  }
  if (error != HTTP_ERROR_NONE) return error;
  return ReadCacheBody(id);
}

}  // namespace talk_base
