// Tasks that nothing starts still send and read what their messages say:
// gifts and achievements on the templates, and the older-style theme,
// game-request, games-list, ad, discovery, roster and vCard tasks, over a
// logged-in client on a fake socket.
#include <gtest/gtest.h>

#include "GameLib/tasks/lobby/GiftAchievementMessages.h"
#include "GameLib/tasks/lobby/StandardXmppTasks.h"
#include "GameLib/tasks/lobby/ThemeGameListAdMessages.h"
#include "platform/Scheduler.h"
#include "tests/GameLib/tasks/TasksTestSupport.h"
#include "tests/support/FakeXmppConnection.h"

namespace {

using taskstest::parseStanza;

// Common ground for tasks that report through sigslot signals and tasks that report through a
// callback. Deriving from has_slots disconnects the slots when the fixture is destroyed, so a task
// that outlives it can't signal into freed memory.
class DormantTasksTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  DormantTasksTest() {
    // The scheduler is shared by all tests, so work left queued by an earlier one is thrown away
    // here, and this test's own in the destructor.
    plat::Scheduler::getInstance()->reset();
    connection_.LogIn();
  }
  ~DormantTasksTest() override { plat::Scheduler::getInstance()->reset(); }

  // Prints the request a task has built, with its id replaced by {id} because the number varies
  // with how many tasks were made before. The request must have been built first, as Packet() is
  // dereferenced.
  template <typename Task>
  std::string wire(const Task& task) {
    return taskstest::printedWithoutId(*task.Packet(), task.RequestId());
  }
  // Sends the request and discards what was written, so later checks of the socket see just what
  // comes after it. Tests copy the request id before this call, since the server's answer has to
  // carry it.
  void start(talk_base::Task* task) {
    task->Start();
    connection_.runner.RunTasks();
    connection_.socket->TakeWritten();
  }
  // The older tasks raise their signals within RunTasks, so their results can be checked right
  // after this. Callback tasks still need the scheduler to run.
  void serverSends(const std::string& xml) {
    connection_.socket->ServerSends(xml);
    connection_.runner.RunTasks();
  }

  // Inside a TEST_F, this points to a class derived from the fixture. sigslot's connect deduces
  // one class from both the object and the member function, so passing this together with
  // &DormantTasksTest::onTheme wouldn't compile.
  DormantTasksTest* self() { return this; }

 public:
  // Slots recording what the older tasks raise.
  void onTheme(VirtualTheme t) { themes.push_back(t); }
  void onText(std::string text) { texts.push_back(text); }
  // The slot takes ownership of the raw pointer; reset also frees a list from an earlier signal.
  void onGames(std::vector<GamesListItemStruct>* list) { games.reset(list); }
  // The tag goes to texts and the store to themeStore, which then owns it.
  void onStore(std::string tag, VirtualThemeStore* store) {
    texts.push_back(tag);
    themeStore.reset(store);
  }
  void onRequest(std::string game, std::string id, std::string player, bool a, bool b) {
    // The flags are printed as digits, so false and true end the text as "01".
    texts.push_back(game + "|" + id + "|" + player + "|" + std::to_string(a) + std::to_string(b));
  }
  void onItem(const buzz::Jid& jid, const std::string& sub, const std::string& name, const std::string& group,
              int kind) {
    texts.push_back(jid.Str() + "|" + sub + "|" + name + "|" + group + "|" + std::to_string(kind));
  }
  // A marker in the same list as the items, so that the order of the signals can be checked too.
  void onRosterEnd() { texts.push_back("end"); }

 protected:

  testsupport::FakeXmppConnection connection_;
  std::vector<VirtualTheme> themes;
  std::vector<std::string> texts;
  std::unique_ptr<std::vector<GamesListItemStruct>> games;
  std::unique_ptr<VirtualThemeStore> themeStore;
};

