#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/scripting/ScriptDigest.h"
#include "tests/GameLib/services/ScriptTestSupport.h"

namespace {

using zorva::Info;
using zorva::LuaHelper;

const std::string kUrl = "https://scripts.example.com/bots/brain.lua";

// Records how often and with what a completion ran.
struct Outcome {
  int calls = 0;
  bool ok = false;
  std::function<void(bool)> callback() {
    return [this](bool result) {
      ++calls;
      ok = result;
    };
  }
};

class LuaLoadTest : public scripttest::ScriptTest {};

TEST_F(LuaLoadTest, TheOwnScriptNameLoadsAtOnceThroughTheSearchPath) {
  LuaHelper helper;
  Outcome outcome;
  helper.initializeLua(Info{LuaHelper::kOwnScriptName, "", ""}, outcome.callback());
  EXPECT_EQ(outcome.calls, 1) << "before initializeLua returns";
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(helper.isLuaInitialized());
  EXPECT_TRUE(fetcher.fetched.empty());
  runLua("lt_kind = type(remove_card_from_player_hand) .. type(getClientInfo)");
  EXPECT_EQ(globalText("lt_kind"), "functionfunction");

  // Again: confirmed at once, nothing loaded.
  helper.initializeLua(Info{LuaHelper::kOwnScriptName, "", ""}, outcome.callback());
  EXPECT_EQ(outcome.calls, 2);

  // A name that only ends in the own script's name is an address to download.
  LuaHelper other;
  other.initializeLua(Info{"https://scripts.example.com/tivokaBrain.lua", "", ""}, nullptr);
  EXPECT_EQ(fetcher.fetched, std::vector<std::string>{"https://scripts.example.com/tivokaBrain.lua"});
}

TEST_F(LuaLoadTest, ADownloadFromAnAllowedServerLoadsAndRuns) {
  runLua("lt_counter = nil");  // the script state is shared by every test of the process
  fetcher.bodies[kUrl] =
      "lt_version = 7\n"
      "function lt_bump() lt_counter = (lt_counter or 0) + 1 return lt_counter end\n";
  LuaHelper helper;
  Outcome outcome;
  helper.initializeLua(Info{kUrl, "", ""}, outcome.callback());
  EXPECT_EQ(outcome.calls, 0);
  EXPECT_EQ(helper.requestIds.size(), 1u);
  ASSERT_TRUE(fetcher.complete(kUrl));
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(helper.isLuaInitialized());
  EXPECT_TRUE(helper.requestIds.empty());
  EXPECT_EQ(globalInt("lt_version"), 7);
  // The script's functions read and write the shared globals.
  helper.callIntLuaFuncWithParam("lt_bump", nullptr);
  EXPECT_EQ(helper.callIntLuaFuncWithParam("lt_bump", nullptr).intResult, 2);
  EXPECT_EQ(globalInt("lt_counter"), 2);

  helper.initializeLua(Info{kUrl, "", ""}, outcome.callback());
  EXPECT_EQ(outcome.calls, 2);
  EXPECT_EQ(fetcher.fetched.size(), 1u) << "an initialized context loads nothing again";
}

TEST_F(LuaLoadTest, ACachedBodyCompletesBeforeInitializeLuaReturns) {
  fetcher.answerFromCache = true;
  fetcher.bodies[kUrl] = "lt_cached = 1";
  LuaHelper helper;
  Outcome outcome;
  helper.initializeLua(Info{kUrl, "", ""}, outcome.callback());
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(helper.requestIds.empty());
  EXPECT_EQ(globalInt("lt_cached"), 1);
}

TEST_F(LuaLoadTest, DigestsAreChosenByTheHashLength) {
  struct Case {
    const char* hash;
    bool matches;
  } cases[] = {
      {"900150983cd24fb0d6963f7d28e17f72", true},                                  // MD5
      {"900150983CD24FB0D6963F7D28E17F72", true},                                  // any case
      {"a9993e364706816aba3e25717850c26c9cd0d89d", true},                          // SHA-1
      {"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", true},  // SHA-256
      {"900150983cd24fb0d6963f7d28e17f73", false},
      {"900150983cd24fb0d6963f7d28e17f7", false},
      {"900150983cd24fb0d6963f7d28e17f7g", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hash);
    EXPECT_EQ(zorva::scriptMatchesHash("abc", c.hash), c.matches);
  }
}

TEST_F(LuaLoadTest, AScriptWithAMatchingHashRuns) {
  const std::string body = "lt_hashed = 'ran'";
  for (const std::string& hash : {zorva::md5(body), zorva::sha256Hex(body)}) {
    SCOPED_TRACE(hash);
    runLua("lt_hashed = nil");
    fetcher.bodies[kUrl] = body;
    LuaHelper helper;
    Outcome outcome;
    helper.initializeLua(Info{kUrl, "", hash}, outcome.callback());
    fetcher.completeAll();
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(globalText("lt_hashed"), "ran");
  }
}

// Each failure calls back once with false, runs nothing and leaves the script
// that was in force before.
TEST_F(LuaLoadTest, FailedLoadsLeaveThePreviousScriptInForce) {
  const std::string replacing = "lt_prev = 'new'\nfunction lt_fn() return 'new' end\n";
  struct Case {
    const char* name;
    std::string url;
    std::string body;
    std::string hash;
    std::function<void(scripttest::FakeFetcher&)> serve;
    bool fetches;
  } cases[] = {
      {"host not listed", "https://evil.example.net/brain.lua", replacing, "", nullptr, false},
      {"plain http", "http://scripts.example.com/brain.lua", replacing, "", nullptr, false},
      {"hash mismatch", kUrl, replacing, zorva::md5("something else"),
       [](scripttest::FakeFetcher& f) { f.completeAll(); }, true},
      {"hash of no known length", kUrl, replacing, "abcdef",
       [](scripttest::FakeFetcher& f) { f.completeAll(); }, true},
      {"download failed", kUrl, replacing, "",
       [](scripttest::FakeFetcher& f) { f.complete(kUrl, false); }, true},
      {"download refused", kUrl, replacing, "", nullptr, true},
      {"syntax error", kUrl, "lt_prev = 'new'\nfunction (", "",
       [](scripttest::FakeFetcher& f) { f.completeAll(); }, true},
      {"error half-way", kUrl, replacing + "error('half-way')\n", "",
       [](scripttest::FakeFetcher& f) { f.completeAll(); }, true},
      {"precompiled chunk", kUrl, std::string("\x1bLJ\x02", 4) + "junk", "",
       [](scripttest::FakeFetcher& f) { f.completeAll(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runLua("lt_prev = 'old' function lt_fn() return 'old' end");
    fetcher.fetched.clear();
    fetcher.refuse = std::string(c.name) == "download refused";
    fetcher.bodies[c.url] = c.body;
    auto helper = std::make_unique<LuaHelper>();
    Outcome outcome;
    // The hub destroys a context whose load failed, from inside the callback.
    helper->initializeLua(Info{c.url, "", c.hash}, [&](bool ok) {
      outcome.callback()(ok);
      if (!ok) helper.reset();
    });
    if (c.serve) c.serve(fetcher);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(helper, nullptr);
    EXPECT_EQ(!fetcher.fetched.empty(), c.fetches);
    EXPECT_EQ(globalText("lt_prev"), "old");
    LuaHelper caller;
    EXPECT_EQ(caller.callStringLuaFuncWithParam("lt_fn", nullptr).stringResult, "old");
  }
}

TEST_F(LuaLoadTest, WithoutAFetcherEveryDownloadFails) {
  zorva::setScriptFetcher(nullptr);
  LuaHelper helper;
  Outcome outcome;
  helper.initializeLua(Info{kUrl, "", ""}, outcome.callback());
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_FALSE(outcome.ok);
  EXPECT_FALSE(helper.isLuaInitialized());
}

TEST_F(LuaLoadTest, ASecondFileMustDownloadToo) {
  const std::string second = "https://scripts.example.com/bots/data.lua";
  fetcher.bodies[kUrl] = "lt_two = 2";
  fetcher.bodies[second] = "-- data";
  {
    LuaHelper helper;
    Outcome outcome;
    helper.initializeLua(Info{kUrl, second, ""}, outcome.callback());
    fetcher.complete(kUrl);
    EXPECT_EQ(outcome.calls, 0) << "waits for the second file";
    fetcher.complete(second);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(globalInt("lt_two"), 2);
  }
  {
    runLua("lt_two = nil");
    LuaHelper helper;
    Outcome outcome;
    helper.initializeLua(Info{kUrl, second, ""}, outcome.callback());
    fetcher.complete(second, false);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(fetcher.cancelled.size(), 1u) << "the first file's download is cancelled";
    EXPECT_TRUE(fetcher.pending.empty());
    EXPECT_EQ(globalInt("lt_two"), 0);
  }
}

TEST_F(LuaLoadTest, ADestroyedContextCancelsItsDownloadAndIgnoresLateAnswers) {
  fetcher.bodies[kUrl] = "lt_late = 1";
  auto helper = std::make_unique<LuaHelper>();
  Outcome outcome;
  helper->initializeLua(Info{kUrl, "", ""}, outcome.callback());
  ASSERT_EQ(fetcher.pending.size(), 1u);
  scripttest::FakeFetcher::Pending late = fetcher.pending.front();
  helper.reset();
  EXPECT_EQ(fetcher.cancelled, std::vector<int>{late.id});
  EXPECT_EQ(LuaHelper::luaHelper, nullptr);
  late.done(true, "lt_late = 1");  // a fetcher that answers anyway changes nothing
  EXPECT_EQ(outcome.calls, 0);
  EXPECT_EQ(globalInt("lt_late"), 0);
}

TEST_F(LuaLoadTest, CallersOfALoadUnderWayShareItsOutcome) {
  fetcher.bodies[kUrl] = "lt_shared = 1";
  LuaHelper helper;
  Outcome first, second;
  helper.initializeLua(Info{kUrl, "", ""}, first.callback());
  helper.initializeLua(Info{kUrl, "", ""}, second.callback());
  EXPECT_EQ(fetcher.fetched.size(), 1u);
  fetcher.completeAll();
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
  EXPECT_TRUE(first.ok && second.ok);
}

}  // namespace

namespace {

TEST_F(LuaLoadTest, AFileOnDiskRunsAndItsOutcomeIsReported) {
  LuaHelper helper;
  EXPECT_TRUE(helper.initializeLua(writeScript("good.lua", "lt_disk = 'yes'")));
  EXPECT_EQ(globalText("lt_disk"), "yes");
  EXPECT_FALSE(helper.initializeLua(writeScript("bad.lua", "lt_disk = 'no' error('x')")));
  EXPECT_FALSE(helper.initializeLua(home->file("missing.lua")));
  EXPECT_EQ(globalText("lt_disk"), "yes");
}

}  // namespace
