/*
 * Exercises a friend record and the store that keeps such records sorted, merges duplicates, and
 * answers searches and lookups. Most tests are tables: rows of plain data become heap friends, go
 * into a store through AddFriend, and the resulting order is compared as one string of names and
 * ids. Friends handed to a store are not deleted here, because AddFriend takes them over and may
 * replace one with an entry it already holds. The view, lookup and removal tests share a fixture
 * of five people whose names, statuses and JIDs are chosen to tell the rules apart.
 */
#include "GameLib/xmpp/session/FriendStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only this exact text makes a friend online. Other text, including "Online" and the empty string,
// counts as offline.
const char* const kOn = "online";
const char* const kOff = "offline";

// Plain data for one friend, so that tables can hold rows without allocating anything. Rows that
// list four values leave me false; a fifth value of true makes make() build the current user
// instead.
struct Person {
  const char* name;
  const char* id;
  const char* jid;  // "" for a local friend
  const char* status;
  bool me = false;
};

// Returns a new heap object that the caller must hand to a store. Records that stay outside a
// store are built on the stack in these tests.
CFriend* make(const Person& p) {
  if (p.me) return new CurrentUser(p.name, p.id, p.jid, p.status);
  return new CFriend(p.name, p.id, p.jid, p.status);
}

// "name/id" of every entry, in order.
std::string describe(const std::vector<CFriend*>& list) {
  std::string out;
  for (const CFriend* f : list) {
    // Testing the text so far is enough to place the separators: even an entry with an empty name
    // and id adds "/", so the string is non-empty from the first entry on. An empty list gives "".
    if (!out.empty()) out += ' ';
    out += f->GetFriendName() + "/" + f->GetFriendId();
  }
  return out;
}

// Reads the order through the leaderboard because that view keeps the current user in, while
// GetFriendList leaves him out.
std::string storeOrder(const CFriendStore& store) { return describe(store.GetFriendsLeaderBoard()); }

