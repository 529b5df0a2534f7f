#include <curl/curl.h>

#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebManager.h"
#include "tests/GameLib/services/WebTestSupport.h"

namespace {

using webtest::pumpUntil;
using webtest::Seen;
using zorva::OHttpClient;
using zorva::ORequest;
using zorva::OResponse;
using zorva::WebManager;

class WebTransferTest : public webtest::WebTest {
 protected:
  // Downloads one address and waits for its answer.
  Seen fetchOne(const std::string& url) {
    answers.clear();
    int id = WebManager::getInstance()->getWebPage(recordingRequest(url));
    EXPECT_GT(id, 0);
    EXPECT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    return answers.empty() ? Seen{} : answers.front();
  }
};

TEST_F(WebTransferTest, PlainAndVerifiedTlsDownloadsArriveOnTheMainThread) {
  for (const std::string& url : {peer->http("/echo?text=hello"), peer->https("/echo?text=hello")}) {
    SCOPED_TRACE(url);
    Seen seen = fetchOne(url);
    EXPECT_FALSE(seen.isError) << seen.errorMessage;
    EXPECT_EQ(seen.statusCode, 200);
    EXPECT_EQ(seen.bytes, "hello");
    EXPECT_EQ(seen.medium, OResponse::MEDIUM_NETWORK);
    EXPECT_TRUE(seen.hasRequest);
  }
}

}  // namespace
