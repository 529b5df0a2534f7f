// The social front's friend lists: real HTTPS Graph requests through the
// fake social network's library to the loopback web peer, page by page,
// delivered once on the main thread.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/services/social/FacebookHandler.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/CurlSupport.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/GameLib/services/WebTestSupport.h"
#include "tests/GameLib/services/social/SocialTestSupport.h"

namespace {

using plat::plugin::FakeSocialNetwork;
using Strings = std::vector<std::string>;

// One Graph entry as JSON.
std::string entry(const std::string& id, const std::string& name, const std::string& extra = "") {
  // The extra text is put in as it stands after the name, so it must bring its own leading comma.
  // Nothing is escaped: ids and names must not contain quotes or backslashes.
  return "{\"id\":\"" + id + "\",\"name\":\"" + name + "\"" + extra + "}";
}

// Starts with a comma because it is meant as the extra part of entry().
std::string picture(const std::string& url) {
  return ",\"picture\":{\"data\":{\"is_silhouette\":false,\"url\":\"" + url + "\"}}";
}

// A page: its entries and, unless `after` is empty, a next cursor.
std::string page(const Strings& entries, const std::string& after = "") {
  std::string data;
  // The comma goes before each entry but the first; no entries at all give an empty data array,
  // which is a valid page.
  for (const std::string& e : entries) data += (data.empty() ? "" : ",") + e;
  std::string text = "{\"data\":[" + data + "]";
  // The cursor and "next" are written together here. A test that needs one without the other
  // writes its body by hand.
  if (!after.empty())
    text += ",\"paging\":{\"cursors\":{\"before\":\"b0\",\"after\":\"" + after +
            "\"},\"next\":\"https://graph.example/next\"}";
  return text + "}";
}

// Each page is a file in the web peer's served folder, named after the list and the cursor that
// leads to it. The fake network sends the handler's Graph requests to that peer, and fetch() pumps
// the main thread until the list is delivered. The peer's log then shows which pages were asked
// for.
class SocialFriendsTest : public socialtest::SocialTest {
 protected:
  SocialFriendsTest() : peer(home.path()) {
    // The peer's certificate must be trusted before the first HTTPS request. This is an EXPECT
    // because an ASSERT returns from its function, which a constructor does not allow.
    EXPECT_TRUE(plat::curl::setExtraTrustedCaFile(peer.caFile()));
    ::mkdir(peer.servedFolder().c_str(), 0700);
    // The network needs the peer's address, so it can be made only once the peer exists.
    network = std::make_unique<FakeSocialNetwork>(peer.https(""));
    network->setSignedIn(true);
  }
  ~SocialFriendsTest() override {
    // The handler goes first, while the network and the peer it may still be using are alive;
    // members are destroyed only after this body.
    FacebookHandler::destroyInstance();
    plat::curl::setExtraTrustedCaFile("");
  }

  // The page file of a list ("invitable_friends", "friends") after a cursor.
  void serve(const std::string& list, const std::string& after, const std::string& body) {
    // List "friends" with cursor "g1" becomes me_friends@g1; the first page has no cursor and is
    // plain me_friends.
    testsupport::writeWholeFile(peer.servedFolder() + "me_" + list + (after.empty() ? "" : "@" + after),
                                body);
  }

  void removePages() {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and other files in the folder stay.
    for (const auto& file : std::filesystem::directory_iterator(peer.servedFolder()))
      if (file.path().filename().string().rfind("me_", 0) == 0) std::filesystem::remove(file.path());
  }

  struct Delivery {
    std::vector<std::unique_ptr<CFriend>> friends;
    std::thread::id thread;
  };

  // Fetches a whole list and waits for its one delivery.
  std::vector<Delivery> fetch(bool invitable) {
    std::vector<Delivery> deliveries;
    // The callback writes into a local of this function, so fetch() must not return before the
    // delivery has come.
    auto callback = [&](FacebookHandler::FriendList friends) {
      deliveries.push_back({std::move(friends), std::this_thread::get_id()});
    };
    if (invitable)
      FacebookHandler::getInstance()->getInvitableFriends(callback);
    else
      FacebookHandler::getInstance()->getGameFriends(callback);
    // One HTTPS request per page, each after the one before: the limit only
    // ends a hung run (a list of twenty pages is slow on a loaded machine).
    EXPECT_TRUE(pumpUntil([&] { return !deliveries.empty(); }, 90000));
    // Nothing more arrives.
    runQueued();
    // After a timeout this is empty, so callers assert that there is one delivery before they read
    // the first.
    return deliveries;
  }

  static Strings names(const std::vector<std::unique_ptr<CFriend>>& friends) {
    Strings out;
    for (const auto& f : friends) out.push_back(f->GetFriendName());
    return out;
  }

  // Requests in the order the peer logged them. The log grows through the whole test, so a test
  // with several fetches has to compare against an earlier count.
  Strings graphPaths() {
    Strings out;
    for (const std::string& line : peer.lines())
      if (line.rfind("REQ GET /me/", 0) == 0) out.push_back(line.substr(8));
    return out;
  }

