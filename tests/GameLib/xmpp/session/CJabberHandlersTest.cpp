// The controller's handlers for cards, posts, the gift and theme stores,
// ready-made messages and chat actions, the friends' leaderboard and the
// location login. The records of the task layer are stood in for by small
// records of this test; a recording keeper frees what no receiver takes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/LocationRetriever.h"
#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/socketaddress.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/SessionServices.h"
#include "platform/Scheduler.h"
#include "platform/jni/Java.h"
#include "tests/GameLib/xmpp/session/JabberTestSupport.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

// These records stay at global scope because the keeper's dispose overloads name them there. Moved
// into the unnamed namespace they would be different types, and the overrides below would no
// longer match.
struct GiftInfo {
  std::string name;
};
struct VirtualGiftStore {
  std::string name;
};
struct VirtualThemeStore {
  std::string name;
};
struct GamePdmsStruct {
  std::string name;
};
struct GameChatActionStruct {
  std::string name;
};
// Carries rows in the keeper's own row type, so leaderRows can hand them on without converting
// anything.
struct LeaderBoardInfo {
  std::vector<buzz::SessionRecordKeeper::LeaderRow> rows;
};

namespace {

using sessiontest::Journal;

// The test's own thread plays the main thread: a closure the controller has queued waits until a
// test calls this.
void runMainThread() { plat::Scheduler::getInstance()->runFunctionsToBePerformed(); }

// Writes one "disposed ..." line for each record handed back, then deletes it. A test can so tell
// a record freed by the keeper from one a receiver took.
class RecordingKeeper : public buzz::SessionRecordKeeper {
 public:
  explicit RecordingKeeper(Journal* journal) : journal_(journal) {}
  // Returns a copy, so the rows stay usable after the board itself has been disposed of.
  std::vector<LeaderRow> leaderRows(const LeaderBoardInfo& board) override { return board.rows; }
  void dispose(LeaderBoardInfo* r) override { free("leaderboard", r); }
  // The text is built from the name before free() deletes the record. This overload and the ones
  // below read the name, so they need a non-null record.
  void dispose(GiftInfo* r) override { free("gift " + r->name, r); }
  void dispose(VirtualGiftStore* r) override { free("gift store " + r->name, r); }
  void dispose(VirtualThemeStore* r) override { free("theme store " + r->name, r); }
  void dispose(GamePdmsStruct* r) override { free("pdms " + r->name, r); }
  void dispose(GameChatActionStruct* r) override { free("chat action " + r->name, r); }

 private:
  // T is the concrete record type, so the delete runs the right destructor. Inside this class the
  // name hides the C library's free.
  template <class T>
  void free(const std::string& what, T* record) {
    journal_->add("disposed " + what);
    delete record;
  }
  Journal* journal_;
};

// Takes every record it is given, as the hub would.
class Receiver : public sigslot::has_slots<> {
 public:
  // Connects one slot to each signal under test. Signals with the same argument types share a
  // template slot, and its number says which signal fired: text<3> called with "e" writes
  // "gift-hash-error e". The has_slots base drops the connections when the receiver is destroyed.
  Receiver(CJabber* j, Journal* journal) : journal_(journal) {
    j->SignalVcardSet.connect(this, &Receiver::vcardSet);
    j->SignalVcardError.connect(this, &Receiver::vcardError);
    j->SignalBuddyVcardUpdated.connect(this, &Receiver::buddyVcard);
    j->SignalFBPostReceived.connect(this, &Receiver::post);
    j->SignalBuyGiftItemReceived.connect(this, &Receiver::text<1>);
    j->SignalBuyGiftItemError.connect(this, &Receiver::text<2>);
    j->SignalBuyGiftItemSuccess.connect(this, &Receiver::gift);
    j->SignalGiftStoreHashError.connect(this, &Receiver::text<3>);
    j->SignalGiftStoreHashSuccess.connect(this, &Receiver::text<4>);
    j->SignalGiftStoreItemsError.connect(this, &Receiver::text<5>);
    j->SignalGiftStoreItemsSuccess.connect(this, &Receiver::giftStore);
    j->SignalGiftItemReceived.connect(this, &Receiver::giftItem);
    j->SignalThemeStoreHashError.connect(this, &Receiver::text<6>);
    j->SignalThemeStoreHashSuccess.connect(this, &Receiver::text<7>);
    j->SignalThemeStoreItemsError.connect(this, &Receiver::text<8>);
    j->SignalThemeStoreItemsSuccess.connect(this, &Receiver::themeStore);
    j->SignalPurchaseThemeError.connect(this, &Receiver::theme<1>);
    j->SignalPurchaseThemeSuccess.connect(this, &Receiver::theme<2>);
    j->SignalFeaturedThemeReceived.connect(this, &Receiver::theme<3>);
    j->SignalGetPdmsError.connect(this, &Receiver::text<9>);
    j->SignalGetPdmsSuccess.connect(this, &Receiver::pdms);
    j->SignalChatActionError.connect(this, &Receiver::chatAction<1>);
    j->SignalChatActionSuccess.connect(this, &Receiver::chatAction<2>);
  }

