/*
 * Builds throwaway certificates with OpenSSL and runs a small TLS echo server on its own thread.
 * Certificates are made in a fixed order: fields and public key first, then extensions, then the
 * signature, which covers everything before it. The server's constructor prepares the context and
 * the listener before it starts the thread, so the thread can read both without a lock. Run takes
 * clients one after the other and hands each to Serve, which updates atomic counters and, under
 * the mutex, the received text. The destructor joins the thread before it frees what the thread
 * uses.
 */
#include "tests/GameLib/talk/base/TlsTestSupport.h"

#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "tests/GameLib/talk/base/SocketTestSupport.h"

namespace talk_base {

namespace {

// A value OpenSSL can't parse gives no extension, and the certificate is left without it.
// X509_add_ext stores a copy, so the local one is freed here.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext) {
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
}

// Returns an unsigned certificate: callers still have to add extensions and then sign. A null
// issuer makes it self-issued.
X509Ptr MakeCertificate(const std::string& cn, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key,
                        long not_before_offset, long not_after_offset) {
  X509Ptr cert(X509_new());
  // The field counts from zero, so 2 means X.509 v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  BIGNUM* serial = BN_new();
  // At most 63 random bits keep the serial positive within eight bytes and make repeats unlikely.
  BN_rand(serial, 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
  BN_to_ASN1_INTEGER(serial, X509_get_serialNumber(cert.get()));
  BN_free(serial);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_NID(name, NID_commonName, MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  // name points into the certificate itself, so the common name has to be added before it is
  // copied as the issuer.
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  // Offsets are seconds from now; a negative one lies in the past.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), not_before_offset);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), not_after_offset);
  X509_set_pubkey(cert.get(), key);
  return cert;
}

}  // namespace

PkeyPtr MakeTestKey() { return PkeyPtr(EVP_EC_gen("P-256")); }

PkeyPtr MakeTestRsaKey(unsigned bits) { return PkeyPtr(EVP_RSA_gen(bits)); }

TestCertificate MakeTestCA(const std::string& common_name) {
  TestCertificate ca;
  ca.key = MakeTestKey();
  ca.cert = MakeCertificate(common_name, ca.key.get(), nullptr, nullptr, -3600, 86400);
  AddExtension(ca.cert.get(), ca.cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca.cert.get(), ca.cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  // "hash" is computed from the public key, which must therefore already be set.
  AddExtension(ca.cert.get(), ca.cert.get(), NID_subject_key_identifier, "hash");
  X509_sign(ca.cert.get(), ca.key.get(), EVP_sha256());
  return ca;
}

TestCertificate MakeTestServerCertificate(const TestCertificate& ca, const std::string& dns_name,
                                          long not_before_offset, long not_after_offset, PkeyPtr key) {
  TestCertificate server;
  // A given key is taken over by the result; a null one is replaced by a fresh P-256 key.
  server.key = key ? std::move(key) : MakeTestKey();
  server.cert = MakeCertificate(dns_name, server.key.get(), ca.cert.get(), ca.key.get(), not_before_offset,
                                not_after_offset);
  AddExtension(server.cert.get(), ca.cert.get(), NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(server.cert.get(), ca.cert.get(), NID_ext_key_usage, "serverAuth");
  // Host name checks go by this entry when it is present, rather than by the common name.
  AddExtension(server.cert.get(), ca.cert.get(), NID_subject_alt_name, ("DNS:" + dns_name).c_str());
  X509_sign(server.cert.get(), ca.key.get(), EVP_sha256());
  return server;
}

bool WritePem(X509* cert, const std::string& path) {
  FILE* f = fopen(path.c_str(), "w");
  if (!f) return false;
  bool ok = PEM_write_X509(f, cert) == 1;
  // fclose comes first in the expression so the file is closed even after a failed write. It also
  // flushes, so a full disk can surface here and must give false.
  return fclose(f) == 0 && ok;
}

// port() is valid as soon as this returns, and clients may connect at once because the socket
// already listens.
TlsTestServer::TlsTestServer(const TestCertificate* cert, int connections,
                             const std::function<void(SSL_CTX*)>& configure) {
  // A client that gives up makes the server write to a closed socket.
  ::signal(SIGPIPE, SIG_IGN);
  ctx_ = SSL_CTX_new(TLS_server_method());
  if (cert) {
    // The context takes its own references to certificate and key, so cert need not outlive this
    // call.
    SSL_CTX_use_certificate(ctx_, cert->cert.get());
    SSL_CTX_use_PrivateKey(ctx_, cert->key.get());
  } else {
    // Only anonymous suites: the server has no certificate to show.
    SSL_CTX_set_min_proto_version(ctx_, TLS1_2_VERSION);
    // TLS 1.3 has no anonymous suites, hence the cap at 1.2; security levels above 0 would reject
    // them too.
    SSL_CTX_set_max_proto_version(ctx_, TLS1_2_VERSION);
    SSL_CTX_set_cipher_list(ctx_, "aNULL:@SECLEVEL=0");
  }
  // Runs after the defaults so that it can override them.
  if (configure) configure(ctx_);
  listener_ = RawListen(AF_INET, &port_);
  thread_ = std::thread(&TlsTestServer::Run, this, connections);
}

TlsTestServer::~TlsTestServer() {
  // The thread still uses the listener and the context until it is joined.
  Join();
  if (listener_ >= 0) ::close(listener_);
  SSL_CTX_free(ctx_);
}

void TlsTestServer::Join() {
  // The joinable check lets a test call Join itself and the destructor call it again.
  if (thread_.joinable()) thread_.join();
}

std::string TlsTestServer::received() {
  std::lock_guard<std::mutex> lock(lock_);
  return received_;
}

void TlsTestServer::Run(int connections) {
  for (int i = 0; i < connections && listener_ >= 0; ++i) {
    pollfd pfd = {listener_, POLLIN, 0};
    // A timeout returns 0 and an error -1; both end the loop, so Join can't wait forever for a
    // client that doesn't come.
    if (::poll(&pfd, 1, 10000) != 1) break;  // nobody came
    int fd = RawAccept(listener_);
    if (fd < 0) break;
    Serve(fd);
    ::close(fd);
  }
  ERR_clear_error();
}

void TlsTestServer::Serve(int fd) {
  // A silent client makes reads and writes fail after 5 seconds instead of blocking the thread.
  timeval timeout = {5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  SSL* ssl = SSL_new(ctx_);
  // SSL_set_fd leaves the descriptor with the caller; Run closes it after SSL_free.
  SSL_set_fd(ssl, fd);
  if (SSL_accept(ssl) != 1) {
    ++failed_handshakes_;
  } else {
    ++handshakes_;
    SSL_write(ssl, "hello", 5);
    std::string line;
    char buf[256];
    int n;
    // Counts how the client ended: with its TLS close message, or without.
    auto read = [&]() {
      const int got = SSL_read(ssl, buf, sizeof(buf));
      // ZERO_RETURN means a proper TLS close message; a bare TCP close or a timeout gives another
      // error.
      if (got <= 0 && SSL_get_error(ssl, got) == SSL_ERROR_ZERO_RETURN) ++client_tls_closes_;
      return got;
    };
    // line starts empty, so n is set at least once. It keeps the last result for the check further
    // down: reading on after a close would report the same close again and count it twice.
    while (line.find('\n') == std::string::npos && (n = read()) > 0) {
      line.append(buf, static_cast<size_t>(n));
      application_bytes_ += static_cast<size_t>(n);
    }
    {
      std::lock_guard<std::mutex> lock(lock_);
      received_ += line;
    }
    // Without a newline the client left or stalled early and gets no answer. "hi\n" is answered
    // with "echo:hi\n".
    if (line.find('\n') != std::string::npos) {
      std::string reply = "echo:" + line;
      SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
      // One call sends the server's close message without waiting for the client's, so reading can
      // go on below.
      SSL_shutdown(ssl);
    }
    // Until the client goes (or stalls); anything more it sends is counted.
    if (n > 0)
      while ((n = read()) > 0) application_bytes_ += static_cast<size_t>(n);
  }
  SSL_free(ssl);
  ERR_clear_error();
}

}  // namespace talk_base