TEST_F(DormantTasksTest, GiftsAndAchievements) {
  // This task isn't started, so it can live on the stack; only the request it builds is looked at.
  talk_common::BuyGiftItemTask buy(connection_.client);
  // The values are the table id, the friend ids, the index and the cost. The request below has one
  // friend_id element per friend, in the same order.
  GiftInfo gift{"t1@tables.x", {"a", "b", "c"}, "4", "100"};
  buy.BuyGiftItem(buzz::Jid("t1@tables.x"), gift);
  EXPECT_EQ(wire(buy),
            "<iq type=\"set\" to=\"t1@tables.x\" id=\"{id}\"><query xmlns=\"game:iq:giftbuy\">"
            "<table_id xmlns=\"game:iq:giftbuy\">t1@tables.x</table_id><friend_id xmlns=\"game:iq:giftbuy\">a</friend_id>"
            "<friend_id xmlns=\"game:iq:giftbuy\">b</friend_id><friend_id xmlns=\"game:iq:giftbuy\">c</friend_id>"
            "<index xmlns=\"game:iq:giftbuy\">4</index><cost xmlns=\"game:iq:giftbuy\">100</cost></query></iq>");

  auto echoed = protocol::readGiftBuyAnswer(
      true, parseStanza("<iq type='result' id='1'><query xmlns='game:iq:giftbuy'><friend_id>b</friend_id>"
                        "<cost>9</cost><friend_id>a</friend_id></query></iq>")
                .get());
  ASSERT_TRUE(echoed);
  // Ids are collected in document order, even with another element between them.
  EXPECT_EQ(echoed->friendIds, (std::vector<std::string>{"b", "a"}));
  // The answer has no index or table_id, so both stay empty.
  EXPECT_EQ(echoed->cost + "|" + echoed->index + "|" + echoed->tableId, "9||");
  EXPECT_FALSE(protocol::readGiftBuyAnswer(false, parseStanza("<iq type='error' id='1'/>").get()));

  // Null and an empty string mean different things here: a successful answer without a giftshash
  // gives null, while a failed one gives an empty hash.
  EXPECT_FALSE(protocol::readGiftStoreHash(
      true, parseStanza("<iq type='result' id='1'><query xmlns='game:iq:giftshash'/></iq>").get()));
  EXPECT_EQ(*protocol::readGiftStoreHash(false, parseStanza("<iq type='error' id='1'/>").get()), "");
  EXPECT_EQ(*protocol::readGiftStoreHash(
                true, parseStanza("<iq type='result' id='1'><query xmlns='game:iq:giftshash'><giftshash>h9</giftshash>"
                                  "</query></iq>")
                          .get()),
            "h9");

  // The tag isn't part of the XML. It is handed to the reader, which copies it into the store on
  // success.
  auto store = protocol::readGiftStore(
      true,
      parseStanza("<iq type='result' id='1'><query xmlns='game:iq:giftitems'><count>2</count><url>http://g</url>"
                  "<category ctype='flowers'><giftitem><name>Rose</name><cost>5</cost><index>1</index></giftitem>"
                  "</category><category ctype='drinks'/></query></iq>")
          .get(),
      "tag-1");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->tag + "|" + store->count + "|" + store->url, "tag-1|2|http://g");
  ASSERT_EQ(store->categories.size(), 2u);
  EXPECT_EQ(store->categories[0].ctype, "flowers");
  ASSERT_EQ(store->categories[0].gifts.size(), 1u);
  EXPECT_EQ(store->categories[0].gifts[0].name + store->categories[0].gifts[0].cost, "Rose5");
  EXPECT_EQ(store->categories[1].ctype, "drinks");
  EXPECT_TRUE(store->categories[1].gifts.empty());
  // A failed answer still gives a store, but an empty one, without even the tag that was passed
  // in.
  auto failed = protocol::readGiftStore(false, parseStanza("<iq type='error' id='1'/>").get(), "tag-1");
  EXPECT_EQ(failed->tag + failed->count + failed->url, "");
  // A successful answer without a query also gives a store, with no categories.
  EXPECT_EQ(protocol::readGiftStore(true, parseStanza("<iq type='result' id='1'/>").get(), "t")->categories.size(),
            0u);

  auto received = protocol::readGiftReceived(
      parseStanza("<iq type='set' id='1'><query xmlns='game:iq:recvgift'><from_id>a</from_id><index>3</index>"
                  "</query></iq>")
          .get());
  // The missing to_id leaves an empty string between the two bars.
  EXPECT_EQ(received->fromId + "|" + received->toId + "|" + received->index, "a||3");
  EXPECT_EQ(*protocol::readGiftBuyResponse(parseStanza("<iq type='set' id='1'><query xmlns='game:iq:buygiftRes'/></iq>").get()),
            "");

  // From here on the task runs for real: it is created on the heap, started, answered by the
  // server and finished through the scheduler.
  auto* achievements = new GetAllAchievementsTask(connection_.client);
  std::unique_ptr<TableInfo> table;
  achievements->callback = [&](bool, std::unique_ptr<TableInfo> r) { table = std::move(r); };
  achievements->GetAchievementsList("game.x");
  // The answer is matched by id, so it is copied before the task runs and ends.
  const std::string id = achievements->RequestId();
  start(achievements);
  serverSends("<iq type='result' id='" + id + "'><query xmlns='game:iq:achievements'><numpos>3</numpos></query></iq>");
  // The callback is queued for the main thread; without this call table would still be null.
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  ASSERT_TRUE(table);
  // The record compares equal to a fresh one although the answer carries numpos 3.
  EXPECT_TRUE(*table == TableInfo{});
}