 private:
  // Entry 0 is a filler so that the numbers start at 1. The valid range is 1 to 9, and a new
  // text<N> connection needs its name at index N.
  static const char* signalName(int n) {
    static const char* const names[] = {"",
                                        "buy-gift-received",
                                        "buy-gift-error",
                                        "gift-hash-error",
                                        "gift-hash",
                                        "gift-items-error",
                                        "theme-hash-error",
                                        "theme-hash",
                                        "theme-items-error",
                                        "pdms-error"};
    return names[n];
  }
  void vcardSet() { journal_->add("vcard-set"); }
  void vcardError(const buzz::Jid& jid, bool flag) {
    journal_->add("vcard-error " + jid.Str() + (flag ? " true" : " false"));
  }
  void buddyVcard(const buzz::Jid& jid, const std::string& a, const std::string& b,
                  const std::string& c, bool flag) {
    journal_->add("buddy-vcard " + jid.Str() + " " + a + " " + b + " " + c + (flag ? " true" : " false"));
  }
  void post(std::string text) { journal_->add("post " + text); }
  // A signal connects to a plain member function and passes nothing but its own arguments, so the
  // signal's identity has to be part of the function's type.
  template <int N>
  void text(std::string text) {
    journal_->add(std::string(signalName(N)) + " " + text);
  }
  void gift(GiftInfo* g) { take("gift", g); }
  void giftStore(std::string tag, VirtualGiftStore* s) { take("gift-items " + tag, s); }
  void giftItem(std::string a, std::string b, std::string c) {
    journal_->add("gift-item " + a + " " + b + " " + c);
  }
  void themeStore(std::string tag, VirtualThemeStore* s) { take("theme-items " + tag, s); }
  // The theme comes by value, so there is no record to free here. N runs from 1 to 3, with entry 0
  // again a filler.
  template <int N>
  void theme(VirtualTheme t) {
    static const char* const names[] = {"", "purchase-theme-error", "purchase-theme", "featured-theme"};
    journal_->add(std::string(names[N]) + " " + t.name + " " + t.cost);
  }
  void pdms(GamePdmsStruct* p) { take("pdms", p); }
  // Both outcomes carry the same record type, and the receiver owns the record in either case.
  template <int N>
  void chatAction(GameChatActionStruct* a) {
    take(N == 1 ? "chat-action-error" : "chat-action", a);
  }
  // Takes ownership: the name is written first, then the record is deleted. Once this has run the
  // keeper must not get the same pointer, or it would be freed twice. A null record is written as
  // "null", and deleting it does nothing.
  template <class T>
  void take(const std::string& what, T* record) {
    journal_->add(what + " " + (record ? record->name : "null"));
    delete record;
  }

