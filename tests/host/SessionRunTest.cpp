// The host given a server and no game: it signs in as a guest through the
// connection manager, prints the answers to the five requests that follow a
// login, and signs out. Whatever those answers carry, even nothing at all,
// the run ends cleanly.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/host/HostRun.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

namespace {

using hosttest::has;
using hosttest::HostRun;
using testsupport::GameServerHarness;
using testsupport::ServerLogEvent;

TEST(SessionRunTest, EveryLoginAnswerEmptyOrRefusedStillEndsTheSessionCleanly) {
  struct Case {
    const char* name;
    const char* scenario;
    std::vector<std::string> lines;  // of the output, besides the session's end
  };
  const Case cases[] = {
      {"results without a payload", R"({"default_answer": {"no_query": true}})",
       {"answer config   : (nothing in the answer)", "answer invites  : (nothing in the answer)"}},
      {"results with an empty query", R"({"default_answer": {"result": ""}})",
       {"answer pdms     : 0 chat message(s)", "answer leaders  : 0 leader(s)",
        "answer invites  : 0 pending invitation(s)", "answer table    : no table to go back to"}},
      {"errors with a text", R"({"default_answer": {"error": "Down"}})",
       {"answer leaders  : refused Down", "answer invites  : refused Down"}},
      {"the errors of a server without the features", "{}", {"answer config   : refused"}},
  };
  testsupport::TestHome scratch;
  GameServerHarness server;
  ASSERT_TRUE(server.started()) << server.error();
  const std::vector<std::string> args = {"--server-host", server.host(), "--tls-port", std::to_string(server.tlsPort()),
                                         "--plain-port", std::to_string(server.plainPort()),
                                         "--trusted-root", server.caFile()};
  int connection = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.writeScenario(c.scenario);
    const HostRun run = hosttest::runHost(args, scratch.file(std::string("home-") + std::to_string(connection)),
                                          scratch.path());
    ++connection;
    EXPECT_EQ(0, run.exitCode) << run.out << run.err;
    EXPECT_TRUE(has(run.out, "over TLS")) << run.out;
    EXPECT_TRUE(has(run.out, "session         : worked; 5 of 5 answers")) << run.out;
    EXPECT_TRUE(has(run.out, "logged out cleanly")) << run.out;
    for (const std::string& line : c.lines) EXPECT_TRUE(has(run.out, "  " + line)) << line << "\n" << run.out;
    // The five went out and the client ended the stream.
    std::set<std::string> asked;
    for (const ServerLogEvent& e : server.events("stanza", connection)) asked.insert(e.str("query_ns"));
    for (const char* ns : {"game:iq:pdm", "game:iq:getgameconfig", "mcg:iq:leaderboard", "mcg:iq:invitations",
                           "game:iq:activetable"})
      EXPECT_EQ(asked.count(ns), 1u) << ns;
    bool ended = false;
    for (const ServerLogEvent& e : server.events("close", connection))
      ended = ended || e.str("reason") == "client ended the stream";
    EXPECT_TRUE(ended);
  }
}

}  // namespace
