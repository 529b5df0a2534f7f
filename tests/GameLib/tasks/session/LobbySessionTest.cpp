// The lobby's session tasks under the real session controller and XMPP
// thread, against the loopback game server: the five requests after a guest
// login answered and read, an unanswered push token closing the session on
// the driven clock, the session's listeners and the social reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/talk/base/timeutils.h"
#include "GameLib/talk/base/base64.h"
#include "GameLib/tasks/lobby/AdminMessages.h"
#include "GameLib/tasks/lobby/LoginRequests.h"
#include "GameLib/tasks/lobby/SessionTaskSet.h"
#include "GameLib/tasks/lobby/VcardTokenMessages.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/xmpp/session/JabberTestSupport.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

namespace {

// The name in the connection settings, which start() also puts in the address cache as 127.0.0.1.
const char kServerHost[] = "localhost";

// Each test calls start() with its own scenario; until then there is no server, controller or hub,
// and jabber_ is null.
class LobbySessionTest : public ::testing::Test {
 protected:
  // The address cache and the installed task set outlive a single test, so both are set here
  // before start() makes a controller. Clearing the cache drops hosts that another test left
  // behind.
  void SetUp() override {
    talk_base::SocketAddress::clearCache();
    buzz::SessionServices::installTasks(&tasks_);
  }
  // The order matters. The hub goes before the controller it was built on, and the scheduler is
  // drained after destruct() so that functions still queued run while the journal and the server
  // exist. The task set is taken out last because tasks_ dies with the fixture.
  void TearDown() override {
    hub_.reset();
    CJabber::destruct();
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    buzz::SessionServices::installTasks(nullptr);
    talk_base::SocketAddress::clearCache();
  }

  // Brings up server, controller and hub, then logs in as a guest. beforeLogin runs when the
  // controller exists but has not logged in, so a test that expects a push right after login must
  // connect its signals there.
  void start(const std::string& scenario, const std::function<void()>& beforeLogin = nullptr) {
    testsupport::GameServerOptions options;
    options.scenarioJson = scenario;
    server_.reset(new testsupport::GameServerHarness(options));
    ASSERT_TRUE(server_->started()) << server_->error();
    // With the name cached, connecting to it needs no outside look-up.
    talk_base::SocketAddress::AddCachedHost(kServerHost, talk_base::SocketAddress::StringToIP("127.0.0.1"));

    jabber_ = CJabber::init(sessiontest::loopbackSettings(kServerHost, server_->plainPort(), false));
    hub_.reset(new sessiontest::Hub(jabber_, &journal_));
    // Functions queued while the controller and hub were made run now, so they do not mix with
    // those of the login.
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
    if (beforeLogin) beforeLogin();
    jabber_->LoginGuest("device-1");
    // Waits for both the hub's count and the controller's own state, so the test body starts when
    // the listeners have been told too.
    ASSERT_TRUE(sessiontest::pumpUntil([&] { return hub_->loggedIn >= 1 && jabber_->IsLoggedIn(); }));
  }

  // Tells whether a request with this query namespace has reached the server. It says nothing
  // about the answer, which may still be on its way.
  bool serverSaw(const std::string& queryNs) const {
    for (const auto& e : server_->events("stanza"))
      if (e.str("query_ns") == queryNs) return true;
    return false;
  }

  // Moves the clock before waking the XMPP thread, so that the thread wakes to the new time. The
  // scheduler runs last, to deliver what that thread raised for the main thread before the caller
  // checks the hub.
  void advance(int ms) {
    clock_.AdvanceMs(ms);
    CJabberTestPeer::wake(*jabber_);
    CJabberTestPeer::sync(*jabber_);
    plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  }

