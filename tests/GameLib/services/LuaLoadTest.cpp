/*
 * Loads Lua scripts through LuaHelper from the app's own copy, an https address or a file on disk,
 * and checks what runs and what the caller hears. A download waits in the fixture's fetcher until
 * the test completes or fails it, so a test can inspect the context between request and answer. An
 * Outcome counts the callbacks, and the scripts leave their traces in Lua globals that the test
 * reads back. Those globals belong to one Lua state shared by all contexts, so a test that depends
 * on an earlier value has to set or clear it first.
 */
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/services/scripting/ScriptDigest.h"
#include "tests/GameLib/services/ScriptTestSupport.h"

namespace {

using zorva::Info;
using zorva::LuaHelper;

// Its host is on the list the fixture allows; the refusal cases use another host or scheme.
const std::string kUrl = "https://scripts.example.com/bots/brain.lua";

// Records how often and with what a completion ran.
struct Outcome {
  // A count tells a callback that never ran from one that ran once or twice, which the result
  // alone could not.
  int calls = 0;
  bool ok = false;
  // The callback points back at this object, so an Outcome must neither move nor die while a load
  // can still answer.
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
  // Info holds the script's address, a second file to download with it, and the hash the script
  // must match.
  helper.initializeLua(Info{LuaHelper::kOwnScriptName, "", ""}, outcome.callback());
  EXPECT_EQ(outcome.calls, 1) << "before initializeLua returns";
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(helper.isLuaInitialized());
  EXPECT_TRUE(fetcher.fetched.empty());
  // Joining both type names checks two functions with one global: if the first were missing the
  // text would be "nilfunction".
  runLua("lt_kind = type(remove_card_from_player_hand) .. type(getClientInfo)");
  EXPECT_EQ(globalText("lt_kind"), "functionfunction");

  // Again: confirmed at once, nothing loaded.
  helper.initializeLua(Info{LuaHelper::kOwnScriptName, "", ""}, outcome.callback());
  EXPECT_EQ(outcome.calls, 2);

  // A name that only ends in the own script's name is an address to download.
  LuaHelper other;
  // A null callback is allowed, for a caller that does not need the outcome.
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
  // The load is under way here: nothing has been called back and the one open request is listed in
  // requestIds.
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
  // The counter starts as nil, so the first call makes it 1 and this one 2. Both calls work on the
  // same global.
  EXPECT_EQ(helper.callIntLuaFuncWithParam("lt_bump", nullptr).intResult, 2);
  EXPECT_EQ(globalInt("lt_counter"), 2);

