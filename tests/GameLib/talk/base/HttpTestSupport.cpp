/*
 * Runs small HTTP and HTTPS servers on background threads, plus helpers that build replies and
 * dates. The plain server accepts a connection, cuts its byte stream into whole requests, records
 * each and sends what the handler returns, until the connection ends. Its blocking polls also
 * watch a wake pipe, through which the destructor stops the thread. One mutex guards the recorded
 * requests and another the current descriptor, so a test can use both while the thread runs. The
 * HTTPS server handles a single connection, and its request may be read only after joining the
 * thread.
 */
#include "tests/GameLib/talk/base/HttpTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "tests/GameLib/talk/base/SocketTestSupport.h"
#include "tests/GameLib/talk/base/TlsTestSupport.h"

namespace talk_base {

ScriptedHttpServer::ScriptedHttpServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = RawListen(AF_INET, &port_);
  if (::pipe2(wake_, O_CLOEXEC) != 0) wake_[0] = wake_[1] = -1;
  // The thread starts last because Run reads the listener and the pipe at once.
  thread_ = std::thread(&ScriptedHttpServer::Run, this);
}

ScriptedHttpServer::~ScriptedHttpServer() {
  // The flag is set before the byte is written, so a woken thread sees it. Nothing reads that
  // byte, so the pipe stays readable and later polls return at once too. The descriptors are
  // closed only after the join, when the thread can no longer use them.
  stop_ = true;
  if (wake_[1] >= 0) (void)!::write(wake_[1], "x", 1);
  thread_.join();
  if (listener_ >= 0) ::close(listener_);
  if (wake_[0] >= 0) ::close(wake_[0]);
  if (wake_[1] >= 0) ::close(wake_[1]);
}

std::string ScriptedHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ScriptedHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void ScriptedHttpServer::SendOnCurrent(const std::string& bytes) {
  // Under the lock the server thread cannot close the connection meanwhile.
  std::lock_guard<std::mutex> lock(fd_mutex_);
  // With no connection being served, the bytes are dropped.
  if (current_fd_ >= 0) RawSendAll(current_fd_, bytes.data(), bytes.size());
}

// Bytes beyond the first request stay in pending, and the loop looks there before it polls. A
// second request that arrived in the same read is thus returned without waiting for more data.
bool ScriptedHttpServer::ReadRequest(int fd, std::string* pending, std::string* request) {
  while (true) {
    size_t head_end = pending->find("\r\n\r\n");
    if (head_end != std::string::npos) {
      size_t body_length = 0;
      std::string head = pending->substr(0, head_end);
      for (const char* name : {"\r\nContent-Length:", "\r\ncontent-length:"}) {
        size_t at = head.find(name);
        if (at != std::string::npos) body_length = strtoul(head.c_str() + at + strlen(name), nullptr, 10);
      }
      // The 4 is the blank line after the head: a head of 50 bytes with a body of 5 needs 59 bytes
      // in all.
      size_t total = head_end + 4 + body_length;
      if (head.find("\r\nTransfer-Encoding: chunked") != std::string::npos) {
        // The search starts at the end of the head, so for an empty body the line break that
        // closes the head serves as the one before the 0. The marker is 7 bytes long; until it
        // arrives, npos keeps the loop reading.
        size_t last = pending->find("\r\n0\r\n\r\n", head_end);
        total = last == std::string::npos ? std::string::npos : last + 7;
      }
      if (total != std::string::npos && pending->size() >= total) {
        *request = pending->substr(0, total);
        pending->erase(0, total);
        return true;
      }
    }
    pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || stop_) return false;
    char buffer[4096];
    ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) return false;
    pending->append(buffer, static_cast<size_t>(n));
  }
}

// The bytes must not be empty, since the offset is taken modulo their size; Run checks this before
// the call.
void ScriptedHttpServer::SendForever(int fd, const std::string& bytes) {
  size_t offset = 0;  // whole copies only, so chunk framing stays intact
  while (!stop_) {
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || stop_) return;
    if (fds[0].revents & (POLLERR | POLLHUP)) return;
    // MSG_NOSIGNAL turns a vanished peer into an error instead of a SIGPIPE that would end the
    // process. MSG_DONTWAIT returns to the poll when the socket is full, where a stop can be
    // noticed.
    ssize_t n = ::send(fd, bytes.data() + offset, bytes.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN) return;
    // After a partial send the next one goes on from there: with 10 bytes, sending 7 and then 3
    // brings the offset back to 0.
    if (n > 0) offset = (offset + static_cast<size_t>(n)) % bytes.size();
  }
}