  testsupport::TestHome home_;
  // Session time starts at 100000 ms and moves on only through advance(), so a time-out cannot
  // fall due by itself during a slow run.
  talk_base::ScopedFakeClock clock_{100000};
  // Owned here, while SessionServices is given only its address, from SetUp to TearDown.
  protocol::SessionTaskSet tasks_;
  sessiontest::Journal journal_;
  std::unique_ptr<testsupport::GameServerHarness> server_;
  // Not owned: CJabber::init() hands it out and CJabber::destruct() ends it.
  CJabber* jabber_ = nullptr;
  std::unique_ptr<sessiontest::Hub> hub_;
};

TEST_F(LobbySessionTest, AfterAGuestLoginTheFiveRequestsAreAnsweredAndRead) {
  start(R"({"answers": {
    "game:iq:pdm": {"result": "<pdm>Hello</pdm><pdm>Well played</pdm>"},
    "game:iq:getgameconfig": {"result": "<luaurl>http://cdn.tivoka.test/bots.lua</luaurl><luahash>ab12</luahash><help>help@tivoka.test</help>"},
    "mcg:iq:leaderboard": {"result": "<leader><user>a@tivoka.test</user><name>Ann</name><money>900</money></leader><leader><level>3</level></leader>"},
    "mcg:iq:invitations": {"result": "<invitation><tableid>t1@tables.tivoka.test</tableid><sender>b@tivoka.test</sender><time>12.5</time></invitation>"},
    "game:iq:activetable": {"result": "<table>t7@tables.tivoka.test/seat2</table>"}
  }})");

  // Guards answers, so the callbacks may come on a different thread from the one that polls the
  // count.
  std::mutex mutex;
  std::vector<std::string> answers;
  auto note = [&](const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex);
    answers.push_back(line);
  };
  protocol::LoginRequestCallbacks callbacks;
  // A failed ASSERT leaves only the lambda. No line is noted then, so the wait for five answers
  // fails as well.
  callbacks.pdms = [&](bool ok, std::unique_ptr<GamePdmsStruct> r) {
    ASSERT_TRUE(ok && r);
    note("pdms " + r->pdms.at(0) + "|" + r->pdms.at(1));
  };
  callbacks.gameStuff = [&](bool ok, std::unique_ptr<GameStuffStruct> r) {
    ASSERT_TRUE(ok && r);
    note("config " + r->luaUrl + " " + r->luaHash + " " + r->help);
  };
  callbacks.leaderBoard = [&](bool ok, std::unique_ptr<LeaderBoardInfo> r) {
    ASSERT_TRUE(ok && r);
    ASSERT_EQ(r->leaders.size(), 2u);
    note("leaders " + r->leaders[0]->user + " " + r->leaders[0]->money + " " + r->leaders[1]->level);
  };
  callbacks.invitations = [&](bool ok, std::unique_ptr<InviteReceivedStructList> r) {
    ASSERT_TRUE(ok && r);
    ASSERT_EQ(r->invitations.size(), 1u);
    // std::to_string writes six decimals, so the time 12.5 is expected as "12.500000".
    note("invitations " + r->invitations[0].tableId + " " + std::to_string(r->invitations[0].time));
  };
  callbacks.activeTable = [&](bool ok, std::unique_ptr<talk_common::ActiveGameCheckStruct> r) {
    ASSERT_TRUE(ok && r);
    note("active " + r->table.Str());
  };
  CJabber* jabber = jabber_;
  // The requests get a function that passes closures to the controller, not the controller itself.
  // The lambda holds a copy of the pointer and so does not depend on the fixture's member.
  protocol::queueLoginRequests([jabber](std::function<void()> closure) { jabber->StartNotifierTask(closure); },
                               jabber_->getGameServer(), callbacks);
  ASSERT_TRUE(sessiontest::pumpUntil([&] {
    std::lock_guard<std::mutex> lock(mutex);
    return answers.size() == 5;
  }));
  // Answers may be noted in any order, so they are sorted before the comparison. The order of
  // sending is checked below from the server's own record.
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::string>{
                         "active t7@tables.tivoka.test/seat2",
                         "config http://cdn.tivoka.test/bots.lua ab12 help@tivoka.test",
                         "invitations t1@tables.tivoka.test 12.500000",
                         "leaders a@tivoka.test 900 3",
                         "pdms Hello|Well played",
                     }));

  // They left in the order the lobby needs them, to the game service.
  std::vector<std::string> order;
  // The record also holds stanzas of the login, so only the five namespaces are kept. Comparing
  // the whole list then also catches a request that is missing or sent twice.
  for (const auto& e : server_->events("stanza")) {
    const std::string ns = e.str("query_ns");
    if (ns == "game:iq:pdm" || ns == "game:iq:getgameconfig" || ns == "mcg:iq:leaderboard" ||
        ns == "mcg:iq:invitations" || ns == "game:iq:activetable") {
      order.push_back(ns);
      EXPECT_NE(e.str("xml").find("to=\"game.tivoka.test\""), std::string::npos) << e.str("xml");
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"game:iq:pdm", "game:iq:getgameconfig", "mcg:iq:leaderboard",
                                             "mcg:iq:invitations", "game:iq:activetable"}));
  EXPECT_EQ(hub_->loggedOut, 0);
}