  Journal* journal_;
};

// Installs the recording services around each test and provides the controller. The services, the
// Java registry and the host cache are shared by the whole process, so what SetUp installs has to
// be taken out again in TearDown.
class JabberHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    buzz::SessionServices::installRecords(&keeper);
    buzz::SessionServices::installPurchases(&purchases);
    // The login test later expects this "wifi" as the network type in the settings.
    plat::jni::JavaRegistry::getInstance()->registerStaticMethod(
        "com/zorva/DeviceHelper/Helper", "getNetworkType", "()Ljava/lang/String;",
        [](const std::vector<plat::jni::Value>&) { return plat::jni::Value(std::string("wifi")); });
    talk_base::SocketAddress::clearCache();
  }
  // The order matters. The controller goes first, then its leftover closures run while the keeper
  // is still installed, since they may have records to dispose of. The services are removed only
  // after that, before the fixture's members they point to are destroyed.
  void TearDown() override {
    CJabber::destruct();
    runMainThread();
    zorva::LocationRetriever::destruct();
    zorva::DeviceHelper::destroyInstance();
    plat::jni::JavaRegistry::getInstance()->unregisterAll();
    buzz::SessionServices::installRecords(nullptr);
    buzz::SessionServices::installPurchases(nullptr);
    talk_base::SocketAddress::clearCache();
  }

  // The default user "me" is the one the leaderboard test expects to be recognised as the player.
  // Port 1 just fills in the address: the tests that keep it never get as far as connecting, and
  // the login test passes the harness's real port.
  CJabber* createJabber(const std::string& user = "me", int port = 1) {
    auto* settings = new buzz::XmppClientSettings();
    settings->set_user(user);
    settings->set_host("guest.tivoka.test");
    settings->set_resource("Tivoka");
    settings->set_app_name("Tivoka");
    settings->set_allow_plain(true);
    settings->set_server(talk_base::SocketAddress("localhost", port, false));
    settings->set_server_host("game.tivoka.test");
    settings->set_store_public_key("store-key");
    CJabber* jabber = CJabber::init(settings);
    // Run here so that a later runMainThread() in a test meets only closures queued after the
    // set-up.
    runMainThread();  // the start-up closure
    return jabber;
  }

  // The lines written since the last call.
  std::vector<std::string> takeLines() {
    // The swap hands the lines over and leaves the journal empty, so successive checks don't see
    // each other's lines.
    std::vector<std::string> lines;
    lines.swap(journal.lines);
    return lines;
  }

  testsupport::TestHome home;
  // Declared before the keeper and the purchases, which hold its address: members are built in
  // this order and destroyed in reverse, so the journal outlives both.
  Journal journal;
  RecordingKeeper keeper{&journal};
  sessiontest::RecordingPurchases purchases{&journal};
};

// The fixed cost shows up in the expected lines: a theme named "dark" is written as "dark 250".
VirtualTheme themeNamed(const std::string& name) {
  VirtualTheme theme;
  theme.name = name;
  theme.cost = "250";
  return theme;
}

// One row of the handler table. The line is compared as a whole, so it must match the receiver's
// wording and spacing exactly.
struct HandlerCase {
  const char* line;  // what the receiver writes
  std::function<void(CJabber&)> call;
};