  helper.initializeLua(Info{kUrl, "", ""}, outcome.callback());
  EXPECT_EQ(outcome.calls, 2);
  EXPECT_EQ(fetcher.fetched.size(), 1u) << "an initialized context loads nothing again";
}

TEST_F(LuaLoadTest, ACachedBodyCompletesBeforeInitializeLuaReturns) {
  // The fetcher now answers from inside the fetch call, before the helper has returned from
  // asking. An id noted only afterwards would stay in requestIds for good, which the check below
  // would catch.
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
  // The text is "abc" throughout. Hashes of 32, 40 and 64 hex digits select MD5, SHA-1 and
  // SHA-256. The failing rows have a changed last digit, 31 digits, a letter that is not hex, and
  // nothing at all. No hash is no match here, although initializeLua runs a script for which none
  // was given.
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
  // Both hashes are taken over the exact bytes the fetcher will deliver.
  for (const std::string& hash : {zorva::md5(body), zorva::sha256Hex(body)}) {
    SCOPED_TRACE(hash);
    // Without this the second round could pass on the value the first one left.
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

// A script that cannot be had or cannot run gives way to the app's own bots'
// script: the callback hears true once, the context is initialized, and
// nothing of the failed script is left in force.
TEST_F(LuaLoadTest, AFailedLoadRunsTheOwnScriptAndCallsBackTrue) {
  // Replaces both a plain global and a function, so the checks below see whether each has its old
  // value back.
  const std::string replacing = "lt_prev = 'new'\nfunction lt_fn() return 'new' end\n";
  auto completeAll = [](scripttest::FakeFetcher& f) { f.completeAll(); };
  struct Case {
    const char* name;
    std::string body;
    std::string hash;
    std::function<void(scripttest::FakeFetcher&)> serve;
  } cases[] = {
      {"download failed", replacing, "", [](scripttest::FakeFetcher& f) { f.complete(kUrl, false); }},
      {"hash mismatch", replacing, zorva::md5("something else"), completeAll},
      {"hash of no known length", replacing, "abcdef", completeAll},
      {"syntax error", "lt_prev = 'new'\nfunction (", "", completeAll},
      {"error half-way", replacing + "error('half-way')\n", "", completeAll},
      {"precompiled chunk", std::string("\x1bLJ\x02", 4) + "junk", "", completeAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from known old values and removes one of the own script's functions; finding it again
    // later proves that the own script ran.
    runLua("lt_prev = 'old' function lt_fn() return 'old' end remove_card_from_player_hand = nil");
    fetcher.bodies[kUrl] = c.body;
    LuaHelper helper;
    Outcome outcome;
    helper.initializeLua(Info{kUrl, "", c.hash}, outcome.callback());
    c.serve(fetcher);
    // The result is true even though the requested script failed, so a caller cannot tell from it
    // which script is running.
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.ok);
    EXPECT_TRUE(helper.isLuaInitialized());
    runLua("lt_kind = type(remove_card_from_player_hand)");
    EXPECT_EQ(globalText("lt_kind"), "function") << "the own script ran";
    // In the half-way case the script has already assigned 'new' before it raises its error, so
    // the assignment has to be undone, not merely avoided.
    EXPECT_EQ(globalText("lt_prev"), "old");
    EXPECT_EQ(helper.callStringLuaFuncWithParam("lt_fn", nullptr).stringResult, "old");
  }
}

// A download refused at once calls nothing back and runs nothing, not even
// the own script; the context stays uninitialized, and a later load of it
// starts again.
TEST_F(LuaLoadTest, ARefusedDownloadCallsNothingBackAndCanStartAgain) {
  struct Case {
    const char* name;
    std::string url;
    // The first flag makes the fetcher itself refuse; the second says whether the request gets
    // that far. A wrong host or scheme is turned away before the fetcher is asked.
    bool fetcherRefuses;
    bool fetches;
  } cases[] = {
      {"host not listed", "https://evil.example.net/brain.lua", false, false},
      {"plain http", "http://scripts.example.com/brain.lua", false, false},
      {"no network", kUrl, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runLua("lt_prev = 'old' remove_card_from_player_hand = nil");
    // The fetcher is shared by all rows, so the previous row's addresses must go before they are
    // counted.
    fetcher.fetched.clear();
    fetcher.refuse = c.fetcherRefuses;
    fetcher.bodies[c.url] = "lt_prev = 'new'";
    LuaHelper helper;
    Outcome outcome;
    helper.initializeLua(Info{c.url, "", ""}, outcome.callback());
    EXPECT_EQ(outcome.calls, 0);
    EXPECT_FALSE(helper.isLuaInitialized());
    EXPECT_TRUE(helper.requestIds.empty());
    EXPECT_EQ(!fetcher.fetched.empty(), c.fetches);
    runLua("lt_kind = type(remove_card_from_player_hand)");
    EXPECT_EQ(globalText("lt_kind"), "nil");
    EXPECT_EQ(globalText("lt_prev"), "old");

    if (c.fetcherRefuses) {
      fetcher.refuse = false;
      helper.initializeLua(Info{c.url, "", ""}, outcome.callback());
      // The refused attempt was recorded as well, so the retry makes two.
      EXPECT_EQ(fetcher.fetched.size(), 2u) << "the load starts again";
      fetcher.completeAll();
      // One call in total, though two loads were given a callback: the refused load dropped its
      // own and did not keep it for the retry.
      EXPECT_EQ(outcome.calls, 1);
      EXPECT_TRUE(outcome.ok);
      EXPECT_EQ(globalText("lt_prev"), "new");
    }
  }
  fetcher.refuse = false;
}

TEST_F(LuaLoadTest, WithoutAFetcherEveryDownloadIsRefused) {
  // The address is an allowed one, so the missing fetcher is the only reason for the refusal.
  zorva::setScriptFetcher(nullptr);
  LuaHelper helper;
  Outcome outcome;
  helper.initializeLua(Info{kUrl, "", ""}, outcome.callback());
  EXPECT_EQ(outcome.calls, 0);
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
    // The script itself has arrived, but it must not report success while the other file is open.
    fetcher.complete(kUrl);
    EXPECT_EQ(outcome.calls, 0) << "waits for the second file";
    fetcher.complete(second);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(globalInt("lt_two"), 2);
  }
  {
    // The first block ran the same script and left lt_two at 2, so it is cleared to show that this
    // load does not run it.
    runLua("lt_two = nil remove_card_from_player_hand = nil");
    LuaHelper helper;
    Outcome outcome;
    helper.initializeLua(Info{kUrl, second, ""}, outcome.callback());
    // The second file fails while the first is still pending; the load is decided at once and no
    // longer needs the first.
    fetcher.complete(second, false);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_TRUE(outcome.ok) << "the own script runs instead";
    EXPECT_EQ(fetcher.cancelled.size(), 1u) << "the first file's download is cancelled";
    EXPECT_TRUE(fetcher.pending.empty());
    // A global that is nil reads as 0 through globalInt.
    EXPECT_EQ(globalInt("lt_two"), 0);
    runLua("lt_kind = type(remove_card_from_player_hand)");
    EXPECT_EQ(globalText("lt_kind"), "function");
  }
}

TEST_F(LuaLoadTest, ADestroyedContextCancelsItsDownloadAndIgnoresLateAnswers) {
  fetcher.bodies[kUrl] = "lt_late = 1";
  // Held by pointer so that the test can destroy the context in the middle of its download.
  auto helper = std::make_unique<LuaHelper>();
  Outcome outcome;
  helper->initializeLua(Info{kUrl, "", ""}, outcome.callback());
  ASSERT_EQ(fetcher.pending.size(), 1u);
  // Copied before the context goes, because cancelling takes the entry out of the pending list.
  scripttest::FakeFetcher::Pending late = fetcher.pending.front();
  helper.reset();
  EXPECT_EQ(fetcher.cancelled, std::vector<int>{late.id});
  // The static pointer must not be left pointing at the destroyed context.
  EXPECT_EQ(LuaHelper::luaHelper, nullptr);
  late.done(true, "lt_late = 1");  // a fetcher that answers anyway changes nothing
  EXPECT_EQ(outcome.calls, 0);
  EXPECT_EQ(globalInt("lt_late"), 0);
}

TEST_F(LuaLoadTest, CallersOfALoadUnderWayShareItsOutcome) {
  fetcher.bodies[kUrl] = "lt_shared = 1";
  LuaHelper helper;
  Outcome first, second;
  // The second call joins the running download instead of starting another, and both callbacks are
  // kept until it ends.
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
  // This form takes a path, runs the file before returning and reports the outcome as its return
  // value instead of through a callback.
  EXPECT_TRUE(helper.initializeLua(writeScript("good.lua", "lt_disk = 'yes'")));
  EXPECT_EQ(globalText("lt_disk"), "yes");
  // The script sets lt_disk to 'no' before it fails; the last check finds 'yes', so a failed file
  // leaves no changes behind either.
  EXPECT_FALSE(helper.initializeLua(writeScript("bad.lua", "lt_disk = 'no' error('x')")));
  EXPECT_FALSE(helper.initializeLua(home->file("missing.lua")));
  EXPECT_EQ(globalText("lt_disk"), "yes");
}

}  // namespace
