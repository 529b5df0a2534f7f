// What the lobby's requests put on the wire, byte for byte, and the five
// requests that follow a login with the rejoin they may lead to, over a
// logged-in client on a fake socket.
#include <gtest/gtest.h>

#include "GameLib/tasks/lobby/BonusPlayerInfoMessages.h"
#include "GameLib/tasks/lobby/CouponInviteReplyMessages.h"
#include "GameLib/tasks/lobby/InviteFriendMessages.h"
#include "GameLib/tasks/lobby/LoginRequests.h"
#include "GameLib/tasks/lobby/PromotionFriendsMessages.h"
#include "GameLib/tasks/lobby/RematchProductMessages.h"
#include "GameLib/tasks/lobby/VcardTokenMessages.h"
#include "GameLib/talk/base/timeutils.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/tasks/LobbyRecordsCompare.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"
#include "tests/support/FakeXmppConnection.h"

namespace {

// The literal game.tivoka.test in the expected texts repeats this value, so the two must change
// together.
const char kService[] = "game.tivoka.test";

// Builds requests without logging in or starting a task: a test fills a task in and reads the
// stanza from Packet(). The client serves as the constructor argument the tasks ask for.
class LobbyRequestsTest : public ::testing::Test {
 protected:
  // Works for any task type that has Packet() and RequestId(). Packet() is dereferenced at once,
  // so the request must have been built before the call. The id differs from task to task; it is
  // swapped for {id} so that the expected text can be a constant.
  template <typename Task>
  std::string wire(const Task& task) {
    return taskstest::printedWithoutId(*task.Packet(), task.RequestId());
  }
  testsupport::FakeXmppConnection connection_;
};

TEST_F(LobbyRequestsTest, RequestsSendTheirExactPayloads) {
  struct Case {
    const char* name;
    // Makes the task only when the loop calls it and returns finished text, so no task outlives
    // its case.
    std::function<std::string(buzz::XmppClient*)> build;
    const char* xml;
  };
  // Takes over a freshly allocated task: fill builds the request, the text is copied out, and then
  // the task is deleted. Deleting by hand is right here because the task was not started, so no
  // runner has charge of it.
  auto with = [this](auto task, auto fill) {
    fill(*task);
    std::string text = wire(*task);
    delete task;
    return text;
  };
  const Case cases[] = {
      {"configuration",
       [&](auto* c) { return with(new GameStuffTask(c), [](auto& t) { t.getGameStuff(buzz::Jid(kService)); }); },
       "<iq type=\"set\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"game:iq:getgameconfig\"/></iq>"},
      {"join: type before mode",
       [&](auto* c) { return with(new JoinGameTask(c), [](auto& t) { t.GetGameSuccess(kService, 2, "pro"); }); },
       "<iq type=\"set\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"mcg:iq:joingame\">"
       "<gametype xmlns=\"mcg:iq:joingame\">pro</gametype><gamemode xmlns=\"mcg:iq:joingame\">2</gamemode>"
       "</query></iq>"},
      {"create: the level is not sent",
       [&](auto* c) {
         // The second argument, "gold", must leave no trace: the expected query is empty.
         return with(new CreatePrivateTableTask(c), [](auto& t) { t.SendGetPlayerInfo(kService, "gold"); });
       },
       "<iq type=\"set\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"mcg:iq:createtable\"/></iq>"},
      {"time bonus",
       [&](auto* c) { return with(new ClaimBonusNotifierTask(c), [](auto& t) { t.SetClaimed(buzz::Jid(kService)); }); },
       "<iq type=\"set\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"mcg:iq:timebonus\"/></iq>"},
      {"player info, to the table",
       [&](auto* c) {
         // The first argument becomes the address and the second the playerid, nested in a player
         // element.
         return with(new GetPlayerInfoTask(c), [](auto& t) { t.SendGetPlayerInfo("t1@tables.x", "p@x"); });
       },
       "<iq type=\"set\" to=\"t1@tables.x\" id=\"{id}\"><query xmlns=\"mcg:iq:playerinfo\">"
       "<player xmlns=\"mcg:iq:playerinfo\"><playerid xmlns=\"mcg:iq:playerinfo\">p@x</playerid></player>"
       "</query></iq>"},
      {"coupon", [&](auto* c) { return with(new RedeemCouponTask(c), [](auto& t) { t.redeemCouponCode(kService, "FREE 10"); }); },
       "<iq type=\"set\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"mcg:iq:redeemcoupon\">"
       "<couponcode xmlns=\"mcg:iq:redeemcoupon\">FREE 10</couponcode></query></iq>"},
      {"deny an invitation",
       [&](auto* c) { return with(new ReplyInviteToPrivateTableTask(c), [](auto& t) { t.ReplyInvite("a@x", false); }); },
       "<iq type=\"set\" to=\"a@x\" id=\"{id}\"><query xmlns=\"mcg:iq:invitereply\">"
       "<deny xmlns=\"mcg:iq:invitereply\"/></query></iq>"},
      {"rematch", [&](auto* c) { return with(new Rematch(c), [](auto& t) { t.getRematch("t1@tables.x"); }); },
       "<iq type=\"set\" to=\"t1@tables.x\" id=\"{id}\"><query xmlns=\"mcg:iq:rematch\"/></iq>"},
      {"product list",
       [&](auto* c) {
         // The iq type is part of the expected text: this one is a get, while the requests above
         // are sets.
         return with(new ProductListTask(c), [](auto& t) { t.GetProductListTask(buzz::Jid(kService), "android"); });
       },
       "<iq type=\"get\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"game:iq:productlist\">"
       "<platform xmlns=\"game:iq:productlist\">android</platform></query></iq>"},
      {"join the active table",
       [&](auto* c) {
         // The resource /s2 stays in the address, unlike the invited friends further down, who
         // lose theirs.
         return with(new talk_common::JoinActiveGameTask(c),
                     [](auto& t) { t.JoinActiveTable(buzz::Jid("t7@tables.x/s2"), "yes"); });
       },
       "<iq type=\"get\" to=\"t7@tables.x/s2\" id=\"{id}\"><query xmlns=\"game:iq:joinactivetable\">"
       "<choice xmlns=\"game:iq:joinactivetable\">yes</choice></query></iq>"},
      {"chat action of another word: player id alone",
       [&](auto* c) {
         // An action the task has no element for is dropped silently: "mute" still sends the
         // request, with the playerid as its sole child.
         return with(new talk_common::GameChatActionsTask(c),
                     [](auto& t) { t.performChatActionFor("t1@tables.x", "p@x", "mute"); });
       },
       "<iq type=\"set\" to=\"t1@tables.x\" id=\"{id}\"><query xmlns=\"game:iq:chatactions\">"
       "<playerid xmlns=\"game:iq:chatactions\">p@x</playerid></query></iq>"},
      {"chat block",
       [&](auto* c) {
         // The one word shown to add an element: "block" puts an empty block after the playerid.
         // Texts are compared whole, so that order counts.
         return with(new talk_common::GameChatActionsTask(c),
                     [](auto& t) { t.performChatActionFor("t1@tables.x", "p@x", "block"); });
       },
       "<iq type=\"set\" to=\"t1@tables.x\" id=\"{id}\"><query xmlns=\"game:iq:chatactions\">"
       "<playerid xmlns=\"game:iq:chatactions\">p@x</playerid><block xmlns=\"game:iq:chatactions\"/></query></iq>"},
      {"invite friends: bare addresses in order",
       [&](auto* c) {
         // a@x/r1 goes out as a@x and b@x/r2 as b@x, while c@x has no resource to lose. The friend
         // elements are printed without a namespace declaration, unlike the children in most other
         // payloads here.
         return with(new InviteFriendsToPrivateTableTask(c), [](auto& t) {
           t.inviteFriend("t1@tables.x", {buzz::Jid("a@x/r1"), buzz::Jid("b@x/r2"), buzz::Jid("c@x")});
         });
       },
       "<iq type=\"set\" to=\"t1@tables.x\" id=\"{id}\"><query xmlns=\"mcg:iq:invitefriend\">"
       "<friend>a@x</friend><friend>b@x</friend><friend>c@x</friend></query></iq>"},
      {"invite nobody",
       [&](auto* c) {
         // An empty list is no error: the request is still built, with a query that has no
         // children.
         return with(new InviteFriendsToPrivateTableTask(c), [](auto& t) { t.inviteFriend("t1@tables.x", {}); });
       },
       "<iq type=\"set\" to=\"t1@tables.x\" id=\"{id}\"><query xmlns=\"mcg:iq:invitefriend\"/></iq>"},
      {"invite info",
       [&](auto* c) { return with(new InviteInfoTask(c), [](auto& t) { t.getInviteInfoTask(kService); }); },
       "<iq type=\"set\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"mcg:iq:inviteinfotesting\"/></iq>"},
      {"promotions: platform only",
       [&](auto* c) {
         return with(new buzz::GamePromotionsTask(c), [](auto& t) { t.GetPromotionalGames("guest.x", "android"); });
       },
       "<iq type=\"get\" to=\"guest.x\" id=\"{id}\"><query xmlns=\"game:iq:promotions\">"
       "<platform xmlns=\"game:iq:promotions\">android</platform></query></iq>"},
  };
  // EXPECT rather than ASSERT, so one wrong payload does not hide the cases after it; the trace
  // names the case that failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.build(connection_.client), c.xml);
  }
}