TEST_F(DormantTasksTest, ThemeStore) {
  // Index "0" adds no index element and returns 0; the purchase of index 7 below does carry one.
  // Neither request contains the name or the cost.
  buzz::GamePurchaseThemeTask zero(connection_.client);
  EXPECT_EQ(zero.purchaseTheme("game.x", "Night", "0", "50"), 0);
  EXPECT_EQ(wire(zero), "<iq type=\"get\" to=\"game.x\" id=\"{id}\"><query xmlns=\"game:iq:purchasetheme\"/></iq>");

  auto* purchase = new buzz::GamePurchaseThemeTask(connection_.client);
  purchase->purchaseTheme("game.x", "Night", "7", "50");
  EXPECT_EQ(wire(*purchase), "<iq type=\"get\" to=\"game.x\" id=\"{id}\"><query xmlns=\"game:iq:purchasetheme\">"
                             "<index xmlns=\"game:iq:purchasetheme\">7</index></query></iq>");
  purchase->SignalResult.connect(self(), &DormantTasksTest::onTheme);
  const std::string purchaseId = purchase->RequestId();
  start(purchase);
  // 2 reports that the task is already running. The refused call must not change the id, or the
  // answer to the first request would no longer match, and the theme that arrives is still
  // "Night", not "Day".
  EXPECT_EQ(purchase->purchaseTheme("game.x", "Day", "8", "1"), 2) << "a started task keeps its request";
  EXPECT_EQ(purchase->RequestId(), purchaseId);
  serverSends("<iq type='result' id='" + purchaseId + "' from='game.x/r'><query xmlns='game:iq:purchasetheme'>"
              "<url>http://t</url></query></iq>");
  ASSERT_EQ(themes.size(), 1u);
  // The answer holds just a url. The sender is its from address without the resource, the name was
  // kept from the purchase call, and cost and index read 0 and -1.
  EXPECT_EQ(themes[0].sender + "|" + themes[0].name + "|" + themes[0].cost + "|" + themes[0].index + "|" +
                themes[0].url,
            "game.x|Night|0|-1|http://t");

  auto* hash = new buzz::GetThemeStoreHashTask(connection_.client);
  hash->GetThemeStoreHash("game.x");
  // This second task is there to show that ids count up by one. It isn't started, so the test
  // deletes it itself.
  auto* second = new buzz::GetThemeStoreHashTask(connection_.client);
  second->GetThemeStoreHash("game.x");
  const std::string prefix = "GetThemeStoreHashTask";
  // Cuts off the class name and compares the numbers, since their absolute values depend on how
  // many requests were made before.
  EXPECT_EQ(std::stoi(second->RequestId().substr(prefix.size())),
            std::stoi(hash->RequestId().substr(prefix.size())) + 1);
  hash->SignalError.connect(self(), &DormantTasksTest::onText);
  const std::string hashId = hash->RequestId();
  start(hash);
  serverSends("<iq type='error' id='" + hashId + "'/>");
  // An error answer raises SignalError with an empty text, so texts holds one empty entry rather
  // than none.
  EXPECT_EQ(texts, (std::vector<std::string>{""}));
  delete second;

  auto* items = new buzz::GetThemeStoreItemsTask(connection_.client);
  // The hash given here comes back as the tag of SignalResult, which onStore adds to texts.
  items->GetThemeStoreItems("game.x", "h9");
  items->SignalResult.connect(self(), &DormantTasksTest::onStore);
  const std::string itemsId = items->RequestId();
  start(items);
  serverSends("<iq type='result' id='" + itemsId + "'><query xmlns='game:iq:themeitems'><count>1</count>"
              "<category ctype='dark'><themeitem><name>Night</name><sshash>s</sshash></themeitem></category>"
              "</query></iq>");
  ASSERT_TRUE(themeStore);
  EXPECT_EQ(texts.back(), "h9");
  ASSERT_EQ(themeStore->categories.size(), 1u);
  EXPECT_EQ(themeStore->categories[0].ctype, "dark");
  // "Night" and "s" are joined, hence "Nights". at(0) throws if the theme is missing, instead of
  // reading past the end.
  EXPECT_EQ(themeStore->categories[0].themes.at(0).name + themeStore->categories[0].themes.at(0).sshash, "Nights");
}

