/*
 * Runs the asynchronous and the blocking HTTP request against small local servers and checks
 * error, status and body. In the asynchronous tests a request is started, Pump() drives messages
 * and sockets on the test's own thread, and OnWorkDone counts the completion signal. Time-outs
 * there are reached by moving the fake clock, so the order matters: wait for the server's side
 * first, then advance. The blocking tests use no fixture and wait in real time.
 */
#include "GameLib/talk/base/asynchttprequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "GameLib/talk/base/memorystream.h"
#include "GameLib/talk/base/physicalsocketserver.h"
#include "GameLib/talk/base/timeutils.h"
#include "GameLib/talk/base/ssladapter.h"
#include "tests/GameLib/talk/base/HttpTestSupport.h"
#include "tests/GameLib/talk/base/TlsTestSupport.h"
#include "tests/support/TestHome.h"

namespace talk_base {
namespace {

HttpReply Reply(const std::string& bytes) {
  HttpReply reply;
  reply.bytes = bytes;
  return reply;
}

// A reply that keeps the client waiting, used to reach the time-outs.
HttpReply Hold() {
  HttpReply reply;
  reply.hold = true;
  return reply;
}

// The request runs on this thread's socket server; time-outs follow the
// driven clock, socket I/O real time.
class AsyncHttpRequestTest : public testing::Test, public sigslot::has_slots<> {
 protected:
  // ss_ is a member and so already built when the body hands it to the thread.
  AsyncHttpRequestTest() : clock_(500000), thread_(Thread::Current()) { thread_->set_socketserver(&ss_); }
  ~AsyncHttpRequestTest() override {
    SSLAdapter::SetExtraTrustedRootFile("");
    // The thread outlives the fixture but ss_ does not, so it is detached before the members are
    // destroyed.
    thread_->set_socketserver(nullptr);
  }

  // The request lives on the heap and the caller ends it with Release(), not delete. The document
  // is a MemoryStream, which the TLS test relies on when it casts it back.
  AsyncHttpRequest* NewRequest(int port, const std::string& path) {
    auto* request = new AsyncHttpRequest("async-test");
    request->set_host("127.0.0.1");
    request->set_port(port);
    request->request().path = path;
    request->response().set_document(new MemoryStream());
    request->SignalWorkDone.connect(this, &AsyncHttpRequestTest::OnWorkDone);
    return request;
  }

  // TLS towards localhost, which resolves to the loopback address.
  AsyncHttpRequest* NewSecureRequest(int port, const std::string& path) {
    AsyncHttpRequest* request = NewRequest(port, path);
    // Replaces the loopback address because the certificate is checked against the host name, and
    // the test certificate is issued for "localhost".
    request->set_host("localhost");
    request->set_secure(true);
    return request;
  }

  // Runs due messages and socket events until done() holds (at most ~5 s).
  bool Pump(const std::function<bool()>& done) {
    // Measured with the real clock: the fake one stands still unless a test moves it, and the
    // limit would never be reached.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      thread_->ProcessMessages(0);
      // Waits up to 5 ms for socket events, which also keeps the loop from spinning.
      ss_.Wait(5, true);
    }
    return true;
  }

  void OnWorkDone(SignalThread*) { ++work_done_; }

  // A fresh CA that the TLS adapter trusts for the rest of the test.
  void TrustTestCa(TestCertificate* ca) {
    // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_TRUE(InitializeSSL(nullptr));
    *ca = MakeTestCA("Test CA");
    ASSERT_TRUE(WritePem(ca->cert.get(), home_.file("ca.pem")));
    SSLAdapter::SetExtraTrustedRootFile(home_.file("ca.pem"));
  }

