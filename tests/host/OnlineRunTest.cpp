// The main command's online game: the host launched as a user starts it
// signs in as a new guest through the screens, joins "classic" from the
// lobby, plays every local turn by touches to the game's real end, leaves at
// the result and signs out; checked against what the server logged. A server
// that goes silent mid-game fails the run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/FileUtils.h"
#include "tests/host/HostRun.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestHome.h"

namespace {

using hosttest::cardText;
using hosttest::exists;
using hosttest::expectFailedRun;
using hosttest::has;
using hosttest::HostRun;
using hosttest::runHost;
using testsupport::GameServerHarness;
using testsupport::GameServerOptions;
using testsupport::readWholeFile;
using testsupport::ServerLogEvent;

const char* const kThrow = "mcg:iq:cardthrown";
const char* const kLeave = "mcg:iq:leavetable";

// A seeded online run against a loopback server started with the host's
// table scenario and `tableKeys` in its table; the server is stopped after.
class OnlineRunTest : public ::testing::Test {
 protected:
  HostRun play(const std::string& tableKeys, const std::vector<std::string>& extra = {},
               const std::vector<std::string>& env = {}, const std::function<void()>& meanwhile = nullptr) {
    GameServerOptions options;
    options.scenarioJson = hosttest::tableScenario(tableKeys);
    // The host's seed deals the server's game, as run.sh hands it to both.
    options.extraArgs = {"--seed", "7"};
    server_ = std::make_unique<GameServerHarness>(options);
    if (!server_->started()) return HostRun();
    std::vector<std::string> args = hosttest::onlineArgs(*server_);
    args.insert(args.end(), {"--trick-log", scratch_.file("tricks.txt")});
    args.insert(args.end(), extra.begin(), extra.end());
    HostRun run = hosttest::runHostWhile(args, home_, scratch_.path(), env, meanwhile);
    server_->stop();
    return run;
  }

  testsupport::TestHome scratch_;
  const std::string home_ = scratch_.file("home");
  std::unique_ptr<GameServerHarness> server_;
};

// One trick as either side tells it: who played which card in order, the
// laad's taker (empty for the discard pile), who finished with which rank.
struct Trick {
  std::vector<std::pair<std::string, std::string>> plays;
  std::string taker;
  std::vector<std::pair<std::string, int>> finished;
  bool operator==(const Trick& o) const { return plays == o.plays && taker == o.taker && finished == o.finished; }
};

std::ostream& operator<<(std::ostream& out, const Trick& t) {
  for (const auto& [who, card] : t.plays) out << who << " " << card << ", ";
  out << "| " << (t.taker.empty() ? "discard pile" : "taken by " + t.taker);
  for (const auto& [who, rank] : t.finished) out << "; " << who << " rank " << rank;
  return out;
}

std::vector<std::string> split(const std::string& text, const std::string& by) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + by.size())
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// "trick 3: leader A | A 2 of hearts, B 9 of hearts | laad, taken by B (9 of
// hearts); A finished, rank 1". A card is the last three words of a play.
Trick clientTrick(const std::string& line) {
  Trick trick;
  const std::vector<std::string> parts = split(line.substr(line.find(": ") + 2), " | ");
  if (parts.size() != 3) return trick;
  for (const std::string& play : split(parts[1], ", ")) {
    size_t cut = play.size();
    for (int words = 0; words < 3 && cut != std::string::npos && cut > 0; ++words) cut = play.rfind(' ', cut - 1);
    if (cut == std::string::npos || cut == 0) continue;
    trick.plays.push_back({play.substr(0, cut), play.substr(cut + 1)});
  }
  const std::vector<std::string> tail = split(parts[2], "; ");
  const std::string taken = "laad, taken by ";
  if (tail[0].rfind(taken, 0) == 0) trick.taker = tail[0].substr(taken.size(), tail[0].find(" (") - taken.size());
  const std::string finished = " finished, rank ";
  for (size_t i = 1; i < tail.size(); ++i) {
    const size_t at = tail[i].find(finished);
    if (at != std::string::npos)
      trick.finished.push_back({tail[i].substr(0, at), std::atoi(tail[i].c_str() + at + finished.size())});
  }
  return trick;
}