// Follows optional fields through the card requests, then the two token requests and their ids. A
// new task is made for each request, so nothing from an earlier payload can show up in a later
// one.
TEST_F(LobbyRequestsTest, CardAndTokenRequests) {
  VCardInfoStrt card;
  card.socialId = "123";
  buzz::GetVcardInfoTask fetch(connection_.client);
  // 0 is the status for a request that was taken; the push token test below shows 2 for one
  // refused after the start.
  EXPECT_EQ(fetch.SendGetVcard(&card, buzz::Jid(kService)), 0);
  EXPECT_EQ(wire(fetch), "<iq type=\"get\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"zorva:game:vcards\">"
                         "<fb_id>123</fb_id></query></iq>");
  // Same card with one more field: domain is written when set, and goes before fb_id. The first
  // request shows that an unset domain leaves no empty element.
  card.domain = "fb";
  buzz::GetVcardInfoTask fetchDomain(connection_.client);
  fetchDomain.SendGetVcard(&card, buzz::Jid(kService));
  EXPECT_EQ(wire(fetchDomain),
            "<iq type=\"get\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"zorva:game:vcards\">"
            "<domain>fb</domain><fb_id>123</fb_id></query></iq>");

  VCardInfoStrt mine;
  mine.socialId = "9";
  // A picture already in Base64 is copied into BINVAL as it stands.
  mine.pictureBase64 = "iVBO";
  buzz::GetVcardInfoTask store(connection_.client);
  store.SendSetVcard(&mine, buzz::Jid(kService));
  EXPECT_EQ(wire(store), "<iq type=\"set\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"zorva:game:vcards\">"
                         "<fb_id>9</fb_id><vcard xmlns=\"zorva:game:vcards\"><PHOTO xmlns=\"zorva:game:vcards\">"
                         "<TYPE>png</TYPE><BINVAL>iVBO</BINVAL></PHOTO></vcard></query></iq>");
  // Two raw bytes, "ab", come out as YWI=, so the task does the encoding. pictureBase64 still
  // holds iVBO from the step before, which shows that the raw picture wins when both are set.
  const char raw[] = "ab";
  mine.rawPicture = raw;
  mine.nickname = "Ann";
  buzz::GetVcardInfoTask storeRaw(connection_.client);
  storeRaw.SendSetVcard(&mine, buzz::Jid(kService));
  EXPECT_EQ(wire(storeRaw),
            "<iq type=\"set\" to=\"game.tivoka.test\" id=\"{id}\"><query xmlns=\"zorva:game:vcards\">"
            "<fb_id>9</fb_id><vcard xmlns=\"zorva:game:vcards\"><PHOTO xmlns=\"zorva:game:vcards\">"
            "<TYPE>png</TYPE><BINVAL>YWI=</BINVAL></PHOTO><NICKNAME>Ann</NICKNAME></vcard></query></iq>");

  buzz::SetPushTokenTask token(connection_.client);
  // An empty token is accepted and sent as an empty element. The stanza has no "to" attribute,
  // since the call takes no address.
  EXPECT_EQ(token.SendSetPushToken(""), 0);
  // rfind with position 0 can match at the start alone, which makes it a test for a prefix.
  EXPECT_EQ(token.RequestId().rfind("SetPushTokenTask", 0), 0u);
  EXPECT_EQ(wire(token), "<iq type=\"set\" id=\"{id}\"><query xmlns=\"jabber:iq:devicetoken\"><token/>"
                         "<platform>android_fcm</platform></query></iq>");
  buzz::SetPushTokenTask next(connection_.client);
  next.SendSetPushToken("t");
  // "SetPushTokenTask" has 16 characters, so substr(16) leaves the number behind the name. No
  // other task is created between these two, so their numbers must be neighbours.
  EXPECT_EQ(std::stoi(next.RequestId().substr(16)), std::stoi(token.RequestId().substr(16)) + 1);

  // Looks much like the push token request, but has its own namespace and id prefix and sends no
  // platform.
  buzz::SetDeviceTokenTask device(connection_.client);
  device.SendSetDeviceToken("d1");
  EXPECT_EQ(device.RequestId().rfind("SetDeviceTokenTask", 0), 0u);
  EXPECT_EQ(wire(device), "<iq type=\"set\" id=\"{id}\"><query xmlns=\"jabber:iq:deviceid\"><token>d1</token>"
                          "</query></iq>");
}