  testsupport::TestHome home_;
  ScopedFakeClock clock_;
  PhysicalSocketServer ss_;
  Thread* thread_;
  int work_done_ = 0;
};

// The time-out is due at exactly 30000 ms: nothing has happened at 29999, and one more millisecond
// ends the request.
TEST_F(AsyncHttpRequestTest, SilentServerTimesOutAsCancelled) {
  ScriptedHttpServer server([](const std::string&, int) { return Hold(); });
  AsyncHttpRequest* request = NewRequest(server.port(), "/slow");
  request->Start();
  // The clock may move once the request has reached the server; the wait being timed is then the
  // one for the answer.
  ASSERT_TRUE(Pump([&] { return server.requests().size() == 1; }));

  clock_.AdvanceMs(29999);
  // A single pass by hand, since Pump() would need a condition and here nothing is expected to
  // happen.
  thread_->ProcessMessages(0);
  ss_.Wait(5, true);
  EXPECT_EQ(0, work_done_);

  clock_.AdvanceMs(1);
  ASSERT_TRUE(Pump([&] { return work_done_ == 1; }));
  EXPECT_EQ(HTTP_ERROR_CANCELLED, request->error());
  request->Release();
}

// The 302 counts as a completed request without error; its target is kept for the caller and no
// second request is sent.
TEST_F(AsyncHttpRequestTest, RedirectIsHandedBackNotFollowed) {
  ScriptedHttpServer server([](const std::string&, int) {
    return Reply(HttpAnswer("HTTP/1.1 302 Found", {"Location: http://elsewhere.test/next"}, ""));
  });
  AsyncHttpRequest* request = NewRequest(server.port(), "/start");
  request->Start();
  ASSERT_TRUE(Pump([&] { return work_done_ == 1; }));
  EXPECT_EQ(HTTP_ERROR_NONE, request->error());
  EXPECT_EQ(302u, request->response().status);
  EXPECT_EQ("http://elsewhere.test/next", request->response_redirect());
  EXPECT_EQ(1u, server.requests().size());
  // The answer came in time: the time-out is gone from the queue.
  clock_.AdvanceMs(60000);
  thread_->ProcessMessages(0);
  EXPECT_EQ(HTTP_ERROR_NONE, request->error());
  request->Release();
}

TEST_F(AsyncHttpRequestTest, ProxyOffPort80IsNotTheClientsBusiness) {
  ScriptedHttpServer proxy([](const std::string&, int) {
    return Reply(HttpAnswer("HTTP/1.0 200 OK", {"Proxy-Connection: Keep-Alive"}, "proxied"));
  });
  // Only a request to port 80 treats the proxy as a transparent HTTP proxy;
  // on any other port the client goes direct.
  AsyncHttpRequest* request = NewRequest(proxy.port(), "/page");
  ProxyInfo info;
  info.type = PROXY_HTTPS;
  // The proxy and the target are the same server, so the request arrives either way and its first
  // line has to tell which route was taken.
  info.address = proxy.address();
  request->set_proxy(info);
  request->Start();
  ASSERT_TRUE(Pump([&] { return work_done_ == 1; }));
  EXPECT_EQ(HTTP_ERROR_NONE, request->error());
  auto requests = proxy.requests();
  ASSERT_EQ(1u, requests.size());
  // A bare path means a direct request; one meant for a proxy would name the full URL.
  EXPECT_EQ(0u, requests[0].find("GET /page HTTP/1.1\r\n"));
  request->Release();
}

TEST_F(AsyncHttpRequestTest, SecureRequestRunsOverTls) {
  TestCertificate ca;
  ASSERT_NO_FATAL_FAILURE(TrustTestCa(&ca));
  TestCertificate certificate = MakeTestServerCertificate(ca, "localhost");
  TlsHttpServer server(certificate, HttpAnswer("HTTP/1.1 200 OK", {}, "secret page"));

  AsyncHttpRequest* request = NewSecureRequest(server.port(), "/s");
  request->Start();
  ASSERT_TRUE(Pump([&] { return work_done_ == 1; }));
  EXPECT_EQ(HTTP_ERROR_NONE, request->error());
  EXPECT_EQ(200u, request->response().status);
  auto* body = static_cast<MemoryStream*>(request->response().document());
  size_t size = 0;
  body->GetSize(&size);
  // The text is built with the stream's size, so it does not depend on a terminating zero in the
  // buffer.
  EXPECT_EQ("secret page", std::string(body->GetBuffer(), size));
  EXPECT_EQ(0u, server.Join().find("GET /s HTTP/1.1\r\n"));
  request->Release();
}

TEST_F(AsyncHttpRequestTest, CertificateForAnotherNameFailsWithoutPlainFallback) {
  TestCertificate ca;
  ASSERT_NO_FATAL_FAILURE(TrustTestCa(&ca));
  // Signed by the trusted CA, so the name is the one thing wrong: the request goes to "localhost".
  TestCertificate certificate = MakeTestServerCertificate(ca, "other.test");
  TlsHttpServer server(certificate, HttpAnswer("HTTP/1.1 200 OK", {}, "secret page"));

  AsyncHttpRequest* request = NewSecureRequest(server.port(), "/s");
  request->Start();
  // The refused handshake ends the server; the one retry then waits for an
  // answer that never comes, until the time-out.
  ASSERT_TRUE(Pump([&] { return server.finished(); }));
  // No request text got through, so the path was not sent before the certificate was refused.
  EXPECT_EQ("", server.Join());
  EXPECT_EQ(0, work_done_);
  clock_.AdvanceMs(30000);
  ASSERT_TRUE(Pump([&] { return work_done_ == 1; }));
  EXPECT_NE(HTTP_ERROR_NONE, request->error());
  // With no answer received, the status reads 500.
  EXPECT_EQ(500u, request->response().status);
  request->Release();
}

TEST(HttpRequestTest, BlockingSendReturnsTheAnswer) {
  ScriptedHttpServer server([](const std::string&, int) { return Reply(HttpAnswer("HTTP/1.1 200 OK", {}, "sync")); });
  HttpRequest request("blocking-test");
  request.set_host("127.0.0.1");
  request.set_port(server.port());
  request.set_timeout(5000);
  request.request().path = "/x";
  request.response().set_document(new MemoryStream());
  // Returns when the request has ended, so the results can be read without pumping.
  request.Send();
  EXPECT_EQ(HTTP_ERROR_NONE, request.error());
  EXPECT_EQ(200u, request.response().status);
}

TEST(HttpRequestTest, BlockingSendGivesUpAtTheTimeOut) {
  ScriptedHttpServer server([](const std::string&, int) { return Hold(); });
  HttpRequest request("blocking-test");
  request.set_host("127.0.0.1");
  request.set_port(server.port());
  request.set_timeout(100);  // its own socket server: real time only
  request.request().path = "/never";
  request.Send();
  // The time-out leaves no trace in error(); a caller has to look at the status, 500, to notice
  // it.
  EXPECT_EQ(HTTP_ERROR_NONE, request.error());  // unchanged
  EXPECT_EQ(500u, request.response().status);
}

}  // namespace
}  // namespace talk_base