std::vector<Trick> clientTricks(const std::string& log) {
  std::vector<Trick> tricks;
  for (const std::string& line : hosttest::linesOf(log))
    if (line.rfind("trick ", 0) == 0) tricks.push_back(clientTrick(line));
  return tricks;
}

// The tricks of the server's log, its players by the names it seated them with.
std::vector<Trick> serverTricks(const std::vector<ServerLogEvent>& log) {
  std::map<std::string, std::string> names;
  std::vector<Trick> tricks;
  int finishedSoFar = 0;
  for (const ServerLogEvent& e : log) {
    if (e.event() != "table") continue;
    const rapidjson::Document& d = e.doc();
    if (e.str("what") == "seated" && d.HasMember("names") && d["names"].IsObject()) {
      for (auto it = d["names"].MemberBegin(); it != d["names"].MemberEnd(); ++it)
        names[it->name.GetString()] = it->value.GetString();
    } else if (e.str("what") == "deal") {
      finishedSoFar = 0;
    } else if (e.str("what") == "trick") {
      Trick trick;
      for (const auto& play : d["cards"].GetArray())
        trick.plays.push_back({names[play[0].GetString()], cardText(play[1].GetInt())});
      if (d["taker"].IsString()) trick.taker = names[d["taker"].GetString()];
      for (const auto& winner : d["winners"].GetArray())
        trick.finished.push_back({names[winner.GetString()], ++finishedSoFar});
      tricks.push_back(trick);
    }
  }
  return tricks;
}

