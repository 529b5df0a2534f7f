// Script downloads end to end: the script context, the web services and a
// loopback HTTPS server trusted through the test CA.
#include <lua.hpp>

#include <memory>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/scripting/LuaHelper.h"
#include "GameLib/services/scripting/LuaManager.h"
#include "GameLib/services/scripting/ScriptDigest.h"
#include "GameLib/services/web/OHttpClient.h"
#include "GameLib/services/web/WebScriptFetcher.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/ScriptEngine.h"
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
    // The allowed server is the peer's host, on any of its ports.
    zorva::LuaManager::getInstance()->fillWhiteListedServers({"127.0.0.1"});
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

  // The same address with the peer's host spelled `host`.
  static std::string onHost(const std::string& url, const std::string& host) {
    const std::string prefix = "https://127.0.0.1";
    EXPECT_EQ(url.compare(0, prefix.size(), prefix), 0) << url;
    return "https://" + host + url.substr(prefix.size());
  }

  // The own bots' script defines the bots' choice; these clear and look for it.
  static void forgetOwnScript() {
    lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
    lua_pushnil(L);
    lua_setglobal(L, "remove_card_from_player_hand");
  }
  static bool ownScriptRan() {
    lua_State* L = plat::ScriptEngine::getInstance()->getLuaState();
    lua_getglobal(L, "remove_card_from_player_hand");
    const bool ran = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return ran;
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

// Any port of the listed host is that server; another spelling of the host
// is not, and is refused before anything is sent.
TEST_F(WebScriptFetchTest, TheListedHostOnAnyPortLoadsAnotherSpellingIsRefused) {
  const std::string script = "function wsf_version() return 'other port' end";
  Outcome outcome = load(peer->httpsOther("/echo?text=" + queryEscape(script)), zorva::sha256Hex(script));
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(current(), "other port");

  const size_t before = peer->lines().size();
  LuaHelper helper;
  int calls = 0;
  helper.initializeLua(Info{onHost(scriptUrl("function wsf_version() return 'spelled' end"), "127.1"), "", ""},
                       [&](bool) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(helper.isLuaInitialized());
  EXPECT_EQ(zorva::OHttpClient::getInstance()->liveTransferCount(), 0u);
  EXPECT_EQ(peer->lines().size(), before);
  EXPECT_EQ(current(), "other port");
}

// A download that fails on the way, or a script that cannot run, gives way
// to the app's own bots' script; the callback hears true.
TEST_F(WebScriptFetchTest, FailedDownloadsRunTheOwnScript) {
  const std::string good = "function wsf_version() return 'old' end";
  ASSERT_TRUE(load(scriptUrl(good), "").ok);
  const std::string replacing = "function wsf_version() return 'new' end";
  const std::string elsewhere = onHost(peer->https("/echo?text=" + queryEscape(replacing)), "localhost");
  struct Case {
    const char* name;
    std::string url;
    std::string hash;
  } cases[] = {
      {"redirect to another server", peer->https("/redirect?to=" + queryEscape(elsewhere)), ""},
      {"hash mismatch", scriptUrl(replacing), zorva::md5("something else")},
      {"broken script", scriptUrl("function wsf_version() return 'new' end\nfunction ("), ""},
      {"not found", peer->https("/status/404"), ""},
      {"certificate for another name", peer->httpsBadName("/echo?text=x"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forgetOwnScript();
    Outcome outcome = load(c.url, c.hash);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(ownScriptRan());
    EXPECT_EQ(current(), "old") << "nothing of the failed script is in force";
  }
  EXPECT_EQ(peer->countLines("REQ GET /echo?text=" + queryEscape(replacing)), 1u);  // hash case only
}

// An address that is not on the allowed server is refused at once: nothing
// is sent, nothing runs and nothing is called back.
TEST_F(WebScriptFetchTest, RefusedAddressesSendNothingAndCallNothingBack) {
  const std::string good = "function wsf_version() return 'old' end";
  ASSERT_TRUE(load(scriptUrl(good), "").ok);
  const std::string replacing = "function wsf_version() return 'new' end";
  const std::string cases[] = {
      onHost(peer->https("/echo?text=" + queryEscape(replacing)), "localhost"),
      peer->http("/echo?text=" + queryEscape(replacing)),
  };
  for (const std::string& url : cases) {
    SCOPED_TRACE(url);
    forgetOwnScript();
    const size_t before = peer->lines().size();
    LuaHelper helper;
    int calls = 0;
    helper.initializeLua(Info{url, "", ""}, [&](bool) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(helper.isLuaInitialized());
    EXPECT_EQ(zorva::OHttpClient::getInstance()->liveTransferCount(), 0u);
    EXPECT_EQ(peer->lines().size(), before);
    EXPECT_FALSE(ownScriptRan());
    EXPECT_EQ(current(), "old");
  }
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