TEST_F(DormantTasksTest, GamesListAndPushListeners) {
  auto* list = new buzz::GetGamesListTask(connection_.client);
  list->GetGamesList(buzz::Jid("game.x"));
  // rfind with position 0 tests for a prefix: it looks nowhere else in the string.
  EXPECT_EQ(list->RequestId().rfind("GetGamesListTask", 0), 0u);
  list->SignalResult.connect(self(), &DormantTasksTest::onGames);
  std::string id = list->RequestId();
  start(list);
  // The game's name attribute and its name child are separate fields: "Pro" is the game, "Ann" the
  // player. Flags go by presence, so an empty dealer element sets isDealer and the missing baazi
  // leaves isBaazi false.
  serverSends("<iq type='result' id='" + id + "'><query xmlns='game:iq:list'><game gameid='g1' name='Pro'>"
              "<jabber_id>a@x</jabber_id><name>Ann</name><dealer/></game></query></iq>");
  ASSERT_TRUE(games);
  ASSERT_EQ(games->size(), 1u);
  const GamesListItemStruct& g = (*games)[0];
  EXPECT_EQ(g.gameId + "|" + g.gameName + "|" + g.name + "|" + g.jabberId, "g1|Pro|Ann|a@x");
  EXPECT_TRUE(g.isDealer);
  EXPECT_FALSE(g.isBaazi);

  // A new task, because the first one has had its answer. The error now raises a fixed text
  // instead of a list.
  auto* failing = new buzz::GetGamesListTask(connection_.client);
  failing->GetGamesList(buzz::Jid("game.x"));
  failing->SignalError.connect(self(), &DormantTasksTest::onText);
  id = failing->RequestId();
  start(failing);
  serverSends("<iq type='error' id='" + id + "'/>");
  EXPECT_EQ(texts.back(), "Error occured while retrieving games list");

  auto* request = new buzz::GameRequestListenerTask(connection_.client);
  request->SignalPush.connect(self(), &DormantTasksTest::onRequest);
  start(request);
  // A get must not reach the slot, so the last text is still the one from the failed list.
  serverSends("<iq type='get' id='g1'><query xmlns='game:iq:confirm'><game>pro</game></query></iq>");
  EXPECT_EQ(texts.back(), "Error occured while retrieving games list") << "only a set is taken";
  // Drops anything written in response to the get, so that the check below sees just the
  // acknowledgement of the set.
  connection_.socket->TakeWritten();
  serverSends("<iq type='set' id='p1' from='game.x'><query xmlns='game:iq:confirm'><game>pro</game>"
              "<player>b@x</player><gameid>9</gameid><baazi/></query></iq>");
  // The order is game, game id, player, then the two flags; the empty baazi element sets the
  // second one.
  EXPECT_EQ(texts.back(), "pro|9|b@x|01");
  EXPECT_EQ(connection_.socket->TakeWritten(), "<iq type=\"result\" to=\"game.x\" id=\"p1\"/>");

  // The request listener is still running. The two are told apart by the query's namespace,
  // confirm for one and reply for the other.
  auto* reply = new buzz::GameRequestResponseListenerTask(connection_.client);
  reply->SignalPush.connect(self(), &DormantTasksTest::onRequest);
  start(reply);
  serverSends("<iq type='set' id='p2'><query xmlns='game:iq:reply'><game>pro</game><gameid>9</gameid><accept/>"
              "</query></iq>");
  // The game and its id were in the push, but with the player missing all three texts arrive
  // empty. The accept flag is still passed on as the first digit.
  EXPECT_EQ(texts.back(), "|||10") << "without the player no text travels";
}