// Records are allocated inside the lambdas, so one exists only once its call is made, and the
// receiver then deletes it. The Jid is captured by value because the local is gone by the time the
// calls run. As an example, OnGiftItemReceived with "3", "to" and "from" must give "gift-item 3 to
// from".
std::vector<HandlerCase> handlerCases() {
  const buzz::Jid bob("bob@tivoka.test/Tivoka");
  return {
      {"vcard-set", [](CJabber& j) { j.OnVCardSet(); }},
      {"vcard-error bob@tivoka.test/Tivoka true", [bob](CJabber& j) { j.OnVCardError(bob, true); }},
      {"buddy-vcard bob@tivoka.test/Tivoka a b c false",
       [bob](CJabber& j) { j.OnBuddyVCardUpdated(bob, "a", "b", "c", false); }},
      {"buy-gift-received r", [](CJabber& j) { j.OnBuyGiftItemReceived("r"); }},
      {"buy-gift-error e", [](CJabber& j) { j.OnBuyGiftItemError("e"); }},
      {"gift g1", [](CJabber& j) { j.OnBuyGiftItemSuccess(new GiftInfo{"g1"}); }},
      {"gift-hash-error e", [](CJabber& j) { j.OnGetGiftStoreHashError("e"); }},
      {"gift-hash h", [](CJabber& j) { j.OnGetGiftStoreHashSuccess("h"); }},
      {"gift-items-error e", [](CJabber& j) { j.OnGetGiftStoreItemsError("e"); }},
      {"gift-items tag s1",
       [](CJabber& j) { j.OnGetGiftStoreItemsSuccess("tag", new VirtualGiftStore{"s1"}); }},
      {"gift-item 3 to from", [](CJabber& j) { j.OnGiftItemReceived("3", "to", "from"); }},
      {"theme-hash-error e", [](CJabber& j) { j.OnGetThemeStoreHashError("e"); }},
      {"theme-hash h", [](CJabber& j) { j.OnGetThemeStoreHashSuccess("h"); }},
      {"theme-items-error e", [](CJabber& j) { j.OnGetThemeStoreItemsError("e"); }},
      {"theme-items tag t1",
       [](CJabber& j) { j.OnGetThemeStoreItemsSuccess("tag", new VirtualThemeStore{"t1"}); }},
      {"purchase-theme-error dark 250", [](CJabber& j) { j.OnPurchaseThemeError(themeNamed("dark")); }},
      {"purchase-theme dark 250", [](CJabber& j) { j.OnPurchaseThemeSuccess(themeNamed("dark")); }},
      {"featured-theme dark 250", [](CJabber& j) { j.OnFeaturedThemeReceived(themeNamed("dark")); }},
      {"pdms-error e", [](CJabber& j) { j.OnGetPdmsError("e"); }},
      {"pdms p1", [](CJabber& j) { j.OnGetPdmsSuccess(new GamePdmsStruct{"p1"}); }},
      {"chat-action-error c1", [](CJabber& j) { j.OnChatActionError(new GameChatActionStruct{"c1"}); }},
      {"chat-action c2", [](CJabber& j) { j.OnChatActionSuccess(new GameChatActionStruct{"c2"}); }},
  };
}

// Runs the table against one controller and one receiver. Each call must stay silent until the
// main thread's turn and then produce exactly one line.
TEST_F(JabberHandlersTest, EachHandlerRaisesItsSignalOnTheMainThread) {
  CJabber* jabber = createJabber();
  Receiver receiver(jabber, &journal);
  for (const HandlerCase& c : handlerCases()) {
    SCOPED_TRACE(c.line);
    takeLines();
    // From another thread, as the tasks would call them.
    std::thread caller([&] { c.call(*jabber); });
    // Joining first means the handler has returned, so the journal can be read here without racing
    // the other thread.
    caller.join();
    EXPECT_TRUE(journal.lines.empty()) << "nothing before the main thread runs the closure";
    runMainThread();
    // Comparing the whole list also rules out a "disposed ..." line, which would mean that the
    // keeper had freed a record the receiver already deleted.
    EXPECT_EQ(takeLines(), std::vector<std::string>{c.line}) << "the receiver took the record";
  }
}

// With no slot connected, ownership falls to the keeper. The second half covers a closure that
// outlives its controller.
TEST_F(JabberHandlersTest, ARecordNobodyTakesIsFreed) {
  CJabber* jabber = createJabber();
  // Nothing connected.
  jabber->OnBuyGiftItemSuccess(new GiftInfo{"g1"});
  jabber->OnGetGiftStoreItemsSuccess("tag", new VirtualGiftStore{"s1"});
  jabber->OnGetThemeStoreItemsSuccess("tag", new VirtualThemeStore{"t1"});
  jabber->OnGetPdmsSuccess(new GamePdmsStruct{"p1"});
  jabber->OnChatActionError(new GameChatActionStruct{"c1"});
  jabber->OnChatActionSuccess(new GameChatActionStruct{"c2"});
  // A null record must not reach the keeper: of the seven calls only six leave a line.
  jabber->OnBuyGiftItemSuccess(nullptr);
  EXPECT_TRUE(journal.lines.empty());
  runMainThread();
  // The lines come in the order of the calls, so the closures have to run first in, first out.
  EXPECT_EQ(takeLines(), (std::vector<std::string>{"disposed gift g1", "disposed gift store s1",
                                                   "disposed theme store t1", "disposed pdms p1",
                                                   "disposed chat action c1",
                                                   "disposed chat action c2"}));

  // A controller gone before the main thread ran its closure: the receiver
  // hears nothing and the record is freed all the same.
  {
    // The inner scope keeps the receiver connected until after the controller is destroyed, so its
    // silence can't come from having disconnected early.
    Receiver receiver(jabber, &journal);
    jabber->OnBuyGiftItemSuccess(new GiftInfo{"g2"});
    CJabber::destruct();
  }
  runMainThread();
  EXPECT_TRUE(journal.has("disposed gift g2"));
  // The two checks work together only because has() compares whole lines: "disposed gift g2"
  // contains "gift g2" as a part.
  EXPECT_FALSE(journal.has("gift g2"));
}