// Over a logged-in client: the closures run here as the XMPP thread would
// run them, the callbacks as the main thread would.
class LoginRequestsTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  // The scheduler is a single object shared by the tests in this process, so it is reset before
  // the login and again in the destructor; otherwise work queued by one test could run in the
  // next, after the locals it refers to are gone.
  LoginRequestsTest() : clock_(1000) {
    plat::Scheduler::getInstance()->reset();
    connection_.LogIn();
  }
  ~LoginRequestsTest() override { plat::Scheduler::getInstance()->reset(); }

  // Stands in for the XMPP thread's queue: closures are stored in order, and nothing runs until
  // runClosures. The returned function holds this, so it must not outlive the fixture.
  protocol::TaskQueue queue() {
    return [this](std::function<void()> closure) { closures_.push_back(std::move(closure)); };
  }
  // The parent is looked up when the source is called, not when it is made.
  protocol::TaskParentSource parent() {
    return [this] { return static_cast<talk_base::TaskParent*>(connection_.client); };
  }
  // A closure must not queue another one while the loop runs: push_back on closures_ could
  // invalidate the loop's iterators.
  void runClosures() {
    for (auto& closure : closures_) closure();
    closures_.clear();
    // The closures start tasks; this gives those tasks their turn, so that their requests reach
    // the socket before sent() looks.
    connection_.runner.RunTasks();
  }
  // The ids of the requests written since the last call, in order, with the
  // namespaces of their payloads.
  std::vector<std::pair<std::string, std::string>> sent() {
    std::vector<std::pair<std::string, std::string>> out;
    // Taking the text empties the socket's record, so the raw text is kept in lastWire_ for tests
    // that compare it exactly.
    lastWire_ = connection_.socket->TakeWritten();
    // Several stanzas in a row are not one XML document, so they get a common root. Its default
    // namespace is the one the stanzas have on a real stream.
    std::string all = "<r xmlns='jabber:client'>" + lastWire_ + "</r>";
    std::unique_ptr<buzz::XmlElement> root(buzz::XmlElement::ForStr(all));
    // Text that does not parse gives a null root and an empty list, so the caller's check of the
    // size fails instead of the test crashing. An iq without payload is listed with an empty
    // namespace.
    for (const buzz::XmlElement* iq = root ? root->FirstElement() : nullptr; iq; iq = iq->NextElement())
      out.push_back({iq->Attr(buzz::QN_ID), iq->FirstElement() ? iq->FirstElement()->Name().Namespace() : ""});
    return out;
  }
  // Delivers the stanza and lets the waiting task read it. The callback is not run yet: it waits
  // in the scheduler until pumpMain.
  void serverSends(const std::string& xml) {
    connection_.socket->ServerSends(xml);
    connection_.runner.RunTasks();
  }
  // Returns how many functions ran, which lets a test check that nothing was lost or doubled.
  size_t pumpMain() { return plat::Scheduler::getInstance()->runFunctionsToBePerformed(); }

  // Declared before connection_, so the fake time is in place when the connection is built and is
  // taken away after the connection is gone.
  talk_base::ScopedFakeClock clock_;
  testsupport::FakeXmppConnection connection_;
  std::vector<std::function<void()>> closures_;
  std::string lastWire_;
};