TEST_F(DormantTasksTest, DiscoveryRosterAndVcard) {
  // None of these is started; they only show which ids and requests they build.
  buzz::DiscoInfoTask first(connection_.client), second(connection_.client), third(connection_.client);
  first.Send(buzz::DISCO_INFO, buzz::Jid("x.test"));
  second.Send(buzz::DISCO_ITEMS, buzz::Jid("x.test"));
  third.SendRequestUnregister(buzz::DISCO_INFO, buzz::Jid("x.test"));
  // "disco" has five letters, so the number starts at position 5. The three requests must be built
  // back to back, as another one in between would take a number.
  const int n = std::stoi(first.RequestId().substr(5));
  EXPECT_EQ(first.RequestId().substr(0, 5), "disco");
  EXPECT_EQ(second.RequestId(), "disco" + std::to_string(n + 1));
  EXPECT_EQ(third.RequestId(), "disco" + std::to_string(n + 2));
  // With a different kind the request is still a set, but it has no query inside.
  EXPECT_EQ(wire(third), "<iq type=\"set\" to=\"x.test\" id=\"{id}\"/>") << "only kind 5 unregisters";

  buzz::DiscoInfoTask password(connection_.client);
  // An empty Jid gives a request without a to attribute and an empty username element.
  password.ChangePassword(buzz::Jid(), "secret");
  EXPECT_EQ(wire(password), "<iq type=\"set\" id=\"{id}\"><query xmlns=\"jabber:iq:register\"><username/>"
                            "<password>secret</password></query></iq>");

  auto* roster = new buzz::RosterOutTask(connection_.client);
  // Send builds the request, so it comes before the id is read and the task started.
  roster->Send();
  roster->SignalItem.connect(self(), &DormantTasksTest::onItem);
  roster->SignalRosterEnd.connect(self(), &DormantTasksTest::onRosterEnd);
  EXPECT_EQ(roster->RequestId().substr(0, 6), "roster");
  std::string id = roster->RequestId();
  start(roster);
  serverSends("<iq type='result' id='" + id + "'><query xmlns='jabber:iq:roster'><item jid='a@x' "
              "subscription='both' name='Ann'><group>one</group><group>two</group></item></query></iq>");
  // Of the two groups the last one is reported. The kind is 0 for an item from the full roster,
  // and the end signal follows the items.
  EXPECT_EQ(texts, (std::vector<std::string>{"a@x|both|Ann|two|0", "end"}));

  // Clears the roster's entries so that the comparison below covers just the push.
  texts.clear();
  auto* push = new buzz::SubscriptionPushTask(connection_.client);
  push->SignalItem.connect(self(), &DormantTasksTest::onItem);
  start(push);
  serverSends("<iq type='set' id='r1' from='x.test'><query xmlns='jabber:iq:roster'><item jid='b@x' "
              "subscription='remove'><group>g</group></item></query></iq>");
  // The removal arrives as kind 3. Its name and group are empty even though the item has a group
  // element.
  EXPECT_EQ(texts, (std::vector<std::string>{"b@x|remove|||3"}));
  // This acknowledgement has no to attribute although the push had a from, unlike that of the game
  // request listener.
  EXPECT_EQ(connection_.socket->TakeWritten(), "<iq type=\"result\" id=\"r1\"/>");

  buzz::VCardTask get(connection_.client);
  // The resource is cut off, so a@x/r is asked for as a@x. The second argument doesn't appear in
  // the request.
  get.SendGet(buzz::Jid("a@x/r"), "t");
  EXPECT_EQ(get.RequestId().substr(0, 5), "vcard");
  EXPECT_EQ(wire(get), "<iq type=\"get\" to=\"a@x\" id=\"{id}\"><vCard xmlns=\"vcard-temp\"/></iq>");
  buzz::VCardTask set(connection_.client);
  VCardInfoStrt card;
  // Only the nickname is filled in, and the request then holds no element for the empty fields. It
  // has no to attribute either.
  card.nickname = "Ann";
  set.SendSet(card);
  EXPECT_EQ(wire(set), "<iq type=\"set\" id=\"{id}\"><vCard xmlns=\"vcard-temp\"><NICKNAME>Ann</NICKNAME></vCard></iq>");
}

}  // namespace
