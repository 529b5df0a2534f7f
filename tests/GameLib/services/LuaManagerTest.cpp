#include "tests/GameLib/services/ScriptTestSupport.h"

namespace {

using zorva::LuaHelper;
using zorva::LuaManager;

const std::string kUrl = "https://scripts.example.com/bots/brain.lua";

class LuaManagerTest : public scripttest::ScriptTest {
 protected:
  LuaManager* manager() { return LuaManager::getInstance(); }
};

// The decision reads the address as the transfer does, so forms that name a
// listed server in another spelling are that server, and nothing else is.
TEST_F(LuaManagerTest, WhitelistAcceptsOnlyHttpsToAListedServerAndPort) {
  manager()->fillWhiteListedServers({"scripts.example.com", "cdn.example.org:8443", "127.0.0.1:8443"});
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://scripts.example.com/a.lua", true},
      {"https://scripts.example.com", true},
      {"https://scripts.example.com?v=1", true},
      {"https://scripts.example.com#top", true},
      {"HTTPS://Scripts.Example.COM/a.lua", true},
      {"https://scripts.example.com:443/a.lua", true},
      {"https://cdn.example.org:8443/a.lua", true},
      // schemes
      {"http://scripts.example.com/a.lua", false},
      {"ftp://scripts.example.com/a.lua", false},
      {"//scripts.example.com/a.lua", false},
      {"scripts.example.com/a.lua", false},
      // hosts
      {"https://scripts.example.com.evil.net/a.lua", false},
      {"https://scripts.example.comx/a.lua", false},
      {"https://xscripts.example.com/a.lua", false},
      {"https://evil.net/scripts.example.com/a.lua", false},
      {"https://evil.net/?h=scripts.example.com", false},
      {"https://scripts.example.com./a.lua", false},
      {"https://scripts%2eexample.com/a.lua", true},
      {"https:/scripts.example.com/a.lua", true},
      {"https:///a.lua", false},
      {"https://127.0.0.1:8443/a.lua", true},
      {"https://127.1:8443/a.lua", true},
      {"https://0x7f.0.0.1:8443/a.lua", true},
      {"https://2130706433:8443/a.lua", true},
      {"https://127.0.0.2:8443/a.lua", false},
      {"", false},
      // ports
      {"https://scripts.example.com:444/a.lua", false},
      {"https://scripts.example.com:/a.lua", true},
      {"https://scripts.example.com:0443/a.lua", true},
      {"https://scripts.example.com:99999/a.lua", false},
      {"https://scripts.example.com:-1/a.lua", false},
      {"https://cdn.example.org/a.lua", false},
      {"https://cdn.example.org:443/a.lua", false},
      // user info and other tricks
      {"https://scripts.example.com@evil.net/a.lua", false},
      {"https://evil.net@scripts.example.com/a.lua", false},
      {"https://user:pw@scripts.example.com/a.lua", false},
      {"https://scripts.example.com\\@evil.net/a.lua", false},
      {"https://evil.net\\scripts.example.com/a.lua", false},
      {" https://scripts.example.com/a.lua", false},
      {"https://scripts.example.com/a b.lua", false},
      {"https://scripts.example.com\t/a.lua", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(manager()->isServerWhiteListed(c.url), c.allowed);
  }
  manager()->fillWhiteListedServers({});
  EXPECT_FALSE(manager()->isServerWhiteListed("https://scripts.example.com/a.lua"));
}

TEST_F(LuaManagerTest, TheOwnScriptLoadsWithAnEmptyList) {
  manager()->fillWhiteListedServers({});
  bool ok = false;
  manager()->initializeLua(LuaHelper::kOwnScriptName, [&](bool result) { ok = result; });
  EXPECT_TRUE(ok);
  ASSERT_NE(manager()->getLuaHelper(LuaHelper::kOwnScriptName), nullptr);
  EXPECT_TRUE(manager()->isLuaInitialized(LuaHelper::kOwnScriptName));
}

TEST_F(LuaManagerTest, ContextsAreRegisteredOnlyAfterASuccessfulLoad) {
  fetcher.bodies[kUrl] = "lm_loaded = 1";
  int calls = 0;
  bool ok = false;
  auto record = [&](bool result) {
    ++calls;
    ok = result;
  };
  EXPECT_EQ(manager()->getLuaHelper(kUrl), nullptr);
  manager()->initializeLua(kUrl, record);
  EXPECT_EQ(manager()->getLuaHelper(kUrl), nullptr) << "still loading";
  fetcher.completeAll();
  EXPECT_TRUE(ok);
  ASSERT_NE(manager()->getLuaHelper(kUrl), nullptr);

  manager()->initializeLua(kUrl, record);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(ok);
  EXPECT_EQ(fetcher.fetched.size(), 1u) << "a registered address is not fetched again";
}

TEST_F(LuaManagerTest, FailedOrRefusedLoadsRegisterNothingAndLaterLoadsStartAfresh) {
  const std::string refused = "https://evil.example.net/brain.lua";
  bool ok = true;
  manager()->initializeLua(refused, [&](bool result) { ok = result; });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(fetcher.fetched.empty());
  EXPECT_EQ(manager()->getLuaHelper(refused), nullptr);

  ok = true;
  manager()->initializeLua(kUrl, [&](bool result) { ok = result; });
  fetcher.complete(kUrl, false);
  EXPECT_FALSE(ok);
  EXPECT_EQ(manager()->getLuaHelper(kUrl), nullptr);

  fetcher.bodies[kUrl] = "lm_second_try = 1";
  manager()->initializeLua(kUrl, [&](bool result) { ok = result; });
  EXPECT_EQ(fetcher.fetched.size(), 2u);
  fetcher.completeAll();
  EXPECT_TRUE(ok);
  EXPECT_NE(manager()->getLuaHelper(kUrl), nullptr);
}

TEST_F(LuaManagerTest, TwoLoadsAtOnceBothSucceedAndTheFirstToFinishStays) {
  fetcher.bodies[kUrl] = "lm_twice = (lm_twice or 0) + 1";
  std::vector<bool> outcomes;
  manager()->initializeLua(kUrl, [&](bool ok) { outcomes.push_back(ok); });
  manager()->initializeLua(kUrl, [&](bool ok) { outcomes.push_back(ok); });
  LuaHelper* second = LuaHelper::luaHelper;
  ASSERT_EQ(fetcher.pending.size(), 2u) << "two contexts, two downloads";
  // The second context's download finishes first.
  scripttest::FakeFetcher::Pending later = fetcher.pending[1];
  fetcher.pending.erase(fetcher.pending.begin() + 1);
  later.done(true, fetcher.bodies[kUrl]);
  EXPECT_EQ(manager()->getLuaHelper(kUrl), second);
  fetcher.completeAll();
  EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
  EXPECT_EQ(manager()->getLuaHelper(kUrl), second);
}

TEST_F(LuaManagerTest, DestroyingTheManagerCancelsLoadsUnderWay) {
  bool called = false;
  manager()->initializeLua(kUrl, [&](bool) { called = true; });
  ASSERT_EQ(fetcher.pending.size(), 1u);
  int id = fetcher.pending.front().id;
  LuaManager::destruct();
  EXPECT_EQ(fetcher.cancelled, std::vector<int>{id});
  EXPECT_FALSE(called);
}

TEST_F(LuaManagerTest, ClientInfoIsCapturedWhenTheManagerIsCreated) {
  LuaManager::destruct();
  std::string user = "alice@game.example.com";
  LuaManager::setClientInfoSource([&] {
    return std::map<std::string, std::string>{{"userId", user}, {"androidId", "a1b2"}};
  });
  EXPECT_EQ(manager()->getClientInfo("userId"), "alice@game.example.com");
  user = "bob@game.example.com";  // a later sign-in
  EXPECT_EQ(manager()->getClientInfo("userId"), "alice@game.example.com");
  EXPECT_EQ(manager()->getClientInfo("androidId"), "a1b2");
  EXPECT_EQ(manager()->getClientInfo("deviceId"), "");
  LuaManager::setClientInfoSource(nullptr);
}

TEST_F(LuaManagerTest, CallOtherLuaInitCallsInitNowOrAfterTheLoad) {
  const std::string other = "https://scripts.example.com/other.lua";
  fetcher.bodies[kUrl] = "function init(t) lm_init = 'first:' .. tostring(t.level) end";
  fetcher.bodies[other] = "function init(t) lm_init = 'other:' .. tostring(t.level) end";
  manager()->initializeLua(kUrl, nullptr);
  fetcher.completeAll();

  auto params = [](int level) {
    auto* p = new zorva::LuaObject();
    p->insertVal("level", zorva::LuaParam(level));
    return p;
  };
  manager()->callOtherLuaInit(kUrl, params(3));
  EXPECT_EQ(globalText("lm_init"), "first:3");

  manager()->callOtherLuaInit(other, params(4));
  EXPECT_EQ(globalText("lm_init"), "first:3") << "waits for the download";
  fetcher.completeAll();
  EXPECT_EQ(globalText("lm_init"), "other:4");

  // A refused address never runs init; the parameters are still released.
  manager()->callOtherLuaInit("https://evil.example.net/x.lua", params(5));
  EXPECT_EQ(globalText("lm_init"), "other:4");

  zorva::Response missing = manager()->callLuaFuncWithParam("https://nowhere.example.com/", "init", nullptr);
  EXPECT_TRUE(missing.isError);
  EXPECT_EQ(missing.errorMessage, "LuaFile not initialized yet");
}

}  // namespace
