/*
 * Checks how LuaManager decides which addresses may be loaded, when a loaded context can be found,
 * and how calls are passed on to it. A load first has its address compared with the list of
 * servers; a refused one is answered false, an accepted one gets a context whose download waits in
 * the fixture's fetcher. The context can be looked up by its address only after the load has
 * finished. The manager is a single instance, so the list and the contexts last from call to call
 * until destruct, and the client info is fixed when it is created.
 */
#include "tests/GameLib/services/ScriptTestSupport.h"

namespace {

using zorva::LuaHelper;
using zorva::LuaManager;

const std::string kUrl = "https://scripts.example.com/bots/brain.lua";

class LuaManagerTest : public scripttest::ScriptTest {
 protected:
  // Asks for the instance on each use instead of storing it, because some tests destroy the
  // manager and the next call has to reach a new one.
  LuaManager* manager() { return LuaManager::getInstance(); }
};

// The host is the text after "https://" up to the first "/", ":" or "?",
// compared with the list as it stands; the port does not matter. The
// transfer must read that same host from the address, so forms that would
// fetch from elsewhere, or that it cannot read, are refused.
TEST_F(LuaManagerTest, WhitelistAcceptsHttpsAddressesWhoseHostIsListed) {
  manager()->fillWhiteListedServers({"scripts.example.com", "cdn.example.org:8443", "127.0.0.1"});
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://scripts.example.com/a.lua", true},
      {"https://scripts.example.com", true},
      {"https://scripts.example.com?v=1", true},
      {"https://scripts.example.com:443/a.lua", true},
      {"https://scripts.example.com:444/a.lua", true},
      {"https://scripts.example.com:/a.lua", true},
      {"https://scripts.example.com:0443/a.lua", true},
      {"https://127.0.0.1:8443/a.lua", true},
      {"https://127.0.0.1/a.lua", true},
      // the host text as it stands
      {"https://scripts.example.com#top", false},
      {"https://Scripts.Example.COM/a.lua", false},
      {"HTTPS://scripts.example.com/a.lua", false},
      {"https://scripts%2eexample.com/a.lua", false},
      {"https://scripts.example.com./a.lua", false},
      {"https://127.1:8443/a.lua", false},
      {"https://0x7f.0.0.1:8443/a.lua", false},
      {"https://2130706433:8443/a.lua", false},
      {"https://127.0.0.2:8443/a.lua", false},
      // an entry is a host: one written with a port names none
      {"https://cdn.example.org:8443/a.lua", false},
      {"https://cdn.example.org/a.lua", false},
      // schemes
      {"http://scripts.example.com/a.lua", false},
      {"ftp://scripts.example.com/a.lua", false},
      {"//scripts.example.com/a.lua", false},
      {"scripts.example.com/a.lua", false},
      {"https:/scripts.example.com/a.lua", false},
      {"https:///a.lua", false},
      {"", false},
      // hosts that only mention a listed one
      {"https://scripts.example.com.evil.net/a.lua", false},
      {"https://scripts.example.comx/a.lua", false},
      {"https://xscripts.example.com/a.lua", false},
      {"https://evil.net/scripts.example.com/a.lua", false},
      {"https://evil.net/?h=scripts.example.com", false},
      {"https://scripts.example.com@evil.net/a.lua", false},
      {"https://evil.net@scripts.example.com/a.lua", false},
      {"https://user:pw@scripts.example.com/a.lua", false},
      {"https://scripts.example.com\\@evil.net/a.lua", false},
      {"https://evil.net\\scripts.example.com/a.lua", false},
      {" https://scripts.example.com/a.lua", false},
      {"https://scripts.example.com\t/a.lua", false},
      // listed by the host text, but the transfer would go elsewhere or
      // cannot read the address at all
      {"https://scripts.example.com:pw@evil.net/a.lua", false},
      {"https://scripts.example.com:@evil.net/a.lua", false},
      {"https://scripts.example.com:99999/a.lua", false},
      {"https://scripts.example.com:-1/a.lua", false},
      {"https://scripts.example.com/a b.lua", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(manager()->isServerWhiteListed(c.url), c.allowed);
  }
  // Filling replaces the list and does not add to it, so an address accepted above is now refused.
  manager()->fillWhiteListedServers({});
  EXPECT_FALSE(manager()->isServerWhiteListed("https://scripts.example.com/a.lua"));
}

TEST_F(LuaManagerTest, TheOwnScriptLoadsWithAnEmptyList) {
  manager()->fillWhiteListedServers({});
  bool ok = false;
  // The own script is named, not addressed, so it needs no listed server. Its callback runs before
  // the call returns, which is why the result can be checked without completing a download.
  manager()->initializeLua(LuaHelper::kOwnScriptName, [&](bool result) { ok = result; });
  EXPECT_TRUE(ok);
  ASSERT_NE(manager()->getLuaHelper(LuaHelper::kOwnScriptName), nullptr);
  EXPECT_TRUE(manager()->isLuaInitialized(LuaHelper::kOwnScriptName));
}

TEST_F(LuaManagerTest, ContextsAreRegisteredOnlyAfterASuccessfulLoad) {
  fetcher.bodies[kUrl] = "lm_loaded = 1";
  int calls = 0;
  bool ok = false;
  // The lambda refers to the two locals, so they have to outlive any load that was given it.
  auto record = [&](bool result) {
    ++calls;
    ok = result;
  };
  EXPECT_EQ(manager()->getLuaHelper(kUrl), nullptr);
  manager()->initializeLua(kUrl, record);
  // A caller gets null, not a half-loaded context, while the download is open.
  EXPECT_EQ(manager()->getLuaHelper(kUrl), nullptr) << "still loading";
  fetcher.completeAll();
  EXPECT_TRUE(ok);
  ASSERT_NE(manager()->getLuaHelper(kUrl), nullptr);

  // The address is registered by now, so the callback is answered without any further step of the
  // fetcher.
  manager()->initializeLua(kUrl, record);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(ok);
  EXPECT_EQ(fetcher.fetched.size(), 1u) << "a registered address is not fetched again";
}

// An address off the list is answered false at once; one the web services
// refuse is never answered and registers nothing, so a later load starts
// afresh; a failed download runs the own script and is registered all the
// same.
TEST_F(LuaManagerTest, RefusedFailedAndLaterLoads) {
  const std::string refused = "https://evil.example.net/brain.lua";
  int calls = 0;
  // Starts as true so that the false expected below can only come from the callback.
  bool ok = true;
  auto record = [&](bool result) {
    ++calls;
    ok = result;
  };
  // Turned away by the list: the callback runs at once and the fetcher is never asked.
  manager()->initializeLua(refused, record);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(fetcher.fetched.empty());
  EXPECT_EQ(manager()->getLuaHelper(refused), nullptr);

  fetcher.refuse = true;
  manager()->initializeLua(kUrl, record);
  // Still one call. A caller must not count on an answer when the fetcher refuses, unlike with an
  // address off the list.
  EXPECT_EQ(calls, 1) << "no network: no answer";
  EXPECT_EQ(manager()->getLuaHelper(kUrl), nullptr);
  fetcher.refuse = false;

  fetcher.bodies[kUrl] = "lm_second_try = 1";
  manager()->initializeLua(kUrl, record);
  // The refused attempt counts too. The second fetch shows that the first left no context behind
  // that would have answered or blocked this load.
  EXPECT_EQ(fetcher.fetched.size(), 2u) << "a new context loads again";
  fetcher.completeAll();
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(ok);
  EXPECT_NE(manager()->getLuaHelper(kUrl), nullptr);
  EXPECT_EQ(globalInt("lm_second_try"), 1);

  const std::string failing = "https://scripts.example.com/bots/missing.lua";
  // Earlier loads may have defined this function, so it is removed first; its return shows that
  // the own script ran after the failure.
  runLua("remove_card_from_player_hand = nil");
  manager()->initializeLua(failing, record);
  fetcher.complete(failing, false);
  EXPECT_EQ(calls, 3);
  // The result is true and the context is registered under the failing address, so calls to that
  // address reach the own script's functions.
  EXPECT_TRUE(ok);
  ASSERT_NE(manager()->getLuaHelper(failing), nullptr);
  EXPECT_TRUE(manager()->isLuaInitialized(failing));
  runLua("lm_kind = type(remove_card_from_player_hand)");
  EXPECT_EQ(globalText("lm_kind"), "function") << "the own script stands in";
}

TEST_F(LuaManagerTest, TwoLoadsAtOnceBothSucceedAndTheFirstToFinishStays) {
  fetcher.bodies[kUrl] = "lm_twice = (lm_twice or 0) + 1";
  std::vector<bool> outcomes;
  manager()->initializeLua(kUrl, [&](bool ok) { outcomes.push_back(ok); });
  manager()->initializeLua(kUrl, [&](bool ok) { outcomes.push_back(ok); });
  // The static pointer names the newest context here. That is the only way to know the second one
  // before it is registered.
  LuaHelper* second = LuaHelper::luaHelper;
  ASSERT_EQ(fetcher.pending.size(), 2u) << "two contexts, two downloads";
  // The second context's download finishes first.
  scripttest::FakeFetcher::Pending later = fetcher.pending[1];
  // Taken out of the list and finished by hand, so that completeAll below completes only the first
  // download and not this one again.
  fetcher.pending.erase(fetcher.pending.begin() + 1);
  later.done(true, fetcher.bodies[kUrl]);
  EXPECT_EQ(manager()->getLuaHelper(kUrl), second);
  fetcher.completeAll();
  EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
  // The first context finished later and its caller still heard true, but the registered one was
  // not replaced, so a pointer handed out before stays the current one.
  EXPECT_EQ(manager()->getLuaHelper(kUrl), second);
}

TEST_F(LuaManagerTest, DestroyingTheManagerCancelsLoadsUnderWay) {
  bool called = false;
  manager()->initializeLua(kUrl, [&](bool) { called = true; });
  ASSERT_EQ(fetcher.pending.size(), 1u);
  // Copied before the manager goes, because its contexts take their downloads with them.
  int id = fetcher.pending.front().id;
  LuaManager::destruct();
  EXPECT_EQ(fetcher.cancelled, std::vector<int>{id});
  EXPECT_FALSE(called);
}

TEST_F(LuaManagerTest, ClientInfoIsCapturedWhenTheManagerIsCreated) {
  // The info is read when a manager is created, so any existing one must go before the source is
  // set.
  LuaManager::destruct();
  std::string user = "alice@game.example.com";
  // The source reads the local by reference. If the manager asked it again after the change below,
  // the new name would show.
  LuaManager::setClientInfoSource([&] {
    return std::map<std::string, std::string>{{"userId", user}, {"androidId", "a1b2"}};
  });
  EXPECT_EQ(manager()->getClientInfo("userId"), "alice@game.example.com");
  user = "bob@game.example.com";  // a later sign-in
  EXPECT_EQ(manager()->getClientInfo("userId"), "alice@game.example.com");
  EXPECT_EQ(manager()->getClientInfo("androidId"), "a1b2");
  // A key the source did not supply reads as empty text, not as an error.
  EXPECT_EQ(manager()->getClientInfo("deviceId"), "");
  // The source refers to a local of this test, so it must be removed before the test returns.
  LuaManager::setClientInfoSource(nullptr);
}

TEST_F(LuaManagerTest, CallOtherLuaInitCallsInitNowOrAfterTheLoad) {
  const std::string other = "https://scripts.example.com/other.lua";
  // Both scripts define the same global init in one Lua state, so the prefix tells which of them
  // ran, and the level tells which parameters it was given.
  fetcher.bodies[kUrl] = "function init(t) lm_init = 'first:' .. tostring(t.level) end";
  fetcher.bodies[other] = "function init(t) lm_init = 'other:' .. tostring(t.level) end";
  manager()->initializeLua(kUrl, nullptr);
  fetcher.completeAll();

  // The object is created with new and never deleted here: callOtherLuaInit takes it over, whether
  // init runs at once, later or not at all.
  auto params = [](int level) {
    auto* p = new zorva::LuaObject();
    p->insertVal("level", zorva::LuaParam(level));
    return p;
  };
  // This address is already loaded, so init has run by the time the call returns.
  manager()->callOtherLuaInit(kUrl, params(3));
  EXPECT_EQ(globalText("lm_init"), "first:3");

  // This address is new, so the call also starts its load. The parameters are kept until the
  // download completes, and until then the earlier text stays in place.
  manager()->callOtherLuaInit(other, params(4));
  EXPECT_EQ(globalText("lm_init"), "first:3") << "waits for the download";
  fetcher.completeAll();
  EXPECT_EQ(globalText("lm_init"), "other:4");

  // A refused address never runs init; the parameters are still released.
  manager()->callOtherLuaInit("https://evil.example.net/x.lua", params(5));
  EXPECT_EQ(globalText("lm_init"), "other:4");

  // Calling into an address without a context gives a Response marked as an error, so the caller
  // has to look at isError before using a result.
  zorva::Response missing = manager()->callLuaFuncWithParam("https://nowhere.example.com/", "init", nullptr);
  EXPECT_TRUE(missing.isError);
  EXPECT_EQ(missing.errorMessage, "LuaFile not initialized yet");
}

}  // namespace
