// The engine's HTTP client against the loopback web peer, for what the
// analytics front relies on: answers reach the callback on the main thread
// only, with the success flag and the status; the web library's limits hold
// (http and https only, certificates checked against the system's roots and
// the extra test root, a bounded body).
#include "platform/network/HttpClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/CurlSupport.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/services/WebTestSupport.h"
#include "tests/support/TestHome.h"

namespace {

using plat::network::HttpClient;
using plat::network::HttpRequest;
using plat::network::HttpResponse;

struct Answer {
  bool succeed;
  long code;
  std::string body;
  std::string tag;
};

class EngineHttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    peer = std::make_unique<webtest::WebPeer>(home.path());
    ASSERT_TRUE(plat::curl::setExtraTrustedCaFile(peer->caFile()));
  }
  void TearDown() override {
    HttpClient::destroyInstance();
    plat::curl::setExtraTrustedCaFile("");
    plat::Scheduler::getInstance()->reset();
    peer.reset();
  }

  void get(const std::string& url) {
    auto request = std::make_shared<HttpRequest>();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::GET);
    request->setTag(url);
    request->setResponseCallback([this](HttpClient*, HttpResponse* response) {
      const auto& data = response->getResponseData();
      answers.push_back({response->isSucceed(), response->getResponseCode(),
                         std::string(data.begin(), data.end()), response->getHttpRequest()->getTag()});
    });
    HttpClient::getInstance()->send(request);
  }

  testsupport::TestHome home;
  std::unique_ptr<webtest::WebPeer> peer;
  std::vector<Answer> answers;
};

TEST_F(EngineHttpClientTest, AnswersComeOnTheMainThreadWithTheFlagAndTheStatusWithinTheLimits) {
  struct Case {
    const char* name;
    std::string url;
    bool succeed;
    long code;
  };
  const std::vector<Case> cases = {
      {"plain http", peer->http("/echo?text=hello"), true, 200},
      {"https with the extra test root", peer->https("/echo?text=secure"), true, 200},
      {"an error status", peer->https("/status/500"), false, 500},
      {"a certificate for another name", peer->httpsBadName("/echo?text=x"), false, 0},
      {"https spoken to a plain port", "https://127.0.0.1:" + peer->http("/").substr(17), false, 0},
      {"another protocol", "ftp://127.0.0.1/file", false, 0},
      {"a body at the cap", peer->http("/big/4194304"), true, 200},
      {"an announced body past the cap", peer->http("/big/4194305"), false, 200},
      {"an unannounced body past the cap", peer->http("/nolength/4194305"), false, 200},
  };
  for (const Case& c : cases) get(c.url);
  ASSERT_TRUE(peer->waitForLine("REQ GET /nolength/4194305"));
  EXPECT_TRUE(answers.empty()) << "nothing is answered before the main thread runs its queue";
  ASSERT_TRUE(webtest::pumpUntil([&] { return answers.size() == cases.size(); }));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(answers[i].tag, cases[i].url) << "answered in order, each with its own request";
    EXPECT_EQ(answers[i].succeed, cases[i].succeed);
    EXPECT_EQ(answers[i].code, cases[i].code);
  }
  EXPECT_EQ(answers[0].body, "hello");
  EXPECT_EQ(answers[6].body.size(), 4194304u);
}

TEST_F(EngineHttpClientTest, WithoutTheExtraRootTheTestPeerIsNotTrusted) {
  ASSERT_TRUE(plat::curl::setExtraTrustedCaFile(""));
  get(peer->https("/echo?text=x"));
  ASSERT_TRUE(webtest::pumpUntil([&] { return answers.size() == 1; }));
  EXPECT_FALSE(answers[0].succeed);
  EXPECT_EQ(peer->countLines("REQ GET /echo?text=x"), 0u);
  // An unreadable file changes nothing.
  EXPECT_FALSE(plat::curl::setExtraTrustedCaFile(home.file("missing.pem")));
}

}  // namespace