// The clock stands still until the token request is out, then goes to 29999 ms, where the session
// must still be open. Up to three polls of 5000 ms follow, so the close must come by 44999 ms.
TEST_F(LobbySessionTest, AnUnansweredPushTokenClosesTheSessionAsADeadConnection) {
  // The token request gets no answer; everything else is answered.
  start(R"({"answers": {"jabber:iq:devicetoken": {"raw": " "}}})");
  jabber_->SetPushToken("fcm-token-1");
  // The clock may move only after the request has reached the server; otherwise the time-out would
  // not be measured from the sending.
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return serverSaw("jabber:iq:devicetoken"); }));
  for (const auto& e : server_->events("stanza")) {
    if (e.str("query_ns") != "jabber:iq:devicetoken") continue;
    EXPECT_NE(e.str("xml").find("<token>fcm-token-1</token><platform>android_fcm</platform>"), std::string::npos);
  }
  CJabberTestPeer::sync(*jabber_);

  // One millisecond short of thirty seconds: a shorter time-out would show here.
  advance(29999);
  EXPECT_EQ(hub_->loggedOut, 0);
  EXPECT_TRUE(jabber_->IsLoggedIn());

  // Time-outs are found when the controller polls its tasks (every 5 s); a
  // poll wakes one due task, so one that falls due with the keep-alive may
  // wait for the next poll.
  for (int poll = 0; poll < 3 && hub_->loggedOut == 0; ++poll) {
    advance(5000);
    // The result is left unread on purpose: a round without a logout just leads to the next poll,
    // and the check after the loop decides.
    sessiontest::pumpUntil([&] { return hub_->loggedOut >= 1; }, 3000);
  }
  ASSERT_EQ(hub_->loggedOut, 1);
  // The text of typeid().name() differs between compilers, so the expected entry is built from it
  // and not written out.
  EXPECT_TRUE(journal_.has(std::string("task-timed-out ") + typeid(buzz::SetPushTokenTask).name()));
  EXPECT_FALSE(hub_->lastShowLogin) << "an open session that died logs in again";
}

// Receives what the controller raises on the main thread.
class SessionEvents : public sigslot::has_slots<> {
 public:
  // Copies the text and does not keep the pointer, so the test does not rely on how long the
  // message lives.
  void onAdmin(AdminMessageInfo* message) { adminMessages.push_back(message->message); }
  // Keeps the pointer itself, because the test checks that the very card it passed in comes back.
  void onCard(VCardInfoStrt* card) { cards.push_back(card); }
  std::vector<std::string> adminMessages;
  std::vector<VCardInfoStrt*> cards;
};

TEST_F(LobbySessionTest, SessionListenersAndCardsReachTheControllersSignals) {
  std::string picture;
  // The length 9 covers "png-bytes" without its closing zero. Base64 text needs no escaping, so it
  // can be pasted into the scenario's JSON as it is.
  talk_base::Base64::EncodeFromArray("png-bytes", 9, &picture);
  // Destroyed at the end of the test body, before TearDown ends the controller; has_slots
  // disconnects itself in its destructor, so no signal is left pointing at it.
  SessionEvents events;
  start(R"({"pushes": [{"ns": "zorva:game:adminmessage", "payload": "<message>Daily bonus</message><today>2</today>"}],
            "answers": {"zorva:game:vcards": {"result": "<NICKNAME>Ann</NICKNAME><vcard>)" + picture +
        R"(</vcard>"}}})",
        [&] {
          jabber_->SignalAdminMessage.connect(&events, &SessionEvents::onAdmin);
          jabber_->SignalVcardInfoSuccess.connect(&events, &SessionEvents::onCard);
        });
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return !events.adminMessages.empty(); }));
  EXPECT_EQ(events.adminMessages, (std::vector<std::string>{"Daily bonus"}));
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return !server_->events("ack").empty(); })) << "the push is acknowledged";

  VCardInfoStrt card;
  // Goes in as a folder and comes back as the path of the saved picture: the social id and ".jpg"
  // are appended straight to it, here "1001.jpg".
  card.picturePath = home_.path();
  card.socialId = "1001";
  // The controller works on the caller's object, so the card must stay alive until the signal has
  // come.
  jabber_->GetVcardInfo(&card);
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return !events.cards.empty(); }));
  EXPECT_EQ(events.cards[0], &card) << "the card stays the caller's";
  EXPECT_EQ(card.nickname, "Ann");
  EXPECT_EQ(card.picturePath, home_.path() + "1001.jpg");
  // The file holds the decoded bytes, not the Base64 text the server sent.
  EXPECT_EQ(testsupport::readWholeFile(card.picturePath), "png-bytes");
}