// The receiver is connected to the post signal, so if the handler raised it the journal would hold
// "post hello".
TEST_F(JabberHandlersTest, ASocialPostRaisesNothingFromTheController) {
  CJabber* jabber = createJabber();
  Receiver receiver(jabber, &journal);
  jabber->OnFBPostReceived("hello");
  runMainThread();
  EXPECT_TRUE(journal.lines.empty());
}

// Keeps both list signals in one vector, so a test can check their order as well as their content.
class FriendLists : public sigslot::has_slots<> {
 public:
  explicit FriendLists(CJabber* j) {
    j->SignalFriendsLeaderBoard.connect(this, &FriendLists::onLeaderBoard);
    j->SignalFriendList.connect(this, &FriendLists::onFriendList);
  }
  void onLeaderBoard(std::vector<CFriend*> list) { order.push_back("leaderboard " + describe(list)); }
  void onFriendList(std::vector<CFriend*> list) { order.push_back("friends " + describe(list)); }
  // Writes each friend as name:money/xp/level, with "(me)" after the player's own name and commas
  // between friends. The pointers are only read, never freed here.
  static std::string describe(const std::vector<CFriend*>& list) {
    std::string text;
    for (const CFriend* f : list) {
      text += (text.empty() ? "" : ",") + f->GetFriendName() + (f->isMe() ? "(me)" : "") + ":" +
              std::to_string(f->money()) + "/" + std::to_string(f->xp()) + "/" +
              std::to_string(f->level());
    }
    return text;
  }
  std::vector<std::string> order;
};

// The signals are checked without running the main thread, so the handler must raise them before
// it returns.
TEST_F(JabberHandlersTest, LeaderboardRowsJoinTheFriendStore) {
  CJabber* jabber = createJabber("me");
  FriendLists lists(jabber);
  auto* board = new LeaderBoardInfo();
  // Bob's second row replaces his first, giving 260/31/5. Amy's "x12" and empty xp both read as 0,
  // which leaves 0/0/7. The player's own figures are ignored, so he stays at 0/0/0.
  board->rows = {
      {"bob@tivoka.test", "Bob", "250", "30", "4"},
      {"me@tivoka.test", "Me", "999", "9", "9"},  // the user himself: nothing but his name
      {"amy@tivoka.test", "Amy", "x12", "", "7"},
      {"bob@tivoka.test", "Bob", "260", "31", "5"},  // the same friend again: merged
  };
  jabber->OnLeaderBoardReceived(true, board);
  // An assertion that ends the test, because the next lines index both entries. The leaderboard
  // signal comes first and includes the player; the friends signal leaves him out. Both list Amy
  // before Bob, unlike the board.
  ASSERT_EQ(lists.order.size(), 2u);
  EXPECT_EQ(lists.order[0], "leaderboard Amy:0/0/7,Bob:260/31/5,Me(me):0/0/0");
  EXPECT_EQ(lists.order[1], "friends Amy:0/0/7,Bob:260/31/5");
  EXPECT_EQ(takeLines(), std::vector<std::string>{"disposed leaderboard"});
  ASSERT_NE(jabber->GetFriendStore()->GetFriend("amy@tivoka.test"), nullptr);
  EXPECT_EQ(jabber->GetFriendStore()->GetFriend("amy@tivoka.test")->status(), "offline");

  // A failed request adds nothing and raises nothing; the board is freed.
  lists.order.clear();
  auto* failed = new LeaderBoardInfo();
  failed->rows = {{"cid@tivoka.test", "Cid", "1", "1", "1"}};
  jabber->OnLeaderBoardReceived(false, failed);
  EXPECT_TRUE(lists.order.empty());
  // Still Amy, Bob and the player, who is stored too although the friends list omits him; Cid was
  // not added.
  EXPECT_EQ(jabber->GetFriendStore()->size(), 3u);
  EXPECT_EQ(takeLines(), std::vector<std::string>{"disposed leaderboard"});
}