// Runs the whole path: queued closures, requests on the wire, answers by id, callbacks on the main
// side.
TEST_F(LoginRequestsTest, FiveRequestsInOrderAndEachAnswerRead) {
  std::vector<std::string> answered;
  protocol::LoginRequestCallbacks callbacks;
  // The callbacks log a name, ok as 1 or 0, and one detail from the record. The record may be null
  // and the list empty, so both are tested before the first text is read.
  callbacks.pdms = [&](bool ok, std::unique_ptr<GamePdmsStruct> r) {
    answered.push_back("pdms " + std::to_string(ok) + " " + (r && !r->pdms.empty() ? r->pdms[0] : ""));
  };
  callbacks.gameStuff = [&](bool ok, std::unique_ptr<GameStuffStruct> r) {
    answered.push_back("config " + std::to_string(ok) + " " + (r ? r->luaUrl : ""));
  };
  callbacks.leaderBoard = [&](bool ok, std::unique_ptr<LeaderBoardInfo> r) {
    answered.push_back("leaders " + std::to_string(ok) + " " + std::to_string(r ? r->leaders.size() : 0));
  };
  callbacks.invitations = [&](bool ok, std::unique_ptr<InviteReceivedStructList> r) {
    answered.push_back("invitations " + std::to_string(ok) + " " + (r ? r->error : ""));
  };
  callbacks.activeTable = [&](bool ok, std::unique_ptr<talk_common::ActiveGameCheckStruct> r) {
    answered.push_back("active " + std::to_string(ok) + " " + (r ? r->table.Str() : ""));
  };
  protocol::queueLoginRequests(queue(), buzz::Jid(kService), callbacks, parent());
  ASSERT_EQ(closures_.size(), 5u) << "one closure per request";
  runClosures();
  auto requests = sent();
  ASSERT_EQ(requests.size(), 5u);
  // Order on the wire. The indexes also pick the ids below: requests[4] is the active table and
  // requests[0] the pdm.
  const char* order[] = {"game:iq:pdm", "game:iq:getgameconfig", "mcg:iq:leaderboard", "mcg:iq:invitations",
                         "game:iq:activetable"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(requests[i].second, order[i]) << i;

  // Answered out of order: each finds its request by id.
  serverSends("<iq type='result' id='" + requests[4].first + "' from='game.tivoka.test'>"
              "<query xmlns='game:iq:activetable'><table>t7@tables.x/s2</table></query></iq>");
  // The error answer carries no text, so the expected log shows the reader's default one. The
  // record still arrives along with ok false.
  serverSends("<iq type='error' id='" + requests[3].first + "'><query xmlns='mcg:iq:invitations'/></iq>");
  // The empty leader element counts too, hence "leaders 1 2".
  serverSends("<iq type='result' id='" + requests[2].first + "'><query xmlns='mcg:iq:leaderboard'>"
              "<leader><user>a@x</user></leader><leader/></query></iq>");
  serverSends("<iq type='result' id='" + requests[1].first + "'><query xmlns='game:iq:getgameconfig'>"
              "<luaurl>http://s/b.lua</luaurl></query></iq>");
  serverSends("<iq type='result' id='" + requests[0].first + "'><query xmlns='game:iq:pdm'><pdm>Hi</pdm>"
              "</query></iq>");
  // Nothing has been logged up to here; the five callbacks run in this call, in the order the
  // answers arrived, the reverse of the sending order.
  EXPECT_EQ(pumpMain(), 5u);
  EXPECT_EQ(answered, (std::vector<std::string>{
                          "active 1 t7@tables.x/s2", "invitations 0 Error occured while retrieving invitation list",
                          "leaders 1 2", "config 1 http://s/b.lua", "pdms 1 Hi"}));
}

TEST_F(LoginRequestsTest, AFoundTableIsRejoinedWithYesAtMostTwiceWithoutSuccess) {
  // Keeps the count between calls, so one policy must be used for a whole run of attempts. Success
  // is reported to it by the callback, not by queueRejoin itself.
  protocol::RejoinPolicy policy;
  std::vector<std::string> joins;
  auto onJoin = [&](bool ok, std::unique_ptr<talk_common::JoinActiveGameStruct> r) {
    joins.push_back(std::to_string(ok) + " " + (r ? r->sender.Str() + " " + r->error : ""));
    if (ok) policy.onJoinSucceeded();
  };
  const std::string table = "t7@tables.x/s2";

  EXPECT_FALSE(protocol::queueRejoin(queue(), "", policy, onJoin, parent())) << "no table, no join";
  EXPECT_TRUE(closures_.empty());

  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    // True means that a closure was queued, not that the join worked; that becomes known in
    // onJoin.
    ASSERT_TRUE(protocol::queueRejoin(queue(), table, policy, onJoin, parent()));
    runClosures();
    auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    // lastWire_ is filled by sent(), so this check has to come after that call.
    EXPECT_EQ(lastWire_, "<iq type=\"get\" to=\"t7@tables.x/s2\" id=\"" + requests[0].first +
                             "\"><query xmlns=\"game:iq:joinactivetable\"><choice xmlns=\"game:iq:joinactivetable\">"
                             "yes</choice></query></iq>");
    serverSends("<iq type='error' id='" + requests[0].first + "' from='" + table + "'>"
                "<error xmlns='game:iq:joinactivetable'>seat taken</error></iq>");
    pumpMain();
  }
  // Two failures used up the attempts, so this call returns false and must leave the queue empty.
  EXPECT_FALSE(protocol::queueRejoin(queue(), table, policy, onJoin, parent())) << "a third try in a row";
  EXPECT_TRUE(closures_.empty());
  EXPECT_EQ(joins, (std::vector<std::string>{"0 t7@tables.x seat taken", "0 t7@tables.x seat taken"}));

  // A success in between clears the count.
  policy.onJoinSucceeded();
  ASSERT_TRUE(protocol::queueRejoin(queue(), table, policy, onJoin, parent()));
  runClosures();
  auto requests = sent();
  ASSERT_EQ(requests.size(), 1u);
  serverSends("<iq type='result' id='" + requests[0].first + "' from='" + table + "'>"
              "<query xmlns='game:iq:joinactivetable'><choice>yes</choice></query></iq>");
  pumpMain();
  // The join queued after the clearing has been answered with success, and onJoin has reported it,
  // so the count is back at 0 and the next rejoin is allowed.
  EXPECT_EQ(policy.attempts(), 0);
  EXPECT_TRUE(protocol::queueRejoin(queue(), table, policy, onJoin, parent()));
  // The last closure is thrown away unrun; the return value was all that mattered.
  closures_.clear();
}

