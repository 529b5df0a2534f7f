/*
 * Drives HttpClient, and HttpBase beneath it, over local sockets and checks both what the caller
 * receives and what was sent. With the fixture, a test prepares a request, StartAndWait runs it
 * while pumping ss_, and the result is read from client_.response() and from the server's record.
 * Connection counts show reuse, retry and reconnect. Each server is scripted by a lambda that
 * picks its reply from the request text or from an index starting at 0. The HttpBase tests leave
 * the client out and watch the notifications instead.
 */
#include "GameLib/talk/base/httpclient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/memorystream.h"
#include "GameLib/talk/base/physicalsocketserver.h"
#include "tests/GameLib/talk/base/HttpTestSupport.h"
#include "tests/GameLib/talk/base/SocketTestSupport.h"

namespace talk_base {
namespace {

// Keeps a count beside the last error, so a waiting test can tell a new completion from an old one
// and notice if one request signals twice.
class Completion : public sigslot::has_slots<> {
 public:
  explicit Completion(HttpClient* client) { client->SignalClientComplete.connect(this, &Completion::OnComplete); }
  int count = 0;
  int error = -1;

 private:
  void OnComplete(HttpClient*, int e) {
    ++count;
    error = e;
  }
};

std::string Body(const HttpResponseData& response) {
  // The cast is unchecked, so the response must carry a memory stream, as StartAndWait provides
  // when none is set.
  auto* memory = static_cast<MemoryStreamBase*>(response.document());
  size_t size = 0;
  memory->GetSize(&size);
  return std::string(memory->GetBuffer(), size);
}

// With close set, the server ends the connection after sending the bytes; this is how the tests
// model bodies without a length and lost connections.
HttpReply Reply(const std::string& bytes, bool close = false) {
  HttpReply reply;
  reply.bytes = bytes;
  reply.close = close;
  return reply;
}

// Describes the scripted server as a proxy, so the requests a client would send to a proxy can be
// read back from its record.
ProxyInfo HttpsProxy(const ScriptedHttpServer& proxy, const std::string& user, const std::string& password) {
  ProxyInfo info;
  info.type = PROXY_HTTPS;
  info.address = proxy.address();
  info.username = user;
  InsecureCryptStringImpl secret;
  secret.password() = password;
  info.password = CryptString(secret);
  return info;
}

class HttpClientTest : public testing::Test {
 protected:
  HttpClientTest() : pool_(&ss_), client_("tester/1.0", &pool_), completion_(&client_) {}

  // Starts a GET for url into a fresh memory document and waits for its end.
  int Get(const std::string& url) {
    client_.prepare_get(url);
    return StartAndWait();
  }

  // Expects a prepare call first. Redirects, retries and authentication rounds all happen inside
  // this one wait, and only the final outcome is returned.
  int StartAndWait() {
    if (!client_.response().document()) client_.response().set_document(new MemoryStream());
    // Taken before start, so a completion raised inside start is counted as well.
    int before = completion_.count;
    client_.start();
    EXPECT_TRUE(PumpUntil(&ss_, [&] { return completion_.count > before; }));
    // Exactly one signal per request: intermediate answers such as a followed redirect must not be
    // reported as completions.
    EXPECT_EQ(before + 1, completion_.count);
    return completion_.error;
  }