// ---------------------------------------------------------------- location login

class LocationLoginTest : public JabberHandlersTest {
 protected:
  // The location plug-in answers on a thread of its own.
  static void answerLocation(const std::string& latitude, const std::string& longitude) {
    // The join means the retriever's callback has returned before the test goes on. What it set
    // going may still be running, so the login test waits with pumpUntil.
    std::thread plugin([&] {
      zorva::LocationRetriever::getInstance()->onLocationUpdated(true, latitude, longitude);
    });
    plugin.join();
  }
};

// Follows a whole login: the thread is started first, the position arrives later, and only then
// does the controller connect to the local server.
TEST_F(LocationLoginTest, LogsInOnceThePositionIsKnown) {
  testsupport::GameServerHarness server;
  ASSERT_TRUE(server.started()) << server.error();
  // Puts the name in the host cache, so that "localhost" leads to the IPv4 loopback address.
  talk_base::SocketAddress::AddCachedHost("localhost",
                                          talk_base::SocketAddress::StringToIP("127.0.0.1"));
  const std::string token = "location-token";
  // The token is the password and its MD5 the user name, the same pairing a guest login uses.
  CJabber* jabber = createJabber(zorva::md5(token), server.plainPort());
  talk_base::InsecureCryptStringImpl pass;
  pass.password() = token;
  jabber->GetSettings()->set_pass(talk_base::CryptString(pass));
  sessiontest::Hub hub(jabber, &journal);

  jabber->TrackLocationAndLogin();
  // The session's thread already exists while the position is still awaited, which is why the next
  // two calls are turned down.
  EXPECT_TRUE(jabber->isMainThreadActive());
  jabber->TrackLocationAndLogin();  // refused: a thread exists
  jabber->DoNormalLogin();          // refused as well
  runMainThread();
  EXPECT_TRUE(server.events("connect").empty()) << "nothing connects before the position";

  answerLocation("52.52", "13.40");
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return hub.loggedIn == 1; }));
  EXPECT_EQ(jabber->GetSettings()->location().latitude, "52.52");
  EXPECT_EQ(jabber->GetSettings()->location().longitude, "13.40");
  EXPECT_EQ(jabber->GetSettings()->network_type(), "wifi");
  EXPECT_TRUE(journal.has("purchases:load store-key"));
  // A single authentication also shows that the two refused calls did not start logins of their
  // own.
  EXPECT_EQ(server.events("auth").size(), 1u);
  EXPECT_EQ(server.events("auth")[0].str("outcome"), "success");

  jabber->DoLogout(true);
  ASSERT_TRUE(sessiontest::pumpUntil([&] { return hub.loggedOut == 1; }));
  // Done while the hub and the server still exist: both are locals and are gone before TearDown
  // destroys the controller.
  jabber->Clear(false);
}

// Clears the controller while it still waits for a position, then delivers the position anyway.
TEST_F(LocationLoginTest, ATearDownBeforeThePositionEndsIt) {
  CJabber* jabber = createJabber();
  jabber->TrackLocationAndLogin();
  // Returns although the thread never ran.
  jabber->Clear(false);
  EXPECT_FALSE(jabber->isMainThreadActive());

  // The late answer starts nothing and changes nothing.
  answerLocation("1.0", "2.0");
  runMainThread();
  EXPECT_FALSE(jabber->isMainThreadActive());
  // The latitude keeps its value from before any position, not the "1.0" just delivered.
  EXPECT_EQ(jabber->GetSettings()->location().latitude, "0.0");
  // A completed login writes this line, as the test above shows, so its absence means that no
  // login went ahead.
  EXPECT_FALSE(journal.has("purchases:load store-key"));
}

}  // namespace