TEST(FriendOrderTest, InsertionFollowsTheFriendOrder) {
  struct Case {
    const char* what;
    std::vector<Person> added;
    const char* expected;
  };
  // The expected order has three groups: everybody online, then offline friends with a JID, then
  // offline friends without one, each sorted by name. In the second row Yan and Zoe have JIDs, so
  // they precede Al and Bo although their names sort later. Names compare as unsigned bytes: the
  // accented name starts with 0xC3, which follows the 0x5A of "Zack" but would be negative, and so
  // come first, as a signed char.
  const std::vector<Case> cases = {
      {"an online local friend comes before an offline game friend",
       {{"Anna", "1", "anna@tivoka.test", kOff}, {"Zed", "2", "", kOn}},
       "Zed/2 Anna/1"},
      {"offline game friends before every offline local friend, whatever the names",
       {{"Al", "1", "", kOff}, {"Zoe", "2", "zoe@tivoka.test", kOff}, {"Bo", "3", "", kOff},
        {"Yan", "4", "yan@tivoka.test", kOff}},
       "Yan/4 Zoe/2 Al/1 Bo/3"},
      {"online friends by name, game or local alike",
       {{"Cy", "1", "cy@tivoka.test", kOn}, {"Ab", "2", "", kOn}, {"Bo", "3", "b@tivoka.test", kOn}},
       "Ab/2 Bo/3 Cy/1"},
      {"names compare by bytes: capital B before small a; a prefix first",
       {{"alice", "1", "", kOff}, {"Bob", "2", "", kOff}, {"Bobby", "3", "", kOff}},
       "Bob/2 Bobby/3 alice/1"},
      {"bytes above 0x7f sort after ASCII",
       {{"\xc3\x89mile", "1", "", kOff}, {"Zack", "2", "", kOff}},
       "Zack/2 \xc3\x89mile/1"},
      {"equal names stay in the order added",
       {{"Sam", "1", "", kOff}, {"Sam", "2", "", kOff}, {"Sam", "3", "", kOff}},
       "Sam/1 Sam/2 Sam/3"},
      {"a status other than the exact word online counts as offline",
       {{"Bea", "1", "", "Online"}, {"Cat", "2", "", kOn}},
       "Cat/2 Bea/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFriendStore store;
    for (const Person& p : c.added) {
      // The pointer needs a named variable: AddFriend takes it by reference and can redirect it to
      // an entry already stored.
      CFriend* f = make(p);
      store.AddFriend(f);
    }
    EXPECT_EQ(storeOrder(store), c.expected);
  }
}

TEST(FriendTest, RecordDefaultsAndSetters) {
  CFriend local("Lou", "fb1", "", kOff);
  EXPECT_TRUE(local.isLocalFriend());
  EXPECT_FALSE(local.isGameFriend());
  EXPECT_EQ(local.GetJid().Str(), "");
  EXPECT_FALSE(local.isMe());
  EXPECT_EQ(local.money(), 0);
  EXPECT_EQ(local.xp(), 0);
  EXPECT_EQ(local.level(), 0);
  EXPECT_EQ(local.GetAvatarImage(), nullptr);

  // The JID here carries a resource, "/android", and still counts as a game friend's address.
  CurrentUser me("Me", "fb0", "fb_0@tivoka.test/android", kOn);
  EXPECT_TRUE(me.isMe());
  EXPECT_TRUE(me.isGameFriend());

  CFriend bad("Bad", "x", "@@@", kOff);
  EXPECT_TRUE(bad.isLocalFriend()) << "an address that does not parse makes a local friend";

  // An empty name is ignored rather than stored, so "Lou" stays. Merging keeps to the same rule
  // when a newcomer has no name.
  local.SetFriendName("");
  EXPECT_EQ(local.GetFriendName(), "Lou");
  local.SetFriendName("Louis");
  EXPECT_EQ(local.GetFriendName(), "Louis");

  // The friend frees a picture buffer it was handed (the sanitizer sees a leak
  // or a double free otherwise).
  local.SetAvatarImage(new char[4]{'p', 'n', 'g', 0});
  // The second call replaces the first buffer, which the friend must free at that point. Both
  // buffers come from new[] and belong to the friend once passed in, so the test must not delete
  // them. The trailing 0 lets the string comparison below find the end.
  local.SetAvatarImage(new char[2]{'x', 0});
  EXPECT_STREQ(local.GetAvatarImage(), "x");
}

// The result of setStatus is true when nothing changed, not when the call succeeded. Going from
// "online" to "offline" therefore gives false, although the new text is stored.
TEST(FriendTest, SetStatusAnswersWhetherItWasAlreadyThatText) {
  struct Case {
    const char* before;
    const char* after;
    bool unchanged;
    bool online;
  };
  const std::vector<Case> cases = {
      {kOn, kOn, true, true},
      {kOn, kOff, false, false},
      {kOff, kOn, false, true},
      {"", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
    CFriend f("F", "1", "", c.before);
    EXPECT_EQ(f.setStatus(c.after), c.unchanged);
    EXPECT_EQ(f.status(), c.after);
    EXPECT_EQ(f.isOnline(), c.online);
  }
}

TEST(FriendStoreTest, MergingTable) {
  // What the surviving entry must hold after the second AddFriend. Money and xp are 64 bits wide,
  // level is 32.
  struct Expect {
    const char* name;
    const char* id;
    const char* jid;
    const char* status;
    int64_t money;
    int64_t xp;
    int32_t level;
  };
  struct Case {
    const char* what;
    Person existing;
    Person incoming;
    bool merges;
    Expect result;  // of the entry that was there first
  };
  // An equal id decides first, and two empty ids count as equal. The entry then keeps its name and
  // id, and takes the JID only if it had none: "Annie" does not replace "Ann". An entry without an
  // id can also match by bare JID, ignoring "/android"; it then takes the newcomer's id and any
  // non-empty name. In the last row the JIDs agree, but both ids are set and differ, so a second
  // entry results.
  const std::vector<Case> cases = {
      {"same id: JID taken when the entry had none, status taken from a game friend",
       {"Ann", "fb1", "", kOff},
       {"Annie", "fb1", "ann@tivoka.test", kOn},
       true,
       {"Ann", "fb1", "ann@tivoka.test", kOn, 5000000000LL, 70, 12}},
      {"same id: the entry keeps its own JID",
       {"Ann", "fb1", "ann@tivoka.test", kOff},
       {"Ann", "fb1", "other@tivoka.test", kOn},
       true,
       {"Ann", "fb1", "ann@tivoka.test", kOn, 5000000000LL, 70, 12}},
      {"same id: a local newcomer leaves the status alone",
       {"Ann", "fb1", "ann@tivoka.test", kOn},
       {"Ann", "fb1", "", kOff},
       true,
       {"Ann", "fb1", "ann@tivoka.test", kOn, 5000000000LL, 70, 12}},
      {"same id: numbers are not taken from the user",
       {"Ann", "fb1", "ann@tivoka.test", kOff},
       {"Ann", "fb1", "ann@tivoka.test", kOn, /*me=*/true},
       true,
       {"Ann", "fb1", "ann@tivoka.test", kOn, 1, 2, 3}},
      {"entry without id and the same bare JID: takes the id and the name",
       {"old", "", "bob@tivoka.test", kOff},
       {"Bob", "fb2", "bob@tivoka.test/android", kOn},
       true,
       {"Bob", "fb2", "bob@tivoka.test", kOn, 5000000000LL, 70, 12}},
      {"entry without id and the same bare JID: an empty name is not taken",
       {"old", "", "bob@tivoka.test", kOff},
       {"", "fb2", "bob@tivoka.test/android", kOn},
       true,
       {"old", "fb2", "bob@tivoka.test", kOn, 5000000000LL, 70, 12}},
      {"an empty id merges into an entry with an empty id, whatever the JIDs",
       {"Cy", "", "cy@tivoka.test", kOff},
       {"Dee", "", "dee@tivoka.test", kOn},
       true,
       {"Cy", "", "cy@tivoka.test", kOn, 5000000000LL, 70, 12}},
      {"different ids and JIDs: a second entry",
       {"Cy", "fb3", "cy@tivoka.test", kOff},
       {"Dee", "fb4", "cy@tivoka.test", kOn},
       false,
       {"Cy", "fb3", "cy@tivoka.test", kOff, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFriendStore store;
    CFriend* first = make(c.existing);
    // The numbers 1, 2, 3 differ from the newcomer's in each field, so the result shows which side
    // won. They survive when nothing merges and when the newcomer is the current user; in that
    // second case the status is still taken.
    first->setMoney(1);
    first->setXp(2);
    first->setLevel(3);
    store.AddFriend(first);

    CFriend* second = make(c.incoming);
    // Cut to 32 bits, this value would come back as 705032704.
    second->setMoney(5000000000LL);  // above 2^32: the full width survives
    second->setXp(70);
    second->setLevel(12);
    // Keeps the address as it was before the call, since AddFriend may change second. It is only
    // compared, never dereferenced, because after a merge the newcomer no longer exists.
    CFriend* const given = second;
    CFriend* returned = store.AddFriend(second);
    // Holds in both cases. After a merge second has been redirected to the existing entry, so the
    // caller is not left with a pointer to the deleted newcomer.
    EXPECT_EQ(returned, second);
    if (c.merges) {
      EXPECT_EQ(returned, first) << "the newcomer is deleted and the caller gets the entry";
      EXPECT_EQ(store.size(), 1u);
    } else {
      EXPECT_EQ(returned, given);
      EXPECT_EQ(store.size(), 2u);
    }
    EXPECT_EQ(first->GetFriendName(), c.result.name);
    EXPECT_EQ(first->GetFriendId(), c.result.id);
    EXPECT_EQ(first->GetJid().Str(), c.result.jid);
    EXPECT_EQ(first->status(), c.result.status);
    EXPECT_EQ(first->money(), c.result.money);
    EXPECT_EQ(first->xp(), c.result.xp);
    EXPECT_EQ(first->level(), c.result.level);
  }
}

TEST(FriendStoreTest, AMergeMovesTheEntryToItsNewPlace) {
  CFriendStore store;
  for (const Person& p : std::vector<Person>{{"Ann", "1", "ann@tivoka.test", kOff},
                                             {"Bob", "2", "bob@tivoka.test", kOff},
                                             {"Cy", "3", "cy@tivoka.test", kOff}}) {
    CFriend* f = make(p);
    store.AddFriend(f);
  }
  CFriend* update = new CFriend("Cy", "3", "cy@tivoka.test", kOn);
  // The id "3" matches, so the stored Cy takes the online status and moves from last place to
  // first. From here on update points to that stored entry, which is why changing its status below
  // changes the store's own record.
  store.AddFriend(update);
  EXPECT_EQ(storeOrder(store), "Cy/3 Ann/1 Bob/2");

  // Adding the stored friend itself again only re-sorts it.
  update->setStatus(kOff);
  store.AddFriend(update);
  EXPECT_EQ(store.size(), 3u);
  EXPECT_EQ(storeOrder(store), "Ann/1 Bob/2 Cy/3");
}

// GoogleTest builds a new fixture object and runs SetUp for each test, so a changed status or a
// cleared store does not reach the next one. The five cover the current user, online and offline
// friends, and friends with and without a JID, with names in mixed case.
class FriendViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Person& p : std::vector<Person>{
             {"Me", "fb0", "fb_0@tivoka.test", kOn, true},
             {"Alice", "fb1", "fb_1@tivoka.test", kOff},
             {"MARTA", "fb2", "", kOff},
             {"omar", "fb3", "fb_3@tivoka.test", kOn},
             {"Bea", "fb4", "", kOn},
         }) {
      CFriend* f = make(p);
      store.AddFriend(f);
    }
  }
  CFriendStore store;
};

TEST_F(FriendViewsTest, ListsAsTables) {
  struct Case {
    const char* what;
    std::vector<CFriend*> list;
    const char* expected;
  };
  // The lists hold pointers to the store's own entries, so they are usable only while those
  // entries stay in the store. Matches keep the usual order: "MA" finds the "ma" inside "omar" and
  // the start of "MARTA", and omar comes first because he is online.
  const std::vector<Case> cases = {
      {"friend list leaves the user out", store.GetFriendList(), "Bea/fb4 omar/fb3 Alice/fb1 MARTA/fb2"},
      {"leaderboard has the user", store.GetFriendsLeaderBoard(),
       "Bea/fb4 Me/fb0 omar/fb3 Alice/fb1 MARTA/fb2"},
      {"two capitals find the letters in any case anywhere", store.GetFriendListContainingString("MA"),
       "omar/fb3 MARTA/fb2"},
      {"the user matches a search too", store.GetFriendListContainingString("e"),
       "Bea/fb4 Me/fb0 Alice/fb1"},
      {"the empty text matches everybody", store.GetFriendListContainingString(""),
       "Bea/fb4 Me/fb0 omar/fb3 Alice/fb1 MARTA/fb2"},
      {"no match", store.GetFriendListContainingString("zz"), ""},
      {"the global leaderboard is always empty", store.GetGlobalLeaderBoard(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(describe(c.list), c.expected);
  }
}

TEST_F(FriendViewsTest, ViewsFollowCurrentStatuses) {
  // The store moves a friend only when he is inserted again; the views are
  // built afresh from the statuses of now.
  store.GetFriend("fb2")->setStatus(kOn);
  // MARTA now sorts among the online friends by name. She precedes "Me" because the first letters
  // are equal and "A" (0x41) is lower than "e" (0x65).
  EXPECT_EQ(describe(store.GetFriendList()), "Bea/fb4 MARTA/fb2 omar/fb3 Alice/fb1");
  EXPECT_EQ(describe(store.GetFriendsLeaderBoard()), "Bea/fb4 MARTA/fb2 Me/fb0 omar/fb3 Alice/fb1");
}

TEST_F(FriendViewsTest, Lookups) {
  struct Case {
    const char* what;
    const CFriend* found;
    const char* expectedId;  // nullptr: not found
  };
  // Ids match by exact case, and JIDs match without their resource. Bea and MARTA both have an
  // empty node; the lookup gives Bea, who comes first in the order. An invalid JID finds nobody,
  // even though these two have no valid JID either.
  const std::vector<Case> cases = {
      {"by id", store.GetFriend("fb3"), "fb3"},
      {"by id, exact", store.GetFriend("FB3"), nullptr},
      {"by node", store.GetFriendByNode("fb_1"), "fb1"},
      {"by node: a local friend's empty node", store.GetFriendByNode(""), "fb4"},
      {"by full JID finds the bare entry", store.GetFriendByJabberId(buzz::Jid("fb_3@tivoka.test/phone")),
       "fb3"},
      {"by JID text", store.GetFriendByJabberId(std::string("fb_1@tivoka.test")), "fb1"},
      {"an invalid JID finds nobody", store.GetFriendByJabberId(buzz::Jid()), nullptr},
      {"an unparsable JID text finds nobody", store.GetFriendByJabberId(std::string("@")), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.expectedId) {
      EXPECT_EQ(c.found, nullptr);
    } else {
      // ASSERT leaves the test on a null result, whereas EXPECT would go on to dereference it in
      // the next line.
      ASSERT_NE(c.found, nullptr);
      EXPECT_EQ(c.found->GetFriendId(), c.expectedId);
    }
  }
}

TEST_F(FriendViewsTest, RemoveAndClear) {
  // RemoveFriend takes the text of a JID, not a friend id. Text that does not parse removes
  // nobody, so all five remain, including the two friends without a JID.
  store.RemoveFriend("not a jid@@");
  EXPECT_EQ(store.size(), 5u);
  store.RemoveFriend("fb_3@tivoka.test/any");
  EXPECT_EQ(store.GetFriend("fb3"), nullptr);
  EXPECT_EQ(store.size(), 4u);
  store.ClearStore();
  EXPECT_EQ(store.size(), 0u);
  EXPECT_EQ(describe(store.GetFriendsLeaderBoard()), "");
}

}  // namespace
