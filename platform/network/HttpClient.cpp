/*
 * Runs HTTP transfers with libcurl on one worker thread and hands the results to the main thread.
 * send() queues a request under the mutex, run() takes requests in order of arrival, perform()
 * fills the response, and deliver() posts the callback to the scheduler. Failures travel the same
 * path as successes, with error_ set and succeed_ left false. The destructor raises stopping_,
 * which also aborts the transfer under way, and joins the worker once the queue is answered.
 */
#include "platform/network/HttpClient.h"

#include <curl/curl.h>

#include "platform/CurlSupport.h"
#include "platform/Scheduler.h"

namespace plat {
namespace network {

namespace {

HttpClient* g_instance = nullptr;

struct Sink {
  std::vector<char>* data;
  size_t cap;
  bool overflow = false;
};

size_t writeBody(char* bytes, size_t size, size_t count, void* user) {
  Sink* sink = static_cast<Sink*>(user);
  const size_t n = size * count;
  // Checked before copying, so the data never passes the cap: with a cap of 10 and 8 bytes held, a
  // chunk of 2 fits and a chunk of 3 ends the transfer.
  if (sink->data->size() + n > sink->cap) {
    sink->overflow = true;
    return 0;  // ends the transfer
  }
  sink->data->insert(sink->data->end(), bytes, bytes + n);
  return n;
}

// A client going away ends the transfer under way.
int keepGoing(void* stopping, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(stopping)->load() ? 1 : 0;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
  if (!g_instance) g_instance = new HttpClient();
  return g_instance;
}

void HttpClient::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

HttpClient::HttpClient() {
  curl::globalInit();
  worker_ = std::thread(&HttpClient::run, this);
}

HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, though atomic, so the worker cannot miss the wake-up between testing
    // its condition and going to sleep.
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void HttpClient::send(std::shared_ptr<HttpRequest> request) {
  if (!request) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(request));
  }
  wake_.notify_one();
}

void HttpClient::run() {
  for (;;) {
    std::shared_ptr<HttpRequest> request;
    bool stopping;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // The wait ends with an empty queue only when stopping. While requests remain the loop goes
      // on, so they still get an answer.
      if (queue_.empty()) return;
      stopping = stopping_;
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    auto response = std::make_unique<HttpResponse>(std::move(request));
    if (stopping)
      response->error_ = "client stopped";
    else
      perform(response.get());
    deliver(std::move(response));
  }
}

void HttpClient::perform(HttpResponse* response) {
  const HttpRequest& request = *response->request_;
  CURL* h = curl_easy_init();
  if (!h) {
    response->error_ = "no transfer handle";
    return;
  }
  char error[CURL_ERROR_SIZE] = {0};
  Sink sink{&response->data_, request.getMaxBodyBytes()};
  // The app's limits (protocols, certificate checks, the trusted roots).
  curl::setSafeOptions(h, "http,https");
  curl_easy_setopt(h, CURLOPT_URL, request.getUrl().c_str());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &writeBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  // Refuses a body whose announced length is over the cap; writeBody catches one whose length was
  // not announced.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.cap));
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeoutSec_));
  // This limit covers the whole transfer, connecting included, not a single read.
  curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(readTimeoutSec_));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
  // curl calls keepGoing only while progress reports are switched on.
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &keepGoing);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &stopping_);
  if (request.getRequestType() == HttpRequest::Type::POST) {
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.getRequestData().size()));
    // curl keeps this pointer without copying the bytes; they stay valid because the response
    // holds the request.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.getRequestData().c_str());
  }
  curl_slist* headers = nullptr;
  for (const std::string& line : request.getHeaders()) headers = curl_slist_append(headers, line.c_str());
  if (headers) curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
  const CURLcode code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response->responseCode_);
  curl_easy_cleanup(h);
  curl_slist_free_all(headers);
  // Tested first, because a body cut short by writeBody would otherwise be reported as a plain
  // curl write error.
  if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    response->error_ = "response body larger than " + std::to_string(sink.cap) + " bytes";
    response->data_.clear();
  } else if (code != CURLE_OK) {
    response->error_ = error[0] ? error : curl_easy_strerror(code);
  } else if (response->responseCode_ >= 400) {
    response->error_ = "HTTP status " + std::to_string(response->responseCode_);
  } else {
    response->succeed_ = true;
  }
}

void HttpClient::deliver(std::unique_ptr<HttpResponse> response) {
  std::shared_ptr<HttpResponse> shared(std::move(response));
  Scheduler::getInstance()->performFunctionInMainThread([shared] {
    const HttpRequest::Callback& callback = shared->getHttpRequest()->getCallback();
    // g_instance is read when the callback runs, so after destroyInstance the callback gets a null
    // client, or a newer one.
    if (callback) callback(g_instance, shared.get());
  });
}

}  // namespace network
}  // namespace plat
