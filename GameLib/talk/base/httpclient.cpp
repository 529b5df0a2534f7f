#include "GameLib/talk/base/httpclient.h"

#include "GameLib/talk/base/thread.h"
#include "GameLib/talk/base/url.h"

namespace talk_base {

namespace {

SocketAddress ResolvedAddress(const std::string& host, uint16_t port) {
  SocketAddress address(host, port, false);
  address.ResolveIP(false, nullptr, false);
  return address;
}

}  // namespace

HttpClient::HttpClient(const std::string& agent, StreamPool* pool, HttpTransaction* transaction)
    : agent_(agent), pool_(pool), transaction_(transaction), free_transaction_(false) {
  base_.set_notify(this);
  if (!transaction_) {
    transaction_ = new HttpTransaction;
    free_transaction_ = true;
  }
}

HttpClient::~HttpClient() {
  base_.set_notify(nullptr);
  base_.abort(HTTP_ERROR_SHUTDOWN);
  if (cache_state_ == CACHE_WRITING) {
    CompleteCacheFile();
    cache_->DeleteResource(MakeCacheKey(request()));
  }
  release();
  if (free_transaction_) delete transaction_;
  delete context_;
}

void HttpClient::reset() {
  // The transfer ends first, while the records it works on are intact.
  base_.abort(HTTP_ERROR_CANCELLED);
  server_.Clear();
  request().clear(true);
  response().clear(true);
  delete context_;
  context_ = nullptr;
  redirects_ = 0;
}

void HttpClient::set_server(const SocketAddress& address) {
  server_ = address;
  request().setHeader(HH_HOST, HttpAddress(server_, false));
}

void HttpClient::prepare_get(const std::string& url) {
  reset();
  Url<char> purl(url);
  set_server(ResolvedAddress(purl.host(), purl.port()));
  request().verb = HTTP_VERB_GET;
  request().path = purl.full_path();
}

void HttpClient::prepare_post(const std::string& url, const std::string& content_type,
                              StreamInterface* request_doc) {
  reset();
  Url<char> purl(url);
  set_server(ResolvedAddress(purl.host(), purl.port()));
  request().verb = HTTP_VERB_POST;
  request().path = purl.full_path();
  request().setContent(content_type, request_doc);
}

StreamInterface* HttpClient::GetDocumentStream() { return base_.GetDocumentStream(); }

void HttpClient::start() {
  if (base_.mode() != HTTP_MODE_NONE) return;
  // The request body's size must be known.
  if (request().hasHeader(HH_TRANSFER_ENCODING, nullptr)) return;

  attempt_ = 0;
  request().setHeader(HH_CONTENT_LENGTH, "0", false);
  if (!agent_.empty()) request().setHeader(HH_USER_AGENT, agent_, false);

  TargetForm form = target_form_;
  if (proxy_.type == PROXY_HTTPS) {
    request().version = HTTP_VERSION_1_0;
    request().setHeader(HH_PROXY_CONNECTION, "Keep-Alive", false);
    form = TARGET_ABSOLUTE;
  } else {
    request().setHeader(HH_CONNECTION, "Keep-Alive", false);
  }

  if (form == TARGET_ABSOLUTE) {
    std::string uri;
    if (request().getAbsoluteUri(&uri)) request().path = uri;
  } else if (form == TARGET_RELATIVE) {
    std::string host, path;
    if (request().getRelativeUri(&host, &path)) {
      request().setHeader(HH_HOST, host);
      request().path = path;
    }
  }

  if (cache_ && CheckCache()) return;
  connect();
}

void HttpClient::connect() {
  int stream_error = 0;
  StreamInterface* stream = pool_ ? pool_->RequestConnectedStream(server_, &stream_error) : nullptr;
  if (!stream) {
    onHttpComplete(HTTP_MODE_CONNECT, HTTP_ERROR_CONNECT_FAILED);
    return;
  }
  base_.attach(stream);
  if (stream->GetState() == STREAM_OPEN) base_.send(&request());
}

void HttpClient::release() {
  StreamInterface* stream = base_.detach();
  if (stream && pool_) pool_->ReturnConnectedStream(stream);
}

bool HttpClient::ShouldRedirect(std::string* location) const {
  if (redirect_policy_ == FOLLOW_NONE) return false;
  uint32_t status = response().status;
  if (status < 300 || status > 399) return false;
  if (!response().hasHeader(HH_LOCATION, location)) return false;
  if (redirects_ >= kMaxRedirects) return false;
  return redirect_policy_ == FOLLOW_ALL || status == 303 || request().verb == HTTP_VERB_GET ||
         request().verb == HTTP_VERB_HEAD;
}

HttpError HttpClient::OnHeaderAvailable(bool ignore_data, bool chunked, size_t data_size) {
  SignalHeaderReady(this, !ignore_data, ignore_data ? 0 : data_size);
  if (ignore_data || chunked || data_size == SIZE_UNKNOWN) return HTTP_ERROR_NONE;
  // The server's length is a claim: nothing is reserved beyond the cap.
  if (data_size > base_.max_body_size()) return HTTP_ERROR_OVERFLOW;
  if (response().document() && !response().document()->ReserveSize(data_size)) {
    return HTTP_ERROR_OVERFLOW;
  }
  return HTTP_ERROR_NONE;
}

bool HttpClient::RewindRequestDocument() {
  StreamInterface* document = request().document();
  return !document || document->SetPosition(0);
}

HttpError HttpClient::onHttpHeaderComplete(bool chunked, size_t& data_size) {
  if (cache_state_ == CACHE_VALIDATING) {
    if (response().status == 304) {
      // A 304 has no body even when it gives no length.
      data_size = 0;
      return CompleteValidate();
    }
    cache_state_ = CACHE_READY;
    cache_->DeleteResource(MakeCacheKey(request()));
  }

  if (request().verb == HTTP_VERB_HEAD || !HttpCodeHasBody(response().status)) data_size = 0;

  // Another request follows: the body is not the caller's.
  if (ShouldRedirect(nullptr) || (response().status == 407 && proxy_.type == PROXY_HTTPS)) {
    base_.set_ignore_data(true);
  }

  HttpError error = OnHeaderAvailable(base_.ignore_data(), chunked, data_size);
  if (error != HTTP_ERROR_NONE) return error;

  if (cache_ && !base_.ignore_data() && HttpShouldCache(*transaction_) && BeginCacheFile()) {
    cache_state_ = CACHE_WRITING;
  }
  return HTTP_ERROR_NONE;
}

void HttpClient::onHttpComplete(HttpMode mode, HttpError error) {
  if ((error == HTTP_ERROR_DISCONNECTED || error == HTTP_ERROR_CONNECT_FAILED || error == HTTP_ERROR_SOCKET) &&
      response().status == 500 && attempt_ < retries_) {
    // Nothing was received yet: one more go on a fresh connection.
    ++attempt_;
    if (!RewindRequestDocument()) {
      EndRequest(HTTP_ERROR_STREAM);
      return;
    }
    release();
    connect();
    return;
  }
  if (error != HTTP_ERROR_NONE) {
    EndRequest(error);
    return;
  }

  if (mode == HTTP_MODE_CONNECT) {
    base_.send(&request());
    return;
  }
  if (mode == HTTP_MODE_SEND || (response().status >= 100 && response().status < 200)) {
    // Informational responses are read past; the next status line follows.
    if (mode != HTTP_MODE_SEND) response().clear(false);
    base_.recv(&response());
    return;
  }

  if (!HttpShouldKeepAlive(response()) && base_.stream()) base_.stream()->Close();

  std::string location;
  if (ShouldRedirect(&location)) {
    Url<char> purl(location);
    if (purl.valid()) {
      set_server(ResolvedAddress(purl.host(), purl.port()));
      request().path = purl.full_path();
    } else {
      // A location without a host names a path on the same server.
      request().path = location;
    }
    if (response().status == 303) {
      request().verb = HTTP_VERB_GET;
      request().clearHeader(HH_CONTENT_TYPE);
      request().clearHeader(HH_CONTENT_LENGTH);
      request().set_document(nullptr);
    } else if (!RewindRequestDocument()) {
      EndRequest(HTTP_ERROR_STREAM);
      return;
    }
    ++redirects_;
    delete context_;
    context_ = nullptr;
    response().clear(false);
    release();
    start();
    return;
  }

  if (response().status == 407 && proxy_.type == PROXY_HTTPS) {
    bool answered = false;
    for (auto it = response().begin(HH_PROXY_AUTHENTICATE); it != response().end(HH_PROXY_AUTHENTICATE); ++it) {
      std::string authorization, auth_method;
      HttpAuthResult result =
          HttpAuthenticate(it->second.data(), it->second.size(), proxy_.address, ToString(request().verb),
                           request().path, proxy_.username, proxy_.password, transport_, context_,
                           authorization, auth_method);
      if (result == AUTH_RESPONSE) {
        request().setHeader(HH_PROXY_AUTHORIZATION, authorization);
        answered = true;
        break;
      }
      if (result != AUTH_IGNORE) break;
    }
    if (answered) {
      if (!RewindRequestDocument()) {
        EndRequest(HTTP_ERROR_STREAM);
        return;
      }
      response().clear(false);
      release();
      start();
      return;
    }
  }

  EndRequest(HTTP_ERROR_NONE);
}

void HttpClient::EndRequest(HttpError error) {
  if (cache_state_ == CACHE_WRITING) {
    CompleteCacheFile();
    // A body cut short must not be served later.
    if (error != HTTP_ERROR_NONE) cache_->DeleteResource(MakeCacheKey(request()));
    cache_state_ = CACHE_READY;
  } else if (cache_state_ == CACHE_READING) {
    cache_state_ = CACHE_READY;
  }
  // A connection left mid-message must not serve the next request.
  if (error != HTTP_ERROR_NONE && base_.stream()) base_.stream()->Close();
  release();
  SignalClientComplete(this, error);
}

void HttpClient::onHttpClosed(HttpError) {
  // Streams go back to the pool after each request; nothing to do.
}

HttpClientDefault::HttpClientDefault(SocketFactory* factory, const std::string& agent,
                                     HttpTransaction* transaction)
    : ReuseSocketPool(factory ? factory : Thread::Current()->socketserver()),
      HttpClient(agent, nullptr, transaction) {
  set_pool(this);
}

}  // namespace talk_base