  webtest::WebPeer peer;
  // Declared after the peer, so it is destroyed before the server it talks to.
  std::unique_ptr<FakeSocialNetwork> network;
};

TEST_F(SocialFriendsTest, ThreePagesGiveOneCallbackInPageOrder) {
  // The pages form a chain: the first names c1, that one names c2, and the third has no cursor,
  // which ends the fetch.
  serve("invitable_friends", "",
        page({entry("11", "Ann", picture("https://pics.example/ann.jpg")), entry("12", "Bob")}, "c1"));
  serve("invitable_friends", "c1", page({entry("13", "Cy")}, "c2"));
  serve("invitable_friends", "c2", page({entry("14", "Di", picture("https://pics.example/di.jpg"))}));

  std::vector<Delivery> deliveries = fetch(true);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].thread, std::this_thread::get_id()) << "on the main thread";
  const auto& friends = deliveries[0].friends;
  EXPECT_EQ(names(friends), (Strings{"Ann", "Bob", "Cy", "Di"}));
  ASSERT_EQ(friends.size(), 4u);
  EXPECT_EQ(friends[0]->GetFriendId(), "11");
  EXPECT_EQ(friends[0]->getImageLink(), "https://pics.example/ann.jpg");
  // Bob's entry has no picture, which gives an empty link and does not drop him.
  EXPECT_EQ(friends[1]->getImageLink(), "");
  EXPECT_EQ(friends[3]->getImageLink(), "https://pics.example/di.jpg");
  for (const auto& f : friends) {
    EXPECT_TRUE(f->isLocalFriend());
    EXPECT_FALSE(f->isOnline());
    EXPECT_EQ(f->status(), "offline");
  }
  EXPECT_EQ(graphPaths(), (Strings{"/me/invitable_friends?limit=1000",
                                   "/me/invitable_friends?after=c1&limit=1000",
                                   "/me/invitable_friends?after=c2&limit=1000"}));
  // The token travels in the header, never in the address.
  EXPECT_EQ(peer.countLines("GRAPHAUTH bearer"), 3u);
  for (const std::string& line : peer.lines())
    EXPECT_EQ(line.find("fake-social-token"), std::string::npos) << line;
}

TEST_F(SocialFriendsTest, WhatEndsAFetchAndWhatDoesNot) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> pages;  // cursor -> body
    Strings expected;
    // Counts the requests sent, failed ones included: a missing second page still makes two.
    size_t requests;
  };
  // With a repeated cursor, page c1 names itself: Bob is kept, but c1 is not asked for again.
  // Among the odd entries 7, "text" and null are dropped, an object without an id is kept, and a
  // name that is not a text becomes empty, so seven entries give four friends.
  const Case cases[] = {
      {"an empty page with a cursor goes on",
       {{"", page({}, "c1")}, {"c1", page({entry("1", "Ann")})}}, {"Ann"}, 2},
      {"a repeated cursor ends it",
       {{"", page({entry("1", "Ann")}, "c1")}, {"c1", page({entry("2", "Bob")}, "c1")}},
       {"Ann", "Bob"}, 2},
      {"an error body keeps the friends so far",
       {{"", page({entry("1", "Ann")}, "c1")},
        {"c1", "HTTP 400\n{\"error\":{\"message\":\"Invalid cursor\",\"code\":100}}"}},
       {"Ann"}, 2},
      {"a body that is not JSON ends it",
       {{"", page({entry("1", "Ann")}, "c1")}, {"c1", "<html>gateway timeout</html>"}}, {"Ann"}, 2},
      {"a missing page ends it", {{"", page({entry("1", "Ann")}, "gone")}}, {"Ann"}, 2},
      {"paging without next ends it",
       {{"", "{\"data\":[" + entry("1", "Ann") + "],\"paging\":{\"cursors\":{\"after\":\"c1\"}}}"},
        {"c1", page({entry("2", "Bob")})}},
       {"Ann"}, 1},
      {"a cursor that is not a text ends it",
       {{"", "{\"data\":[],\"paging\":{\"next\":\"x\",\"cursors\":{\"after\":7}}}"}}, {}, 1},
      {"odd entries",
       {{"", "{\"data\":[" + entry("1", "Ann", ",\"picture\":\"https://pics.example/a.jpg\"") +
                 ",7,\"text\",null,{\"name\":\"NoId\"},{\"id\":5,\"name\":[1]}," +
                 entry("2", "Bob", ",\"picture\":{\"data\":{\"url\":5}}") + "]}"}},
       {"Ann", "NoId", "", "Bob"}, 1},
      {"a top level that is not an object", {{"", "[1,2]"}}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pages of the case before must go, or a leftover c1 could answer where this case expects
    // none.
    removePages();
    for (const auto& [after, body] : c.pages) serve("invitable_friends", after, body);
    // The peer's log carries on from case to case, so only the difference belongs to this one.
    const size_t before = graphPaths().size();
    std::vector<Delivery> deliveries = fetch(true);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(names(deliveries[0].friends), c.expected);
    // No case has a usable picture: one is a bare text instead of an object, another has a number
    // as its url.
    for (const auto& f : deliveries[0].friends) EXPECT_EQ(f->getImageLink(), "");
    EXPECT_EQ(graphPaths().size() - before, c.requests);
  }
}