TEST_F(OnlineRunTest, AGameAgainstTheServerIsPlayedByTouchesAndMatchesTheServersLog) {
  const HostRun run = play("{}");
  ASSERT_TRUE(server_->started()) << server_->error();
  ASSERT_EQ(0, run.exitCode) << run.out << run.err;
  EXPECT_TRUE(has(run.out, "tap             : \"classic\"")) << run.out;
  EXPECT_TRUE(has(run.out, "signed out      : after")) << run.out;
  EXPECT_FALSE(has(run.out, "CARDS:")) << run.out;
  const std::vector<ServerLogEvent> log = server_->events();

  // Every local turn was played by one drag: none was left to the server's time-out.
  std::string me;
  int thrown = 0;
  int timedOut = 0;
  std::string turns;  // the server's side of every turn, should one fail
  for (const ServerLogEvent& e : log) {
    if (e.event() == "open") me = e.str("jid").substr(0, e.str("jid").find('/'));
    if (e.event() == "table" && (e.str("what") == "turn" || e.str("what") == "play"))
      turns += e.line().substr(0, 200) + "\n";
    if (e.event() == "table" && e.str("what") == "play" && e.str("player") == me) {
      thrown += e.str("how") == "throw";
      timedOut += e.str("how") == "timeout";
    }
  }
  EXPECT_GT(thrown, 0);
  EXPECT_EQ(0, timedOut) << run.out << turns;
  EXPECT_TRUE(has(run.out, "my cards        : " + std::to_string(thrown) + " thrown by drags (" +
                               std::to_string(thrown) + " drag(s) made), 0 played by the server at a time-out"))
      << run.out;

  // Every push acknowledged.
  std::set<std::string> pushed;
  std::set<std::string> acked;
  for (const ServerLogEvent& e : log) {
    if (e.event() == "push") pushed.insert(e.str("id"));
    if (e.event() == "ack") acked.insert(e.str("id"));
    for (const char* fault : {"ack-timeout", "unacked", "unmatched-answer"}) EXPECT_NE(fault, e.event()) << e.line();
    EXPECT_NE("refused", e.str("what")) << e.line();
  }
  EXPECT_GT(pushed.size(), 20u);
  EXPECT_EQ(pushed, acked);

  // Every throw answered with a result, and the leave answered.
  std::map<std::string, std::string> requests;  // id -> namespace
  std::map<std::string, std::string> answers;   // id -> type
  for (const ServerLogEvent& e : log) {
    if (e.event() == "stanza" && e.str("type") == "set") requests[e.str("id")] = e.str("query_ns");
    if (e.event() == "table" && e.str("what") == "answered") answers[e.str("id")] = e.str("type");
  }
  int throws = 0;
  int leaves = 0;
  for (const auto& [id, ns] : requests) {
    if (ns != kThrow && ns != kLeave) continue;
    (ns == kThrow ? throws : leaves) += 1;
    EXPECT_EQ("result", answers[id]) << ns << " " << id;
  }
  EXPECT_EQ(thrown, throws);
  EXPECT_EQ(1, leaves);

  // The screen showed the server's tricks: cards in order, takers, finishers.
  const std::vector<Trick> played = serverTricks(log);
  for (const Trick& trick : played)
    for (const auto& [who, card] : trick.plays) EXPECT_FALSE(who.empty() || card.empty()) << trick;
  const std::string tricks = readWholeFile(scratch_.file("tricks.txt"));
  EXPECT_EQ(clientTricks(tricks), played);

  // The new guest signed in through the screens and sits under the
  // nickname its card published.
  for (const char* step : {"tap             : \"Play Online\"", "tap             : \"Guest Login\"",
                           "type            : \"Mira\" into the guest profile's name box",
                           "tap             : avatar 4 of the guest profile", "tap             : \"LOGIN\"",
                           "sign-in         : as a new guest, through the screens",
                           "card            : \"Mira\" stored at the server"})
    EXPECT_TRUE(has(run.out, step)) << step << "\n" << run.out;
  std::vector<ServerLogEvent> stored;
  std::string seatedAs;
  for (const ServerLogEvent& e : log) {
    if (e.event() == "card" && e.str("what") == "stored") stored.push_back(e);
    if (e.event() == "table" && e.str("what") == "seated" && e.doc()["names"].HasMember(me.c_str()))
      seatedAs = e.doc()["names"][me.c_str()].GetString();
  }
  ASSERT_EQ(1u, stored.size());
  EXPECT_EQ("Mira", stored[0].str("nickname"));
  // The card's picture is the tapped avatar, as the app's package holds it.
  EXPECT_TRUE(has(readWholeFile(home_ + "/UserDefault.json"), "guest_avatar_4.png"));
  std::string avatar;
  ASSERT_TRUE(plat::FileUtils::getInstance()->readFile("guest_avatar_4.png", &avatar));
  EXPECT_EQ(static_cast<int>(avatar.size()), stored[0].doc()["picture_bytes"].GetInt());
  EXPECT_EQ("Mira", seatedAs);

  // The game went to its real end: the players finished in turn, ranks 1 to
  // 4 each once, with the money of the server's result.
  const ServerLogEvent* outcome = nullptr;
  for (const ServerLogEvent& e : log)
    if (e.event() == "table" && e.str("what") == "result") outcome = &e;
  ASSERT_NE(outcome, nullptr);
  EXPECT_TRUE(outcome->boolean("complete"));
  std::map<std::string, std::string> names;  // the server's players by the names they sat under
  for (const ServerLogEvent& e : log)
    if (e.event() == "table" && e.str("what") == "seated")
      for (auto it = e.doc()["names"].MemberBegin(); it != e.doc()["names"].MemberEnd(); ++it)
        names[it->name.GetString()] = it->value.GetString();
  std::set<int> ranks;
  std::string resultLine = "result:";
  int finished = 0;
  for (const auto& row : outcome->doc()["rows"].GetArray()) {
    const int rank = row["rank"].GetInt();
    const int won = row["won"].GetInt();
    ranks.insert(rank);
    resultLine += std::string(finished++ ? ", " : " ") + "rank " + std::to_string(rank) + " " +
                  names[row["player"].GetString()] + " " + (won >= 0 ? "+" : "") + std::to_string(won);
    // The money on the result screen, as the screen writes it.
    const std::string shown = won < 0 ? "-" + std::to_string(-won) : std::to_string(won);
    EXPECT_TRUE(has(run.out.substr(run.out.find("result screen   :")), shown)) << shown << "\n" << run.out;
  }
  EXPECT_EQ(ranks, (std::set<int>{1, 2, 3, 4}));
  EXPECT_TRUE(has(tricks, resultLine)) << resultLine << "\n" << tricks;
  EXPECT_TRUE(has(run.out, "result screen   : ")) << run.out;
  EXPECT_TRUE(has(run.out.substr(run.out.find("result screen   :")), "MIRA")) << run.out;
  // The server deals a next game after the result: the screen counts down to it.
  const std::string caption = "Game will start in | ";
  const size_t count = run.out.find(caption);
  ASSERT_NE(count, std::string::npos) << run.out;
  EXPECT_GT(std::atoi(run.out.c_str() + count + caption.size()), 0) << run.out;

  for (const char* moment : {"deal", "result"}) {
    SCOPED_TRACE(moment);
    EXPECT_TRUE(testsupport::matchesStoredPicture(home_ + "/snapshots/" + moment + ".png",
                                                  std::string("online_run_") + moment,
                                                  std::string(moment) == "result" ? hosttest::onlineResultTolerance()
                                                                                  : hosttest::onlinePictureTolerance()));
  }
}

