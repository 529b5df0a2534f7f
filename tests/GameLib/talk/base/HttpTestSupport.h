// A scripted HTTP peer on 127.0.0.1 for the HTTP stack's tests. It runs on
// its own thread, serves one connection at a time, hands each request to the
// test's handler and writes back exactly the bytes the handler gives, so that
// tests can send chunked, broken or never-ending answers. It stops with the
// object.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/talk/base/socketaddress.h"

namespace talk_base {

struct HttpReply {
  std::string bytes;           // written as given
  bool close = false;          // close the connection after writing
  bool hold = false;           // write nothing and keep the connection open
  std::string repeat;          // then written again and again until the peer goes
};

class ScriptedHttpServer {
 public:
  // handler: (request head and body, index of the request from 0) -> reply.
  typedef std::function<HttpReply(const std::string& request, int index)> Handler;

  explicit ScriptedHttpServer(Handler handler);
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  int port() const { return port_; }
  SocketAddress address() const { return SocketAddress("127.0.0.1", port_, false); }
  std::string url(const std::string& path) const;

  std::vector<std::string> requests() const;
  int connections() const { return connections_; }
  int closed_connections() const { return closed_connections_; }
  // Writes bytes on the connection being served (for unsolicited data).
  void SendOnCurrent(const std::string& bytes);

 private:
  void Run();
  // A whole request (head, and the body its Content-Length or chunking names), or
  // false when the connection ended or the server stops.
  bool ReadRequest(int fd, std::string* pending, std::string* request);
  // Writes `bytes` over and over until the peer closes or the server stops.
  void SendForever(int fd, const std::string& bytes);

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> closed_connections_{0};
  std::mutex fd_mutex_;
  int current_fd_ = -1;
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

struct TestCertificate;

// Serves one HTTPS request on 127.0.0.1 with the given certificate and stops;
// it also gives up when no client comes for a few seconds.
class TlsHttpServer {
 public:
  TlsHttpServer(const TestCertificate& certificate, const std::string& reply);
  ~TlsHttpServer();
  TlsHttpServer(const TlsHttpServer&) = delete;
  TlsHttpServer& operator=(const TlsHttpServer&) = delete;

  int port() const { return port_; }
  // The request as received; waits for the server to finish.
  std::string Join();
  bool finished() const { return finished_; }

 private:
  void Run(std::string reply);

  void* ctx_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::string request_;
  std::atomic<bool> finished_{false};
  std::thread thread_;
};

// A reply with a status line, headers and a Content-Length body.
std::string HttpAnswer(const std::string& status_line, const std::vector<std::string>& headers,
                       const std::string& body);

// An RFC 1123 date for now + offset seconds.
std::string HttpDateFromNow(long offset_seconds);

}  // namespace talk_base
