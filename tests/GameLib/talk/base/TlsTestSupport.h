// Test peers for the TLS adapter: certificates made in-process and a TLS
// server on its own thread, bound to 127.0.0.1 on an ephemeral port.
#pragma once

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace talk_base {

struct X509Deleter {
  void operator()(X509* x) const { X509_free(x); }
};
struct PkeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
typedef std::unique_ptr<X509, X509Deleter> X509Ptr;
typedef std::unique_ptr<EVP_PKEY, PkeyDeleter> PkeyPtr;

struct TestCertificate {
  X509Ptr cert;
  PkeyPtr key;
};

// A P-256 key (quick to make, which RSA under the sanitizers is not).
PkeyPtr MakeTestKey();
PkeyPtr MakeTestRsaKey(unsigned bits);
// A CA certificate (self-signed) valid now.
TestCertificate MakeTestCA(const std::string& common_name);
// A server certificate for dns_name signed by ca, valid between the two
// offsets from now (seconds), for the given key (a new P-256 key when null).
TestCertificate MakeTestServerCertificate(const TestCertificate& ca, const std::string& dns_name,
                                          long not_before_offset = -3600, long not_after_offset = 86400,
                                          PkeyPtr key = PkeyPtr());
bool WritePem(X509* cert, const std::string& path);

// Serves `connections` TLS connections one after the other, then stops; it
// also stops when no client comes or a client stalls for a few seconds.
// Each session: handshake, send "hello", read one line, answer
// "echo:<line>", then end the session with a TLS close and wait for the
// client to go.
class TlsTestServer {
 public:
  // An anonymous server (no certificate) when cert is null. `configure`
  // changes the server's context before the first connection.
  TlsTestServer(const TestCertificate* cert, int connections = 1,
                const std::function<void(SSL_CTX*)>& configure = nullptr);
  ~TlsTestServer();

  int port() const { return port_; }
  // Waits for the server to finish.
  void Join();

  int handshakes() const { return handshakes_; }
  int failed_handshakes() const { return failed_handshakes_; }
  size_t application_bytes() const { return application_bytes_; }
  // Sessions the client ended with a TLS close message.
  int client_tls_closes() const { return client_tls_closes_; }
  std::string received();

 private:
  void Run(int connections);
  void Serve(int fd);

  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<int> handshakes_{0};
  std::atomic<int> failed_handshakes_{0};
  std::atomic<size_t> application_bytes_{0};
  std::atomic<int> client_tls_closes_{0};
  std::mutex lock_;
  std::string received_;
  std::thread thread_;
};

}  // namespace talk_base