  // Order matters: the pool is built on ss_, the client on the pool, and completion_ connects to
  // the client. Destruction runs the other way, so nothing outlives what it points to.
  PhysicalSocketServer ss_;
  ReuseSocketPool pool_;
  HttpClient client_;
  Completion completion_;
};

// Each row is a raw reply whose end must be found by length, by chunks or by close. In the trailer
// row the chunks of 5 and 6 bytes join to the 11 of "hello world", and the X-Sum line after the
// zero chunk must be consumed without entering the body.
TEST_F(HttpClientTest, ReceivesBodiesByLengthChunksAndClose) {
  struct Case {
    const char* name;
    std::string reply;
    // A close is a proper end only when neither a length nor chunking was announced; in the middle
    // of headers or of a counted body it is an error.
    bool close;
    HttpError error;
    // Failing rows expect 200 too, because the status line was parsed before the fault in the
    // headers or body was met.
    uint32_t status;
    // What had arrived before a failure is still in the document: a length of 9 with only "half"
    // sent leaves those 4 bytes.
    std::string body;
  } cases[] = {
      {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, HTTP_ERROR_NONE, 200, "hello"},
      {"zero length ends at the header block", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false,
       HTTP_ERROR_NONE, 200, ""},
      {"204 ends at the header block", "HTTP/1.1 204 No Content\r\n\r\n", false, HTTP_ERROR_NONE, 204, ""},
      {"chunked with trailers",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\nX-Sum: 1\r\n\r\n",
       false, HTTP_ERROR_NONE, 200, "hello world"},
      {"chunked in any case", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n2\r\nok\r\n0\r\n\r\n", false,
       HTTP_ERROR_NONE, 200, "ok"},
      {"body until close", "HTTP/1.1 200 OK\r\n\r\nto the end", true, HTTP_ERROR_NONE, 200, "to the end"},
      {"informational answer read past",
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", false, HTTP_ERROR_NONE, 200,
       "ok"},
      {"close inside the headers", "HTTP/1.1 200 OK\r\nContent-Le", true, HTTP_ERROR_DISCONNECTED, 200, ""},
      {"close inside a length body", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhalf", true,
       HTTP_ERROR_DISCONNECTED, 200, "half"},
      {"unknown transfer coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", false,
       HTTP_ERROR_PROTOCOL, 200, ""},
      {"chunk extension", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2;x=1\r\nok\r\n0\r\n\r\n", false,
       HTTP_ERROR_PROTOCOL, 200, ""},
      {"chunk above the bound", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000000\r\n", false,
       HTTP_ERROR_PROTOCOL, 200, ""},
      {"length that is not a number", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n", false,
       HTTP_ERROR_PROTOCOL, 200, ""},
      {"header line without a colon", "HTTP/1.1 200 OK\r\nno colon here\r\n\r\n", false, HTTP_ERROR_PROTOCOL,
       200, ""},
      {"header line longer than the buffer",
       "HTTP/1.1 200 OK\r\nX-Big: " + std::string(40 * 1024, 'a') + "\r\n\r\n", false, HTTP_ERROR_OVERFLOW, 200,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A server per row keeps a connection broken by one reply from carrying the next row's
    // request.
    ScriptedHttpServer server([&](const std::string&, int) { return Reply(c.reply, c.close); });
    EXPECT_EQ(c.error, Get(server.url("/doc")));
    EXPECT_EQ(c.status, client_.response().status);
    EXPECT_EQ(c.body, Body(client_.response()));
  }
}

TEST_F(HttpClientTest, TooManyHeaderLinesOverflow) {
  std::string reply = "HTTP/1.1 200 OK\r\n";
  // The <= makes this one line more than the limit, before Content-Length is added. Each line is
  // short, so the overflow comes from their number and not from a line that is too long.
  for (size_t i = 0; i <= HttpParser::kMaxHeaderLines; ++i) reply += "X-H" + std::to_string(i) + ": v\r\n";
  reply += "Content-Length: 0\r\n\r\n";
  ScriptedHttpServer server([&](const std::string&, int) { return Reply(reply); });
  EXPECT_EQ(HTTP_ERROR_OVERFLOW, Get(server.url("/many")));
}

// The server's length is a claim and a body may never end: neither may make
// the client reserve or keep more than the request's cap.
TEST_F(HttpClientTest, BodiesAndClaimsOverTheCapFailTheRequest) {
  const size_t kCap = 64 * 1024;
  const std::string kHead = "HTTP/1.1 200 OK\r\n";
  // Takes the announced length apart from the body, so that a row can claim more than it sends.
  auto withLength = [&](const std::string& length, const std::string& body) {
    return kHead + "Content-Length: " + length + "\r\n\r\n" + body;
  };
  // Rows sit on both sides of the cap: 65536 bytes pass, 65537 fail, whether announced or simply
  // sent. The endless chunked row sends chunks of hex 1000, which is 4096 bytes, so sixteen fill
  // the cap and the next one goes over it.
  struct Case {
    const char* name;
    size_t cap;  // 0: the default
    HttpReply reply;
    HttpError error;
    // An exact size when the request succeeds, but only an upper bound when it fails.
    size_t body;
  } cases[] = {
      {"length just below the unknown-length marker", 0,
       Reply(withLength(std::to_string(SIZE_UNKNOWN - 1), std::string(1000, 'x'))), HTTP_ERROR_OVERFLOW, 0},
      {"100 GB claim", 0, Reply(withLength("107374182400", "xx")), HTTP_ERROR_OVERFLOW, 0},
      {"claim one over the cap", kCap, Reply(withLength(std::to_string(kCap + 1), "")), HTTP_ERROR_OVERFLOW, 0},
      {"length at the cap", kCap, Reply(withLength(std::to_string(kCap), std::string(kCap, 'x'))),
       HTTP_ERROR_NONE, kCap},
      {"no length, at the cap, then close", kCap, Reply(kHead + "\r\n" + std::string(kCap, 'x'), true),
       HTTP_ERROR_NONE, kCap},
      {"no length, one over the cap, then close", kCap,
       Reply(kHead + "\r\n" + std::string(kCap + 1, 'x'), true), HTTP_ERROR_OVERFLOW, kCap},
      {"no length, endless", 0, HttpReply{kHead + "\r\n", false, false, std::string(4096, 'x')},
       HTTP_ERROR_OVERFLOW, HttpBase::kDefaultMaxBodySize},
      {"chunked, endless", kCap,
       HttpReply{kHead + "Transfer-Encoding: chunked\r\n\r\n", false, false,
                 "1000\r\n" + std::string(0x1000, 'x') + "\r\n"},
       HTTP_ERROR_OVERFLOW, kCap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedHttpServer server([&](const std::string&, int) { return c.reply; });
    // The client is shared by the rows and would keep the last cap, so rows without their own must
    // set the default again.
    client_.set_max_body_size(c.cap ? c.cap : HttpBase::kDefaultMaxBodySize);
    EXPECT_EQ(c.error, Get(server.url("/big")));
    size_t kept = Body(client_.response()).size();
    if (c.error == HTTP_ERROR_NONE) {
      EXPECT_EQ(c.body, kept);
    } else {
      // How much was stored before the failure depends on how the data arrived, so only the limit
      // can be checked.
      EXPECT_LE(kept, c.body);
    }
  }
}

TEST_F(HttpClientTest, AConnectionLeftMidBodyIsNotReused) {
  ScriptedHttpServer server([](const std::string&, int index) {
    // The claimed length is over the default cap, so the request fails with body bytes still
    // unread. Those bytes look like a status line; on a reused connection they could be taken for
    // the start of the next answer.
    if (index == 0) return Reply("HTTP/1.1 200 OK\r\nContent-Length: 107374182400\r\n\r\nHTTP/1.1 200 OK");
    return Reply(HttpAnswer("HTTP/1.1 200 OK", {}, "fresh"));
  });
  EXPECT_EQ(HTTP_ERROR_OVERFLOW, Get(server.url("/claim")));
  EXPECT_EQ(HTTP_ERROR_NONE, Get(server.url("/next")));
  EXPECT_EQ("fresh", Body(client_.response()));
  // The second connection shows that the first was dropped and not returned to the pool.
  EXPECT_EQ(2, server.connections());
}

TEST_F(HttpClientTest, RequestCarriesDefaultHeaders) {
  ScriptedHttpServer server([](const std::string&, int) { return Reply(HttpAnswer("HTTP/1.1 200 OK", {}, "")); });
  ASSERT_EQ(HTTP_ERROR_NONE, Get(server.url("/q?x=1")));
  std::string request = server.requests().at(0);
  // Position 0 means the request begins with this line, with the query string kept.
  EXPECT_EQ(0u, request.find("GET /q?x=1 HTTP/1.1\r\n"));
  // The port is part of Host because it is not the default one for http.
  EXPECT_NE(std::string::npos, request.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"));
  EXPECT_NE(std::string::npos, request.find("\r\nUser-Agent: tester/1.0\r\n"));
  EXPECT_NE(std::string::npos, request.find("\r\nConnection: Keep-Alive\r\n"));
  EXPECT_NE(std::string::npos, request.find("\r\nContent-Length: 0\r\n"));
}

TEST_F(HttpClientTest, RedirectsStopAfterFive) {
  ScriptedHttpServer server([&](const std::string&, int index) {
    // Request /r0 is sent to /r1, and so on. Five redirects are followed, so the sixth request is
    // /r5, and its pointer to /r6 is left alone.
    return Reply(HttpAnswer("HTTP/1.1 301 Moved", {"Location: " + server.url("/r" + std::to_string(index + 1))},
                            "moved"));
  });
  EXPECT_EQ(HTTP_ERROR_NONE, Get(server.url("/r0")));
  // The sixth redirect answer is the caller's, body and all.
  EXPECT_EQ(301u, client_.response().status);
  EXPECT_EQ("moved", Body(client_.response()));
  auto requests = server.requests();
  ASSERT_EQ(6u, requests.size());
  EXPECT_EQ(0u, requests[5].find("GET /r5 "));
}

// A 302 to a POST is handed back to the caller, whereas a 303 tells the client to fetch the result
// with GET, so it is followed without the body.
TEST_F(HttpClientTest, PostIsNotFollowedOn302ButBecomesGetOn303) {
  ScriptedHttpServer server([&](const std::string& request, int) {
    if (request.find("POST /found") == 0) return Reply(HttpAnswer("HTTP/1.1 302 Found", {"Location: /x"}, ""));
    if (request.find("POST /other") == 0) return Reply(HttpAnswer("HTTP/1.1 303 See Other", {"Location: /seen"}, ""));
    return Reply(HttpAnswer("HTTP/1.1 200 OK", {}, "seen"));
  });

  client_.prepare_post(server.url("/found"), "text/plain", new MemoryStream("payload"));
  EXPECT_EQ(HTTP_ERROR_NONE, StartAndWait());
  EXPECT_EQ(302u, client_.response().status);
  // One request only, so /x was never asked for.
  EXPECT_EQ(1u, server.requests().size());

  client_.prepare_post(server.url("/other"), "text/plain", new MemoryStream("payload"));
  EXPECT_EQ(HTTP_ERROR_NONE, StartAndWait());
  EXPECT_EQ(200u, client_.response().status);
  EXPECT_EQ("seen", Body(client_.response()));
  auto requests = server.requests();
  // The total covers both halves of the test: /found, /other and then /seen.
  ASSERT_EQ(3u, requests.size());
  // The blank line before the payload shows that it was sent as the body of the POST.
  EXPECT_NE(std::string::npos, requests[1].find("\r\n\r\npayload"));
  const std::string& follow = requests[2];
  // The Location was a bare path, so it had to be resolved against the server that sent it.
  EXPECT_EQ(0u, follow.find("GET /seen HTTP/1.1\r\n"));
  // Headers that describe the body must go together with it, or the GET would announce content it
  // does not carry.
  EXPECT_EQ(std::string::npos, follow.find("Content-Type"));
  EXPECT_EQ(std::string::npos, follow.find("payload"));
}

TEST_F(HttpClientTest, PolicyNoneHandsBackTheRedirect) {
  ScriptedHttpServer server([](const std::string&, int) {
    return Reply(HttpAnswer("HTTP/1.1 302 Found", {"Location: /x"}, ""));
  });
  client_.set_redirect_action(HttpClient::FOLLOW_NONE);
  EXPECT_EQ(HTTP_ERROR_NONE, Get(server.url("/a")));
  EXPECT_EQ(302u, client_.response().status);
  // Without the policy a GET would have gone on to /x and made a second request.
  EXPECT_EQ(1u, server.requests().size());
}

TEST_F(HttpClientTest, ConnectionLostBeforeAnyAnswerIsRetriedOnce) {
  ScriptedHttpServer flaky([](const std::string&, int index) {
    // An empty reply followed by a close looks like a connection that died before any answer, the
    // one case this test allows to be repeated.
    return index == 0 ? Reply("", true) : Reply(HttpAnswer("HTTP/1.1 200 OK", {}, "second"));
  });
  EXPECT_EQ(HTTP_ERROR_NONE, Get(flaky.url("/r")));
  EXPECT_EQ("second", Body(client_.response()));
  EXPECT_EQ(2, flaky.connections());

  ScriptedHttpServer dead([](const std::string&, int) { return Reply("", true); });
  EXPECT_EQ(HTTP_ERROR_DISCONNECTED, Get(dead.url("/r")));
  // The first attempt plus one retry makes two; a server that keeps dropping the connection must
  // not cause a loop.
  EXPECT_EQ(2, dead.connections());
  EXPECT_EQ(2u, dead.requests().size());
}

TEST_F(HttpClientTest, RetryReplaysTheRequestBody) {
  ScriptedHttpServer flaky([](const std::string&, int index) {
    return index == 0 ? Reply("", true) : Reply(HttpAnswer("HTTP/1.1 200 OK", {}, ""));
  });
  client_.prepare_post(flaky.url("/p"), "text/plain", new MemoryStream("body!"));
  EXPECT_EQ(HTTP_ERROR_NONE, StartAndWait());
  auto requests = flaky.requests();
  ASSERT_EQ(2u, requests.size());
  // The first attempt had already read the document stream, so the retry must rewind it or it
  // would send an empty body.
  EXPECT_NE(std::string::npos, requests[1].find("\r\n\r\nbody!"));
}

TEST_F(HttpClientTest, RefusedConnectionFailsAfterRetry) {
  int port = ClosedPort();
  // There is no server to count attempts here, so only the final error can be checked.
  EXPECT_EQ(HTTP_ERROR_CONNECT_FAILED, Get("http://127.0.0.1:" + std::to_string(port) + "/"));
}

TEST_F(HttpClientTest, PoolKeepsTheConnectionUntilThePeerSpeaks) {
  ScriptedHttpServer server([](const std::string&, int) { return Reply(HttpAnswer("HTTP/1.1 200 OK", {}, "x")); });
  EXPECT_EQ(HTTP_ERROR_NONE, Get(server.url("/1")));
  EXPECT_EQ(HTTP_ERROR_NONE, Get(server.url("/2")));
  EXPECT_EQ(1, server.connections());
  EXPECT_EQ(2u, server.requests().size());

  // Unasked data on an idle pooled connection makes it unfit for reuse.
  server.SendOnCurrent("junk");
  // The pump lets the client side notice the junk and close its socket. Without this wait the next
  // request might start before the pool has dropped the connection.
  ASSERT_TRUE(PumpUntil(&ss_, [&] { return server.closed_connections() == 1; }));
  EXPECT_EQ(HTTP_ERROR_NONE, Get(server.url("/3")));
  EXPECT_EQ(2, server.connections());
}

TEST_F(HttpClientTest, ConnectionCloseAnswerMakesTheNextRequestReconnect) {
  ScriptedHttpServer server([](const std::string&, int) {
    // The reply both announces the close and carries it out, so the next request needs a new
    // connection.
    return Reply(HttpAnswer("HTTP/1.1 200 OK", {"Connection: close"}, "x"), true);
  });
  EXPECT_EQ(HTTP_ERROR_NONE, Get(server.url("/1")));
  EXPECT_EQ(HTTP_ERROR_NONE, Get(server.url("/2")));
  EXPECT_EQ(2, server.connections());
}

// The proxy offers Basic first and Digest second. On a plain link Basic is passed over, so the
// client must go on to the second challenge and must not stop at the first.
TEST_F(HttpClientTest, ProxyDigestChallengeIsAnsweredAndBasicSkippedOnPlainLink) {
  ScriptedHttpServer proxy([](const std::string& request, int) {
    if (request.find("Proxy-Authorization:") == std::string::npos) {
      return Reply(HttpAnswer("HTTP/1.0 407 Proxy Authentication Required",
                              {"Proxy-Authenticate: Basic realm=\"p\"",
                               "Proxy-Authenticate: Digest realm=\"p\", nonce=\"n1\", qop=\"auth\""},
                              ""));
    }
    return Reply(HttpAnswer("HTTP/1.0 200 OK", {"Proxy-Connection: Keep-Alive"}, "through"));
  });
  // The quote in the password shows that the hash is made from the raw characters, with no
  // escaping applied.
  ProxyInfo info = HttpsProxy(proxy, "user", "pa\"ss");

  client_.prepare_get(proxy.url("/res"));
  client_.set_proxy(info);
  EXPECT_EQ(HTTP_ERROR_NONE, StartAndWait());
  EXPECT_EQ(200u, client_.response().status);
  EXPECT_EQ("through", Body(client_.response()));

  auto requests = proxy.requests();
  ASSERT_EQ(2u, requests.size());
  const std::string absolute = proxy.url("/res");
  // A request to a proxy names the full URL, not just the path, and is sent as HTTP/1.0.
  EXPECT_EQ(0u, requests[0].find("GET " + absolute + " HTTP/1.0\r\n"));
  size_t at = requests[1].find("\r\nProxy-Authorization: ");
  ASSERT_NE(std::string::npos, at);
  size_t start = at + strlen("\r\nProxy-Authorization: ");
  // Cuts out the header value, from just after the name up to the next line break.
  std::string value = requests[1].substr(start, requests[1].find("\r\n", start) - start);
  ASSERT_EQ(0u, value.find("Digest "));

  HttpAttributeList list;
  HttpParseAttributes(value.data(), value.size(), list);
  std::string cnonce, response, uri;
  ASSERT_TRUE(HttpHasAttribute(list, "cnonce", &cnonce));
  ASSERT_TRUE(HttpHasAttribute(list, "response", &response));
  ASSERT_TRUE(HttpHasAttribute(list, "uri", &uri));
  // The uri attribute must equal the target on the request line, here the absolute URL, since the
  // second hash is built from it.
  EXPECT_EQ(absolute, uri);
  std::string ha1 = zorva::md5("user:p:pa\"ss");
  std::string ha2 = zorva::md5("GET:" + absolute);
  EXPECT_EQ(zorva::md5(ha1 + ":n1:00000001:" + cnonce + ":auth:" + ha2), response);
}

// With Basic as the sole offer, a plain link leaves nothing to answer with, so the 407 itself
// becomes the result. The second half changes only the transport the client is told about; the
// server and the link stay the same.
TEST_F(HttpClientTest, BasicOnlyChallengeIsDeliveredOnPlainLinkAndAnsweredOnTls) {
  ScriptedHttpServer proxy([](const std::string& request, int) {
    if (request.find("Proxy-Authorization: Basic dXNlcjpwYXNz\r\n") != std::string::npos) {
      return Reply(HttpAnswer("HTTP/1.0 200 OK", {"Proxy-Connection: Keep-Alive"}, "ok"));
    }
    return Reply(HttpAnswer("HTTP/1.0 407 Proxy Authentication Required",
                            {"Proxy-Connection: Keep-Alive", "Proxy-Authenticate: Basic realm=\"p\""}, ""));
  });
  ProxyInfo info = HttpsProxy(proxy, "user", "pass");

  client_.prepare_get(proxy.url("/res"));
  client_.set_proxy(info);
  // The exchange itself worked, so the error is none and the refusal shows only in the status.
  EXPECT_EQ(HTTP_ERROR_NONE, StartAndWait());
  EXPECT_EQ(407u, client_.response().status);
  EXPECT_EQ(1u, proxy.requests().size());

  // The proxy is not set again: the setting outlasts a new prepare call.
  client_.prepare_get(proxy.url("/res"));
  client_.set_transport(AUTH_TRANSPORT_TLS);
  EXPECT_EQ(HTTP_ERROR_NONE, StartAndWait());
  EXPECT_EQ(200u, client_.response().status);
  // One request from the first half, then two more: the unauthenticated one and the one carrying
  // the answer.
  EXPECT_EQ(3u, proxy.requests().size());
}

// HttpBase on its own: the sending side's chunk framing.
class Notify : public IHttpNotify {
 public:
  // Returning no error lets HttpBase go on to the body.
  HttpError onHttpHeaderComplete(bool, size_t&) override { return HTTP_ERROR_NONE; }
  void onHttpComplete(HttpMode mode, HttpError error) override {
    modes.push_back(mode);
    errors.push_back(error);
  }
  // Kept apart from completions, so a test can tell a finished operation from a lost connection.
  void onHttpClosed(HttpError error) override { closed.push_back(error); }
  // modes and errors grow together, so entry i of both belongs to the same notification.
  std::vector<HttpMode> modes;
  std::vector<HttpError> errors;
  std::vector<HttpError> closed;
};

TEST(HttpBaseTest, SendsChunkedBodyWithEightDigitSizes) {
  ScriptedHttpServer server([](const std::string&, int) { return Reply(HttpAnswer("HTTP/1.1 200 OK", {}, "")); });
  PhysicalSocketServer ss;
  AsyncSocket* socket = ss.CreateAsyncSocket(SOCK_STREAM);
  // A non-blocking connect normally fails with a would-block error while it is still under way, so
  // that case counts as success.
  ASSERT_EQ(0, socket->Connect(server.address()) == 0 ? 0 : (IsBlockingError(socket->GetError()) ? 0 : -1));
  SocketStream stream(socket);
  Notify notify;
  HttpBase base;
  base.set_notify(&notify);
  ASSERT_TRUE(base.attach(&stream));
  EXPECT_EQ(HTTP_MODE_CONNECT, base.mode());
  // Nothing may be sent before the connection is up, and the first notification says that it is.
  ASSERT_TRUE(PumpUntil(&ss, [&] { return !notify.modes.empty(); }));
  EXPECT_EQ(HTTP_MODE_CONNECT, notify.modes[0]);

  HttpRequestData request;
  request.verb = HTTP_VERB_POST;
  request.path = "/up";
  request.setHeader(HH_TRANSFER_ENCODING, "chunked");
  request.set_document(new MemoryStream("abcdefghijklmnopqrstuvwxyz"));
  base.send(&request);
  // Two entries: the connect from above and now the end of sending.
  ASSERT_TRUE(PumpUntil(&ss, [&] { return notify.modes.size() == 2; }));
  EXPECT_EQ(HTTP_MODE_SEND, notify.modes[1]);
  EXPECT_EQ(HTTP_ERROR_NONE, notify.errors[1]);
  // Finished sending means the bytes were handed to the socket; the server may not have read them
  // yet, hence the second wait.
  ASSERT_TRUE(PumpUntil(&ss, [&] { return server.requests().size() == 1; }));
  std::string sent = server.requests()[0];
  // The 26 letters are hex 1a, padded to eight digits. The chunk of size 0 and a blank line then
  // end the body.
  EXPECT_NE(std::string::npos, sent.find("\r\n\r\n0000001a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n"));

  EXPECT_EQ(&stream, base.detach());
}

// The socket was never connected, so send fails on the spot and no pumping is needed. The failure
// arrives through onHttpClosed, not as a completed send.
TEST(HttpBaseTest, SendOnAClosedStreamReportsASocketClose) {
  PhysicalSocketServer ss;
  SocketStream stream(ss.CreateAsyncSocket(SOCK_STREAM));
  Notify notify;
  HttpBase base;
  base.set_notify(&notify);
  ASSERT_TRUE(base.attach(&stream));
  HttpRequestData request;
  base.send(&request);
  EXPECT_TRUE(notify.modes.empty());
  EXPECT_EQ((std::vector<HttpError>{HTTP_ERROR_SOCKET}), notify.closed);
  // After the failure the object is back in its idle mode, with no send left pending.
  EXPECT_EQ(HTTP_MODE_NONE, base.mode());
  base.detach();
}

TEST(HttpBaseTest, OneDocumentStreamAtATime) {
  HttpBase base;
  // The caller owns the returned stream. It is declared after base and so is destroyed before it.
  std::unique_ptr<StreamInterface> first(base.GetDocumentStream());
  ASSERT_TRUE(first);
  // While the first stream is open a second request gets null.
  EXPECT_EQ(nullptr, base.GetDocumentStream());
  EXPECT_EQ(STREAM_OPENING, first->GetState());
  // Closing is enough to free the slot; the first stream object still exists when the second one
  // is handed out.
  first->Close();
  EXPECT_EQ(STREAM_CLOSED, first->GetState());
  std::unique_ptr<StreamInterface> second(base.GetDocumentStream());
  EXPECT_TRUE(second);
}

}  // namespace
}  // namespace talk_base