TEST_F(OnlineRunTest, ALinearHandIsPlayedByDragsAboveItToo) {
  const HostRun run = play("{\"hand_type\": \"linear\", \"max_tricks\": 3}", {"--snapshot-at", "deal"});
  ASSERT_TRUE(server_->started()) << server_->error();
  ASSERT_EQ(0, run.exitCode) << run.out << run.err;
  int thrown = 0;
  for (const ServerLogEvent& e : server_->events("table")) {
    EXPECT_NE("timeout", e.str("how")) << e.line();
    thrown += e.str("how") == "throw";
  }
  EXPECT_EQ(3, thrown);
  EXPECT_TRUE(has(run.out, "my cards        : 3 thrown by drags (3 drag(s) made), 0 played by the server")) << run.out;
  EXPECT_EQ(3u, clientTricks(readWholeFile(scratch_.file("tricks.txt"))).size());
  EXPECT_TRUE(testsupport::matchesStoredPicture(home_ + "/snapshots/deal.png", "online_run_linear_deal",
                                                hosttest::onlinePictureTolerance()));
}

// The picture is made off the main loop: while the deal's picture is held
// back, the game goes on and the first card is thrown; once it is let go
// the picture is written, and it shows the deal as it was when it was due.
TEST_F(OnlineRunTest, APictureBeingMadeHoldsUpNeitherTheTurnNorThePushes) {
  const std::string latch = scratch_.file("let-go");
  const std::string deal = home_ + "/snapshots/deal.png";
  bool thrown = false;
  bool heldBack = false;
  const HostRun run = play("{\"hand_type\": \"linear\", \"max_tricks\": 3}", {"--snapshot-at", "deal"},
                           {"TIVOKA_SNAPSHOT_LATCH=" + latch}, [&] {
                             // The limit only ends a hung run.
                             const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
                             while (!thrown && std::chrono::steady_clock::now() < limit) {
                               for (const ServerLogEvent& e : server_->events("stanza"))
                                 thrown = thrown || e.str("query_ns") == kThrow;
                               if (!thrown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
                             }
                             heldBack = !exists(deal) && !exists(home_ + "/snapshots/deal.layout.txt");
                             testsupport::writeWholeFile(latch, "");
                           });
  ASSERT_TRUE(server_->started()) << server_->error();
  EXPECT_TRUE(thrown) << run.out;
  EXPECT_TRUE(heldBack);
  ASSERT_EQ(0, run.exitCode) << run.out << run.err;
  for (const ServerLogEvent& e : server_->events("table")) EXPECT_NE("timeout", e.str("how")) << e.line();
  EXPECT_TRUE(has(run.out, "/snapshots/deal.png written")) << run.out;
  EXPECT_TRUE(exists(home_ + "/snapshots/deal.layout.txt"));
  EXPECT_TRUE(testsupport::matchesStoredPicture(deal, "online_run_linear_deal", hosttest::onlinePictureTolerance()));
}

TEST_F(OnlineRunTest, AServerThatGoesSilentMidGameFailsTheRun) {
  const HostRun run = play("{\"silent_after_trick\": 1}", {"--snapshot-at", "deal"});
  ASSERT_TRUE(server_->started()) << server_->error();
  expectFailedRun(run, home_, "");
  EXPECT_TRUE(has(run.out, "    trick 1: leader")) << run.out;
  EXPECT_FALSE(has(run.out, "trick 2: leader")) << run.out;
  EXPECT_TRUE(has(run.out, "\nFAILED\n")) << run.out;
  EXPECT_EQ(1u, server_->events("action").size());
}

}  // namespace
