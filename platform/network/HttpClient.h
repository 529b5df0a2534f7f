// Stand-in for the engine's HTTP client: requests go one after another on a
// worker thread of its own; each response reaches its request's callback on
// the main thread, through the scheduler's perform-in-main-thread queue.
// http and https only, the peer's certificate always checked against the
// system's roots and the extra trusted root of plat::curl (test peers), and
// the body held whole in memory up to a cap.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {
namespace network {

class HttpClient;
class HttpResponse;

class HttpRequest {
 public:
  enum class Type { GET, POST };
  using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

  static constexpr size_t kDefaultMaxBodyBytes = 4u << 20;

  void setUrl(const std::string& url) { url_ = url; }
  const std::string& getUrl() const { return url_; }
  void setRequestType(Type type) { type_ = type; }
  Type getRequestType() const { return type_; }
  void setRequestData(const std::string& data) { data_ = data; }
  const std::string& getRequestData() const { return data_; }
  // Whole header lines ("Name: value").
  void setHeaders(std::vector<std::string> headers) { headers_ = std::move(headers); }
  const std::vector<std::string>& getHeaders() const { return headers_; }
  void setTag(const std::string& tag) { tag_ = tag; }
  const std::string& getTag() const { return tag_; }
  void setResponseCallback(Callback callback) { callback_ = std::move(callback); }
  const Callback& getCallback() const { return callback_; }
  // The most body bytes taken; a larger body fails the request.
  void setMaxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }
  size_t getMaxBodyBytes() const { return maxBodyBytes_; }

 private:
  std::string url_;
  Type type_ = Type::GET;
  std::string data_;
  std::vector<std::string> headers_;
  std::string tag_;
  Callback callback_;
  size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
};

class HttpResponse {
 public:
  explicit HttpResponse(std::shared_ptr<HttpRequest> request) : request_(std::move(request)) {}

  HttpRequest* getHttpRequest() const { return request_.get(); }
  // True for a completed transfer with a status below 400.
  bool isSucceed() const { return succeed_; }
  long getResponseCode() const { return responseCode_; }
  const std::vector<char>& getResponseData() const { return data_; }
  const std::string& getErrorBuffer() const { return error_; }

 private:
  friend class HttpClient;
  std::shared_ptr<HttpRequest> request_;
  bool succeed_ = false;
  long responseCode_ = 0;
  std::vector<char> data_;
  std::string error_;
};

class HttpClient {
 public:
  static HttpClient* getInstance();
  // Stops the worker: what still waits is answered as failed, on the main
  // thread, like any other answer.
  static void destroyInstance();

  void send(std::shared_ptr<HttpRequest> request);
  void setTimeoutForConnect(int seconds) { connectTimeoutSec_ = seconds; }
  void setTimeoutForRead(int seconds) { readTimeoutSec_ = seconds; }

 private:
  HttpClient();
  ~HttpClient();
  void run();
  void perform(HttpResponse* response);
  void deliver(std::unique_ptr<HttpResponse> response);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<HttpRequest>> queue_;
  std::atomic<bool> stopping_{false};
  int connectTimeoutSec_ = 30;
  int readTimeoutSec_ = 60;
  std::thread worker_;
};

}  // namespace network
}  // namespace plat