TEST_F(LoginRequestsTest, PushTokenAnswersAndTimeOut) {
  // has_slots cuts its connections when it is destroyed, so a task still alive after the test body
  // cannot signal into a dead recorder.
  struct Recorder : sigslot::has_slots<> {
    void success() { log.push_back("success"); }
    void error() { log.push_back("error"); }
    void timeout(buzz::XmppTask*) { log.push_back("timeout"); }
    std::vector<std::string> log;
  } recorder;
  // The signals are connected before Start, so no outcome can be missed. The id is returned by
  // value and stays usable after the task has finished.
  auto start = [&] {
    auto* task = new buzz::SetPushTokenTask(connection_.client);
    task->SignalSuccess.connect(&recorder, &Recorder::success);
    task->SignalError.connect(&recorder, &Recorder::error);
    task->SignalTimeout.connect(&recorder, &Recorder::timeout);
    task->SendSetPushToken("tok");
    task->Start();
    connection_.runner.RunTasks();
    // 2 is the library's bad state status. The refused call must not replace the request already
    // sent, as its id is what the answer is matched with.
    EXPECT_EQ(task->SendSetPushToken("again"), 2) << "a started task keeps its request";
    return task->RequestId();
  };
  // The argument is evaluated first, so the request is on its way before the answer that quotes
  // its id is delivered.
  serverSends("<iq type='result' id='" + start() + "'/>");
  serverSends("<iq type='error' id='" + start() + "'/>");
  EXPECT_EQ(recorder.log, (std::vector<std::string>{"success", "error"}));

  // A third request that gets no answer. The limit is 30000 ms: after 29999 the log still has its
  // two entries, and one more millisecond adds the timeout.
  start();
  clock_.AdvanceMs(29999);
  // Moving the clock wakes nobody by itself: PollTasks looks for tasks whose time is up, and
  // RunTasks then lets them act.
  connection_.runner.PollTasks();
  connection_.runner.RunTasks();
  EXPECT_EQ(recorder.log.size(), 2u);
  clock_.AdvanceMs(1);
  connection_.runner.PollTasks();
  connection_.runner.RunTasks();
  EXPECT_EQ(recorder.log.back(), "timeout");
}

}  // namespace