// The social post and the invitation reports, as raised on the main thread.
class SocialEvents : public sigslot::has_slots<> {
 public:
  void onPost(std::string text) { posts.push_back(text); }
  // Both outcomes go into one list with a prefix, so the test can check which request got which
  // answer and in what order.
  void onReported(std::string requestId) { reports.push_back("sent " + requestId); }
  void onRefused(std::string requestId) { reports.push_back("refused " + requestId); }
  std::vector<std::string> posts;
  std::vector<std::string> reports;
};

TEST_F(LobbySessionTest, SocialPostsAndInvitationReportsGoThroughTheController) {
  SocialEvents events;
  // The invitation answers form a list used in turn: the first request gets a result, the second
  // an error. The second push has an empty payload and must still be raised, as an empty post.
  start(R"({"pushes": [{"ns": "game:iq:fbpost", "payload": "<post>Ann won 500</post>", "id": "post1"},
                       {"ns": "game:iq:fbpost", "payload": "", "id": "post2"}],
            "answers": {"game:iq:facebook:invitation": [{"result": ""}, {"error": "not now"}]}})",
        [&] {
          jabber_->SignalFBPostReceived.connect(&events, &SocialEvents::onPost);
          jabber_->SignalFacebookInvitationSuccess.connect(&events, &SocialEvents::onReported);
          jabber_->SignalFacebookInvitationError.connect(&events, &SocialEvents::onRefused);
        });
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return events.posts.size() == 2; }));
  EXPECT_EQ(events.posts, (std::vector<std::string>{"Ann won 500", ""}));
  // Waits for at least two, then compares the whole list, so an additional acknowledgement already
  // recorded would fail the test.
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return server_->events("ack").size() >= 2; }));
  std::vector<std::string> acked;
  for (const auto& e : server_->events("ack")) acked.push_back(e.str("id"));
  EXPECT_EQ(acked, (std::vector<std::string>{"post1", "post2"}));

  // The next invitation waits for this one's report, so that the result surely belongs to req-1
  // and the error to req-2.
  jabber_->SendFacebookInvitation(std::vector<std::string>{"1001", "1002"}, "req-1");
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return events.reports.size() == 1; }));
  // The form for a single player must produce the same query as the list form, with one player
  // element.
  jabber_->SendFacebookInvitation(std::string("1003"), std::string("req-2"));
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return events.reports.size() == 2; }));
  EXPECT_EQ(events.reports, (std::vector<std::string>{"sent req-1", "refused req-2"}));

  std::vector<std::string> sent;
  for (const auto& e : server_->events("stanza")) {
    if (e.str("query_ns") != "game:iq:facebook:invitation") continue;
    const std::string xml = e.str("xml");
    EXPECT_NE(xml.find("type=\"get\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("to=\"game.tivoka.test\""), std::string::npos) << xml;
    // Cuts off the iq head, whose attributes are checked separately above, so the body can be
    // compared exactly.
    sent.push_back(xml.substr(xml.find("<query")));
  }
  EXPECT_EQ(sent, (std::vector<std::string>{
                      "<query xmlns=\"game:iq:facebook:invitation\"><player>1001</player><player>1002</player>"
                      "<requestid>req-1</requestid></query></iq>",
                      "<query xmlns=\"game:iq:facebook:invitation\"><player>1003</player>"
                      "<requestid>req-2</requestid></query></iq>"}));
}

}  // namespace