TEST_F(SocialFriendsTest, AFetchStopsAtThePageLimit) {
  // Five pages more than the limit, so running out of pages cannot be what stops the fetch.
  const int pages = FacebookHandler::kMaxFriendPages + 5;
  // Page 0 is served without a cursor and names c1, page 1 is served as c1 and names c2, and so
  // on. With one friend on each page, the number of friends equals the number of pages read.
  for (int i = 0; i < pages; ++i)
    serve("invitable_friends", i ? "c" + std::to_string(i) : "",
          page({entry(std::to_string(i), "F" + std::to_string(i))}, "c" + std::to_string(i + 1)));
  std::vector<Delivery> deliveries = fetch(true);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].friends.size(), static_cast<size_t>(FacebookHandler::kMaxFriendPages));
  EXPECT_EQ(graphPaths().size(), static_cast<size_t>(FacebookHandler::kMaxFriendPages));
}

TEST_F(SocialFriendsTest, GameFriendsComeFromTheirOwnListWithoutPictures) {
  serve("friends", "", page({entry("21", "Eve", picture("https://pics.example/eve.jpg"))}, "g1"));
  serve("friends", "g1", page({entry("22", "Fay")}));
  // Ann is in the other list, so she would turn up below if the wrong one were read.
  serve("invitable_friends", "", page({entry("1", "Ann")}));
  std::vector<Delivery> deliveries = fetch(false);
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(names(deliveries[0].friends), (Strings{"Eve", "Fay"}));
  // Eve's page does carry a picture url, but the game friends list leaves the link empty.
  EXPECT_EQ(deliveries[0].friends[0]->getImageLink(), "");
  EXPECT_EQ(graphPaths(), (Strings{"/me/friends?limit=1000", "/me/friends?after=g1&limit=1000"}));
}

TEST_F(SocialFriendsTest, ANewFetchDropsTheOlderOne) {
  serve("invitable_friends", "", page({entry("1", "Ann")}, "c1"));
  serve("invitable_friends", "c1", page({entry("2", "Bob")}));
  std::vector<std::string> first, second;
  FacebookHandler* front = FacebookHandler::getInstance();
  front->getInvitableFriends([&](FacebookHandler::FriendList friends) {
    for (const auto& f : friends) first.push_back(f->GetFriendName());
    // The bar marks the end of a delivery, so even an empty list leaves a trace, and a second
    // delivery would add a second bar.
    first.push_back("|");
  });
  // The first page of the older fetch is on its way; the newer replaces it.
  front->getInvitableFriends([&](FacebookHandler::FriendList friends) {
    for (const auto& f : friends) second.push_back(f->GetFriendName());
    second.push_back("|");
  });
  ASSERT_TRUE(pumpUntil([&] { return !second.empty(); }));
  // One request from the older fetch and two from the newer make three. Waiting for them all gives
  // the older one's answer a chance to do damage before the check.
  ASSERT_TRUE(pumpUntil([&] { return graphPaths().size() >= 3; }));
  runQueued();
  EXPECT_TRUE(first.empty());
  EXPECT_EQ(second, (Strings{"Ann", "Bob", "|"})) << "no page counted twice";

  // A fetch started from its own callback runs afresh.
  std::vector<size_t> sizes;
  // The callback refers to itself by reference, so it must outlive both fetches. Only the first
  // delivery starts another, which ends the chain at two.
  std::function<void(FacebookHandler::FriendList)> again = [&](FacebookHandler::FriendList friends) {
    sizes.push_back(friends.size());
    if (sizes.size() == 1) front->getInvitableFriends(again);
  };
  front->getInvitableFriends(again);
  ASSERT_TRUE(pumpUntil([&] { return sizes.size() == 2; }));
  // Two friends both times: the second fetch began at the first page and carried nothing over.
  EXPECT_EQ(sizes, (std::vector<size_t>{2, 2}));
}

TEST_F(SocialFriendsTest, WithoutAGraphServerTheFetchDeliversNothing) {
  // The old network is destroyed before the new one is built; a direct assignment would have both
  // alive at once.
  network = nullptr;
  network = std::make_unique<FakeSocialNetwork>("");
  std::vector<Delivery> deliveries = fetch(true);
  ASSERT_EQ(deliveries.size(), 1u);
  // The callback still comes once, with an empty list, so a caller that waits for it is not left
  // waiting.
  EXPECT_TRUE(deliveries[0].friends.empty());
}

}  // namespace