void ScriptedHttpServer::Run() {
  int index = 0;
  while (!stop_) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0 || stop_) return;
    int fd = RawAccept(listener_);
    if (fd < 0) continue;
    ++connections_;
    {
      std::lock_guard<std::mutex> lock(fd_mutex_);
      current_fd_ = fd;
    }
    std::string pending, request;
    bool open = true;
    while (open && ReadRequest(fd, &pending, &request)) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
      }
      // Neither mutex is held here, so a handler may call requests() or SendOnCurrent(), and it
      // finds its own request already recorded. The index keeps counting across connections.
      HttpReply reply = handler_(request, index++);
      // A held request also skips repeat and close, and the loop waits for the next request on the
      // same connection.
      if (reply.hold) continue;
      RawSendAll(fd, reply.bytes.data(), reply.bytes.size());
      if (!reply.repeat.empty()) {
        SendForever(fd, reply.repeat);
        open = false;
      }
      if (reply.close) open = false;
    }
    {
      // Clearing and closing under one lock keeps SendOnCurrent from writing to a descriptor
      // number that has since been reused.
      std::lock_guard<std::mutex> lock(fd_mutex_);
      current_fd_ = -1;
      ::shutdown(fd, SHUT_RDWR);
      ::close(fd);
    }
    // Counted after the close, so a test that sees the new value knows the socket is gone.
    ++closed_connections_;
  }
}

TlsHttpServer::TlsHttpServer(const TestCertificate& certificate, const std::string& reply) {
  SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate(ctx, certificate.cert.get());
  SSL_CTX_use_PrivateKey(ctx, certificate.key.get());
  ctx_ = ctx;
  listener_ = RawListen(AF_INET, &port_);
  // std::thread copies the reply, so the caller's string need not outlive the constructor.
  thread_ = std::thread(&TlsHttpServer::Run, this, reply);
}

TlsHttpServer::~TlsHttpServer() {
  Join();
  if (listener_ >= 0) ::close(listener_);
  SSL_CTX_free(static_cast<SSL_CTX*>(ctx_));
}

// request_ has no lock, so it is read only once the thread has ended. A repeated call skips the
// join and returns the same text.
std::string TlsHttpServer::Join() {
  if (thread_.joinable()) thread_.join();
  return request_;
}

void TlsHttpServer::Run(std::string reply) {
  // The destructor sets the flag on every way out of Run, including the timeout and a failed
  // accept.
  struct MarkFinished {
    std::atomic<bool>* flag;
    ~MarkFinished() { *flag = true; }
  } mark{&finished_};
  pollfd waiting = {listener_, POLLIN, 0};
  if (::poll(&waiting, 1, 5000) != 1) return;
  int fd = RawAccept(listener_);
  if (fd < 0) return;
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(ctx_));
  SSL_set_fd(ssl, fd);
  // If the handshake fails, for instance because the client rejects the certificate, the request
  // stays empty and no reply is sent.
  if (SSL_accept(ssl) == 1) {
    char buffer[4096];
    while (request_.find("\r\n\r\n") == std::string::npos) {
      int n = SSL_read(ssl, buffer, sizeof(buffer));
      if (n <= 0) break;
      request_.append(buffer, static_cast<size_t>(n));
    }
    SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
  ::close(fd);
}

// Headers are passed without line ends. The length comes from the body, so "hello" gets
// Content-Length: 5.
std::string HttpAnswer(const std::string& status_line, const std::vector<std::string>& headers,
                       const std::string& body) {
  std::string out = status_line + "\r\n";
  for (const auto& header : headers) out += header + "\r\n";
  out += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  return out;
}

// A negative offset gives a past date. gmtime_r keeps the fields in UTC, as the fixed GMT suffix
// claims, whatever the local zone is.
std::string HttpDateFromNow(long offset_seconds) {
  time_t when = time(nullptr) + offset_seconds;
  tm fields;
  gmtime_r(&when, &fields);
  char text[64];
  strftime(text, sizeof(text), "%a, %d %b %Y %H:%M:%S GMT", &fields);
  return text;
}

}  // namespace talk_base
