// Script downloads end to end: the script context, the web services and a
// loopback HTTPS server trusted through the test CA.
#include <memory>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/services/scripting/ScriptDigest.h"
#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebScriptFetcher.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/services/WebTestSupport.h"

namespace {

using webtest::pumpUntil;
using webtest::queryEscape;
using zorva::Info;
using zorva::LuaHelper;

struct Outcome {
  int calls = 0;
  bool ok = false;
};

class WebScriptFetchTest : public webtest::WebTest {
 protected:
  void SetUp() override {
    webtest::WebTest::SetUp();
    plat::FileUtils::getInstance()->addSearchPath(std::string(TIVOKA_SOURCE_DIR) +
                                                  "/Resources/scripts/");
    zorva::LuaManager::destruct();
    zorva::installWebScriptFetcher();
    // The allowed server is the peer's first HTTPS port, and only that.
    std::string host = peer->https("").substr(std::string("https://").size());
    zorva::LuaManager::getInstance()->fillWhiteListedServers({host});
  }
  void TearDown() override {
    kept.clear();
    zorva::LuaManager::destruct();
    zorva::setScriptFetcher(nullptr);
    webtest::WebTest::TearDown();
  }

  std::string scriptUrl(const std::string& text) { return peer->https("/echo?text=" + queryEscape(text)); }

  // Loads through a fresh context; the context is destroyed on failure, as
  // the hub does.
  Outcome load(const std::string& url, const std::string& hash) {
    Outcome outcome;
    auto helper = std::make_unique<LuaHelper>();
    helper->initializeLua(Info{url, "", hash}, [&](bool ok) {
      ++outcome.calls;
      outcome.ok = ok;
      if (!ok) helper.reset();
    });
    EXPECT_TRUE(pumpUntil([&] { return outcome.calls > 0; }));
    if (helper) kept.push_back(std::move(helper));
    return outcome;
  }

  std::string current() {
    LuaHelper caller;
    return caller.callStringLuaFuncWithParam("wsf_version", nullptr).stringResult;
  }

  std::vector<std::unique_ptr<LuaHelper>> kept;
};

TEST_F(WebScriptFetchTest, AScriptFromTheAllowedServerLoadsAndRuns) {
  const std::string script = "function wsf_version() return 'v1' end";
  Outcome outcome = load(scriptUrl(script), zorva::sha256Hex(script));
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(current(), "v1");
}

// The whitelist reads the address with the transfer's own parser: another
// spelling of the allowed server is that server, fetched and verified as such.
TEST_F(WebScriptFetchTest, AnotherSpellingOfTheAllowedServerLoadsFromThatServer) {
  const std::string script = "function wsf_version() return 'spelled' end";
  const std::string allowed = scriptUrl(script);
  const std::string prefix = "https://127.0.0.1:";
  ASSERT_EQ(allowed.compare(0, prefix.size(), prefix), 0);
  Outcome outcome = load("https://127.1:" + allowed.substr(prefix.size()), zorva::sha256Hex(script));
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(current(), "spelled");
}

TEST_F(WebScriptFetchTest, RefusedAndBrokenDownloadsLeaveThePreviousScriptInForce) {
  const std::string good = "function wsf_version() return 'old' end";
  ASSERT_TRUE(load(scriptUrl(good), "").ok);
  const std::string replacing = "function wsf_version() return 'new' end";
  const std::string elsewhere = peer->httpsOther("/echo?text=" + queryEscape(replacing));
  struct Case {
    const char* name;
    std::string url;
    std::string hash;
    bool reachesServer;
  } cases[] = {
      {"host not allowed", elsewhere, "", false},
      {"plain http", peer->http("/echo?text=" + queryEscape(replacing)), "", false},
      {"redirect to another server", peer->https("/redirect?to=" + queryEscape(elsewhere)), "",
       true},
      {"hash mismatch", scriptUrl(replacing), zorva::md5("something else"), true},
      {"broken script", scriptUrl("function wsf_version() return 'new' end\nfunction ("), "", true},
      {"not found", peer->https("/status/404"), "", true},
      {"certificate for another name", peer->httpsBadName("/echo?text=x"), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = peer->lines().size();
    Outcome outcome = load(c.url, c.hash);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(current(), "old");
    bool reached = false;
    for (size_t i = before; i < peer->lines().size(); ++i)
      reached = reached || peer->lines()[i].compare(0, 4, "REQ ") == 0;
    if (!c.reachesServer) {
      EXPECT_FALSE(reached);
    }
  }
  EXPECT_EQ(peer->countLines("REQ GET /echo?text=" + queryEscape(replacing)), 1u);  // hash case only
}

TEST_F(WebScriptFetchTest, AContextDestroyedWhileItsDownloadRunsHearsNothing) {
  Outcome outcome;
  auto helper = std::make_unique<LuaHelper>();
  helper->initializeLua(Info{peer->https("/gate/script"), "", ""}, [&](bool ok) {
    ++outcome.calls;
    outcome.ok = ok;
  });
  ASSERT_TRUE(peer->waitForLine("GATE script"));
  EXPECT_EQ(helper->requestIds.size(), 1u);
  helper.reset();  // cancels its download
  peer->release("script");
  EXPECT_TRUE(pumpUntil([] { return zorva::OHttpClient::getInstance()->liveTransferCount() == 0; }));
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  EXPECT_EQ(outcome.calls, 0);
}

}  // namespace
