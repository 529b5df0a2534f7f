// Runs one HTTP request at a time to completion over a stream from a pool:
// retries once when the connection dies before any answer, follows
// redirects by policy, answers proxy authentication and, with a disk cache
// set, serves and stores responses through it.
#pragma once

#include <cstddef>
#include <string>

#include "GameLib/talk/base/diskcache.h"
#include "GameLib/talk/base/httpauth.h"
#include "GameLib/talk/base/httpbase.h"
#include "GameLib/talk/base/httpcommon.h"
#include "GameLib/talk/base/proxyinfo.h"
#include "GameLib/talk/base/sigslot.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/socketpool.h"

namespace talk_base {

// The cache's header block: end-to-end headers only, no status line.
bool HttpWriteCacheHeaders(const HttpResponseData* response, StreamInterface* output, size_t* size);
bool HttpReadCacheHeaders(StreamInterface* input, HttpResponseData* response, HttpData::HeaderCombine combine);

struct HttpTransaction {
  HttpRequestData request;
  HttpResponseData response;
};

// The cache entry's name: the verb, "_" and the absolute URI.
std::string MakeCacheKey(const HttpRequestData& request);
bool HttpShouldCache(const HttpTransaction& transaction);

class HttpClient : private IHttpNotify {
 public:
  enum RedirectPolicy { FOLLOW_SAFE, FOLLOW_ALL, FOLLOW_NONE };
  enum TargetForm { TARGET_AS_GIVEN, TARGET_ABSOLUTE, TARGET_RELATIVE };
  enum CacheState { CACHE_READY, CACHE_WRITING, CACHE_READING, CACHE_VALIDATING };

  static const size_t kMaxRedirects = 5;

  // Without a transaction the client makes and owns one.
  HttpClient(const std::string& agent, StreamPool* pool, HttpTransaction* transaction = nullptr);
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void set_pool(StreamPool* pool) { pool_ = pool; }
  void set_agent(const std::string& agent) { agent_ = agent; }
  const std::string& agent() const { return agent_; }

  void set_proxy(const ProxyInfo& proxy) { proxy_ = proxy; }
  const ProxyInfo& proxy() const { return proxy_; }

  void set_request_retries(size_t retries) { retries_ = retries; }
  size_t request_retries() const { return retries_; }

  void set_redirect_action(RedirectPolicy policy) { redirect_policy_ = policy; }
  RedirectPolicy redirect_action() const { return redirect_policy_; }

  void set_uri_form(TargetForm form) { target_form_ = form; }
  TargetForm uri_form() const { return target_form_; }

  // The largest response body taken, announced or received; a larger one
  // fails the request with HTTP_ERROR_OVERFLOW.
  void set_max_body_size(size_t limit) { base_.set_max_body_size(limit); }
  size_t max_body_size() const { return base_.max_body_size(); }

  void set_cache(DiskCache* cache) { cache_ = cache; }
  bool cache_enabled() const { return cache_ != nullptr; }

  // Whether the pool's streams run TLS; Basic credentials need it.
  void set_transport(HttpAuthTransport transport) { transport_ = transport; }

  void reset();

  void set_server(const SocketAddress& address);
  const SocketAddress& server() const { return server_; }

  HttpTransaction* transaction() { return transaction_; }
  const HttpTransaction* transaction() const { return transaction_; }
  HttpRequestData& request() { return transaction_->request; }
  const HttpRequestData& request() const { return transaction_->request; }
  HttpResponseData& response() { return transaction_->response; }
  const HttpResponseData& response() const { return transaction_->response; }

  void prepare_get(const std::string& url);
  void prepare_post(const std::string& url, const std::string& content_type, StreamInterface* request_doc);

  // The response body as a pull stream, owned by the caller.
  StreamInterface* GetDocumentStream();

  void start();

  // (client, final, body size) when a response header block is available.
  sigslot::signal3<HttpClient*, bool, size_t> SignalHeaderReady;
  // (client, HttpError) once per request.
  sigslot::signal2<HttpClient*, int> SignalClientComplete;

 protected:
  void connect();
  void release();

  bool ShouldRedirect(std::string* location) const;
  bool BeginCacheFile();
  HttpError WriteCacheHeaders(const std::string& id);
  void CompleteCacheFile();
  bool CheckCache();
  HttpError ReadCacheHeaders(const std::string& id, bool override);
  HttpError ReadCacheBody(const std::string& id);
  bool PrepareValidate();
  HttpError CompleteValidate();
  HttpError OnHeaderAvailable(bool ignore_data, bool chunked, size_t data_size);

  HttpError onHttpHeaderComplete(bool chunked, size_t& data_size) override;
  void onHttpComplete(HttpMode mode, HttpError error) override;
  void onHttpClosed(HttpError error) override;

 private:
  bool IsCacheActive() const { return cache_state_ > CACHE_READY; }
  // Rewinds the request body for a second send; false when it cannot.
  bool RewindRequestDocument();
  void EndRequest(HttpError error);

  std::string agent_;
  StreamPool* pool_;
  HttpBase base_;
  SocketAddress server_;
  ProxyInfo proxy_;
  HttpTransaction* transaction_;
  bool free_transaction_;
  size_t retries_ = 1;
  size_t attempt_ = 0;
  size_t redirects_ = 0;
  RedirectPolicy redirect_policy_ = FOLLOW_SAFE;
  TargetForm target_form_ = TARGET_AS_GIVEN;
  HttpAuthContext* context_ = nullptr;
  DiskCache* cache_ = nullptr;
  CacheState cache_state_ = CACHE_READY;
  HttpAuthTransport transport_ = AUTH_TRANSPORT_PLAIN;
  // The response's document while it is mirrored into the cache.
  StreamTap* cache_tap_ = nullptr;
  // The mirror made a stand-in document that is not the caller's.
  bool cache_made_document_ = false;
};

// A client that is its own connection pool.
class HttpClientDefault : public ReuseSocketPool, public HttpClient {
 public:
  HttpClientDefault(SocketFactory* factory, const std::string& agent, HttpTransaction* transaction = nullptr);
};

}  // namespace talk_base
