// Avatars and player cards: the sprite a player id gets at once, the files
// it reads, the downloads that replace its picture in place, the card
// requests behind it against the loopback game server, and the social
// network's picture address.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/game/Game.h"
#include "Classes/table/GamePlayLayer.h"
#include "Classes/table/SpriteProperty.h"
#include "GameLib/services/web/WebManager.h"
#include "GameLib/talk/base/base64.h"
#include "GameLib/tasks/records/TableRecords.h"
#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/session/Friend.h"
#include "GameLib/xmpp/session/FriendStore.h"
#include "GameLib/tasks/TaskManager.h"
#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/Image.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

const plat::Color4B kRed(200, 20, 20, 255);
const plat::Color4B kGreen(20, 200, 20, 255);
const plat::Color4B kBlue(20, 20, 200, 255);
constexpr const char* kTable = "table7@game.tivoka.test";

// The picture a sprite shows: "default" for the placeholder, else the colour
// of its top left pixel.
std::string pictureOf(plat::Sprite* sprite) {
  if (!sprite || !sprite->getTexture()) return "none";
  const plat::Texture2D* texture = sprite->getTexture();
  if (texture->getSpec()) return "default";
  const plat::Color4B c = texture->getImage().pixelAt(0, 0);
  if (c.r == kRed.r && c.g == kRed.g && c.b == kRed.b) return "red";
  if (c.r == kGreen.r && c.g == kGreen.g && c.b == kGreen.b) return "green";
  if (c.r == kBlue.r && c.g == kBlue.g && c.b == kBlue.b) return "blue";
  return "other";
}

class AvatarsTest : public apptest::HubPeersFixture {
 protected:
  // Opens a table with the id (the table prefix is its part before "@").
  void openTable(const std::string& tableId) {
    TableInfo info;
    info.tableId = tableId;
    hub->setGame(std::make_unique<Game>(*hub, info));
    ASSERT_EQ(hub->getTableId(), tableId);
  }
  void writePicture(const std::string& name, const plat::Color4B& colour) {
    testsupport::writeWholeFile(home->path() + name, apptest::pngBytes(4, 4, colour));
  }
  // Signed in as a guest, with a server that answers every card request
  // with Sam's card and picture; Sam is a known friend.
  void signInWithSamsCard(const std::string& picture) {
    std::string base64;
    talk_base::Base64::EncodeFromArray(picture.data(), picture.size(), &base64);
    startServer("{\"answers\":{\"zorva:game:vcards\":{\"result\":\"<NICKNAME>Sam</NICKNAME><vcard>" + base64 +
                "</vcard>\"}}}");
    launchToLobby();
    signInAsGuest();
    CFriend* sam = new CFriend("", "sam", "sam@guest.tivoka.test", "online");
    g_mainApp->GetFriendStore()->AddFriend(sam);
  }
  // Whether the seat of the player shows the picture of these PNG bytes.
  static bool seatShows(GamePlayLayer* layer, const std::string& playerId, const std::string& png) {
    SpriteProperty* seat = layer ? layer->getSpriteInfoOfPlayer(playerId) : nullptr;
    const plat::Texture2D* texture = seat && seat->getAvatar() ? seat->getAvatar()->getTexture() : nullptr;
    if (!texture || texture->getSpec()) return false;
    plat::RefPtr<plat::Image> expected(new plat::Image());
    expected->release();
    if (!expected->initWithImageData(reinterpret_cast<const unsigned char*>(png.data()), png.size())) return false;
    const plat::Image& shown = texture->getImage();
    const size_t bytes = static_cast<size_t>(expected->getWidth()) * expected->getHeight() * 4;
    return shown.getWidth() == expected->getWidth() && shown.getHeight() == expected->getHeight() &&
           std::equal(expected->getData(), expected->getData() + bytes, shown.getData());
  }
  // The signed-in social user's own record, as sign-in makes it.
  void socialOwnRecord() {
    hub->signIn().m_mineInfo = std::make_unique<CFriend>("", "fb_1001", "fb_1001@tivoka.test/Tivoka", "online");
  }
};

TEST_F(AvatarsTest, EmptyIdGivesTheDefaultAtOnce) {
  launchToLobby();
  plat::Sprite* sprite = hub->getSpriteForId("");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(pictureOf(sprite), "default");
  EXPECT_TRUE(hub->avatars().pendingCards.empty());
}

// A picture file beside the others wins whatever its kind; with a table
// open the file name carries the table prefix.
TEST_F(AvatarsTest, PictureFilesAreReadWithoutTraffic) {
  struct Case {
    const char* name;
    bool table;
    std::vector<std::pair<std::string, plat::Color4B>> files;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"png", false, {{"sam.png", kRed}}, "red"},
      {"jpg", false, {{"sam.jpg", kGreen}}, "green"},
      {"jpeg", false, {{"sam.jpeg", kBlue}}, "blue"},
      {"png before jpg", false, {{"sam.jpg", kGreen}, {"sam.png", kRed}}, "red"},
      {"table prefix", true, {{"table7sam.png", kBlue}, {"sam.png", kRed}}, "blue"},
      {"no file under the table prefix", true, {{"sam.png", kRed}}, "default"},
  };
  startServer();
  launchToLobby();
  signInAsGuest();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, colour] : c.files) writePicture(name, colour);
    if (c.table) openTable(kTable);
    // A bot's id: a missing file asks nobody.
    plat::Sprite* sprite = hub->getSpriteForId("sam@game.tivoka.test");
    EXPECT_EQ(pictureOf(sprite), c.expected);
    for (const auto& file : c.files) plat::FileUtils::getInstance()->removeFile(home->path() + file.first);
    hub->setGame(nullptr);
  }
  ASSERT_TRUE(roundTrip());
  EXPECT_TRUE(requests("zorva:game:vcards").empty());
  EXPECT_TRUE(hub->avatars().pendingCards.empty());
}

// A file written again after it was first read is read again.
TEST_F(AvatarsTest, ARewrittenFileIsReadAgain) {
  launchToLobby();
  writePicture("sam.png", kRed);
  EXPECT_EQ(pictureOf(hub->getSpriteForId("sam@game.tivoka.test")), "red");
  writePicture("sam.png", kGreen);
  EXPECT_EQ(pictureOf(hub->getSpriteForId("sam@game.tivoka.test")), "green");
}

// Ids that give no plain file name touch no file and ask for no card.
TEST_F(AvatarsTest, IdsThatAreNoPlainNamesGetTheDefault) {
  startServer();
  launchToLobby();
  signInAsGuest();
  // A file the dangerous names would reach.
  testsupport::writeWholeFile(home->path() + "x.png", apptest::pngBytes(4, 4, kRed));
  for (const char* id : {"../x", "a/../../x", "..", "sub\\x", "ctl\x01x@guest.tivoka.test"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(pictureOf(hub->getSpriteForId(id)), "default");
  }
  openTable("../up@game.tivoka.test");
  EXPECT_EQ(pictureOf(hub->getSpriteForId("x@guest.tivoka.test")), "default");
  ASSERT_TRUE(roundTrip());
  EXPECT_TRUE(requests("zorva:game:vcards").empty());
}

TEST_F(AvatarsTest, BotsAreNotAskedForTheirCard) {
  startServer();
  launchToLobby();
  signInAsGuest();
  EXPECT_EQ(pictureOf(hub->getSpriteForId("bot2@game.tivoka.test")), "default");
  ASSERT_TRUE(roundTrip());
  EXPECT_TRUE(requests("zorva:game:vcards").empty());
  EXPECT_TRUE(hub->avatars().pendingCards.empty());
}

// The own social avatar comes from the leaderboard row's picture, replacing
// the default in the same sprite once downloaded.
TEST_F(AvatarsTest, OwnPictureFromTheLeaderboardReplacesTheDefaultInPlace) {
  startWeb();
  launchToLobby();
  socialOwnRecord();
  const std::string url = served("me.png", apptest::pngBytes(8, 8, kGreen));
  auto rows = std::make_unique<std::vector<std::unique_ptr<LeaderInfoStruct>>>();
  auto other = std::make_unique<LeaderInfoStruct>();
  other->user = "fb_7@tivoka.test";
  other->image = served("other.png", apptest::pngBytes(8, 8, kRed));
  rows->push_back(std::move(other));
  auto mine = std::make_unique<LeaderInfoStruct>();
  mine->user = "fb_1001@tivoka.test";
  mine->image = url;
  rows->push_back(std::move(mine));
  hub->friends().m_leaderBoardList = std::move(rows);

  plat::Sprite* sprite = hub->getSpriteForId("fb_1001@tivoka.test");
  sprite->retain();
  EXPECT_EQ(pictureOf(sprite), "default");
  const plat::Size before = sprite->getContentSize();
  ASSERT_TRUE(pumpUntil([&] { return pictureOf(sprite) == "green"; }));
  EXPECT_EQ(sprite->getContentSize().width, before.width);
  EXPECT_EQ(sprite->getContentSize().height, before.height);
  EXPECT_EQ(webRequests("/served/me.png"), 1u);
  EXPECT_EQ(webRequests("/served/other.png"), 0u);
  sprite->release();
}

// Without a leaderboard the own picture is the social network's; with one
// that has no row for the user the default stays.
TEST_F(AvatarsTest, OwnPictureWithoutALeaderboardRowComesFromTheSocialNetwork) {
  startWeb();
  launchToLobby();
  socialOwnRecord();
  plat::UserDefault::getInstance()->setStringForKey("FB_AccountUserIdIdKey", "1001");
  plat::UserDefault::getInstance()->setStringForKey(AppController::kSocialPictureUrlKey, web->https("/graph/"));
  testsupport::writeWholeFile(web->servedFolder() + "graph-1001", apptest::pngBytes(8, 8, kBlue));

  plat::Sprite* sprite = hub->getSpriteForId("fb_1001@tivoka.test");
  sprite->retain();
  ASSERT_TRUE(pumpUntil([&] { return pictureOf(sprite) == "blue"; }));
  EXPECT_EQ(web->countLines("REQ GET /graph/1001/picture?width=200&height=200"), 1u);
  sprite->release();

  auto rows = std::make_unique<std::vector<std::unique_ptr<LeaderInfoStruct>>>();
  auto other = std::make_unique<LeaderInfoStruct>();
  other->user = "fb_7@tivoka.test";
  other->image = web->https("/graph/1001/picture");
  rows->push_back(std::move(other));
  hub->friends().m_leaderBoardList = std::move(rows);
  sprite = hub->getSpriteForId("fb_1001@tivoka.test");
  ASSERT_TRUE(pumpUntil(webSettled));
  EXPECT_EQ(pictureOf(sprite), "default");
  EXPECT_EQ(web->countLines("REQ GET /graph/1001/picture?width=200&height=200"), 1u);

  // A users'-domain id while nobody is signed in: the default, nothing asked.
  hub->signIn().m_mineInfo.reset();
  EXPECT_EQ(pictureOf(hub->getSpriteForId("fb_7@tivoka.test")), "default");
}

TEST_F(AvatarsTest, FailedDownloadsKeepTheDefault) {
  startWeb();
  launchToLobby();
  socialOwnRecord();
  struct Case {
    const char* name;
    std::string url;
    const char* path;
  };
  const std::vector<Case> cases = {
      {"404", web->https("/status/404"), "/status/404"},
      {"not a picture", served("text.png", "this is no picture"), "/served/text.png"},
      {"empty body", served("empty.png", ""), "/served/empty.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::Sprite* sprite = hub->getSpriteForId("");
    sprite->retain();
    const unsigned held = sprite->getReferenceCount();
    hub->updateAvatarWithDownloadedImage(c.url, sprite);
    EXPECT_EQ(sprite->getReferenceCount(), held + 1);
    ASSERT_TRUE(pumpUntil([&] { return webRequests(c.path) == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return sprite->getReferenceCount() == held; })) << "the download let go of it";
    EXPECT_EQ(pictureOf(sprite), "default");
    sprite->release();
  }
}

// The sprite a download holds is let go also when the web services refuse
// the request (no callback ever comes).
TEST_F(AvatarsTest, ARefusedDownloadLetsGoOfTheSprite) {
  launchToLobby();
  zorva::WebManager::setNetworkProbe([] { return false; });
  plat::Sprite* sprite = hub->getSpriteForId("");
  sprite->retain();
  const unsigned before = sprite->getReferenceCount();
  hub->updateAvatarWithDownloadedImage("https://127.0.0.1:9/none.png", sprite);
  EXPECT_EQ(sprite->getReferenceCount(), before);
  // An empty address starts nothing.
  hub->updateAvatarWithDownloadedImage("", sprite);
  EXPECT_EQ(sprite->getReferenceCount(), before);
  sprite->release();
}

// A player without a picture file: the card is asked for, its answer
// writes the file under the table prefix, the friend gets the card's name,
// the table model hears of it, and the next sprite reads the file.
TEST_F(AvatarsTest, TheCardRequestWritesThePictureFile) {
  const std::string picture = apptest::pngBytes(6, 6, kRed);
  signInWithSamsCard(picture);
  openTable(kTable);

  EXPECT_EQ(pictureOf(hub->getSpriteForId("sam@guest.tivoka.test")), "default");
  ASSERT_TRUE(waitForRequests("zorva:game:vcards", 1));
  const std::string sent = requests("zorva:game:vcards")[0].str("xml");
  EXPECT_NE(sent.find("<fb_id>sam</fb_id>"), std::string::npos) << sent;
  EXPECT_NE(sent.find("<domain>guest.tivoka.test</domain>"), std::string::npos) << sent;
  ASSERT_TRUE(pumpUntil([&] { return hub->avatars().pendingCards.empty(); }));

  std::string written;
  ASSERT_TRUE(plat::FileUtils::getInstance()->readFile(home->path() + "table7sam.jpg", &written));
  EXPECT_EQ(written, picture);
  CFriend* known = g_mainApp->GetFriendStore()->GetFriend("sam");
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->GetFriendName(), "Sam");
  EXPECT_EQ(known->GetAvatarImagePath(), home->path() + "table7sam.jpg");

  EXPECT_EQ(pictureOf(hub->getSpriteForId("sam@guest.tivoka.test")), "red");
  ASSERT_TRUE(roundTrip());
  EXPECT_EQ(requests("zorva:game:vcards").size(), 1u);
}

// A seated player's card redraws his seat, which names him by his node.
TEST_F(AvatarsTest, ACardArrivingAtTheTableRedrawsThatPlayersSeat) {
  const std::string picture = apptest::pngBytes(6, 6, kRed);
  signInWithSamsCard(picture);
  GamePlayLayer* layer = showTableSeating(kTable, {"bot1@game.tivoka.test", "sam@guest.tivoka.test"});
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(seatShows(layer, "sam@guest.tivoka.test", picture)) << "the default until the card comes";
  EXPECT_TRUE(framesUntil([&] { return seatShows(layer, "sam@guest.tivoka.test", picture); }));
}

// The picture a guest chose is published with the card, and at a table the
// own seat shows it once the card comes back: the avatars of the app's
// package have their bytes too.
TEST_F(AvatarsTest, TheGuestsChosenAvatarIsPublishedAndShownOnTheOwnSeat) {
  std::string avatar;
  ASSERT_TRUE(plat::FileUtils::getInstance()->readFile("guest_avatar_4.png", &avatar));
  plat::UserDefault* store = plat::UserDefault::getInstance();
  store->setStringForKey("GuestNickNameKey", "Mira");
  store->setStringForKey("GuestAvatarImageKey", "guest_avatar_4.png");
  startServer("{\"cards\": true}");
  launchToLobby();
  signInAsGuest();
  ASSERT_TRUE(pumpUntil([&] { return !server->events("card").empty(); }));
  const testsupport::ServerLogEvent stored = server->events("card").front();
  EXPECT_EQ(stored.str("what"), "stored");
  EXPECT_EQ(stored.doc()["picture_bytes"].GetInt(), static_cast<int>(avatar.size()));
  ASSERT_TRUE(pumpUntil([&] { return hub->avatars().pendingCards.empty(); }));

  const std::string me = buzz::Jid(myJid()).BareJid().Str();
  GamePlayLayer* layer = showTableSeating(kTable, {me, "bot1@game.tivoka.test"});
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(framesUntil([&] { return seatShows(layer, me, avatar); }));
}

// A card answer that names a picture address: the own record takes it, and
// the download is started with the user id as its tag.
TEST_F(AvatarsTest, ACardWithAPictureAddressGoesToTheOwnRecord) {
  startWeb();
  const std::string url = web->https("/served/card.png");
  testsupport::writeWholeFile(web->servedFolder() + "card.png", apptest::pngBytes(4, 4, kGreen));
  startServer("{\"answers\":{\"zorva:game:vcards\":{\"result\":\"<image>" + url + "</image>\"}}}");
  launchToLobby();
  signInAsGuest();
  hub->signIn().m_mineInfo = std::make_unique<CFriend>("", "sam", "sam@guest.tivoka.test", "online");
  hub->retriveAvatarImageAsVCardForId("sam@guest.tivoka.test");
  ASSERT_TRUE(pumpUntil([&] { return hub->avatars().pendingCards.empty(); }));
  EXPECT_EQ(hub->getMineInfo()->getImageLink(), url);
  ASSERT_TRUE(pumpUntil([&] { return webRequests("/served/card.png") == 1; }));
}

// A card whose answer never comes stays the hub's until the session goes;
// an answer arriving after that finds nothing to fill.
TEST_F(AvatarsTest, CardsOfAClosedSessionAreDroppedAfterItsAnswers) {
  startServer("{\"answers\":{\"zorva:game:vcards\":{\"action\":\"silent\"}}}");
  launchToLobby();
  signInAsGuest();
  hub->retriveAvatarImageAsVCardForId("sam@guest.tivoka.test");
  ASSERT_EQ(hub->avatars().pendingCards.size(), 1u);
  VCardInfoStrt* sent = hub->avatars().pendingCards.front().get();
  ASSERT_TRUE(waitForRequests("zorva:game:vcards", 1));
  hub->dropPendingCards();
  EXPECT_TRUE(hub->avatars().pendingCards.empty());
  // A late answer for the dropped card is not matched (the record is still
  // alive until the queue has run, so the address is no other card's).
  hub->OnVcardInfoSuccess(sent);
  plat::Scheduler::getInstance()->runFunctionsToBePerformed();
  hub->OnVcardInfoSuccess(nullptr);
}

TEST_F(AvatarsTest, AnInvitableFriendsPicture) {
  startWeb();
  launchToLobby();
  plat::Sprite* good = hub->getSpriteForInvitableFriend(served("friend.png", apptest::pngBytes(5, 5, kBlue)));
  plat::Sprite* bad = hub->getSpriteForInvitableFriend(served("friend.txt", "no picture"));
  plat::Sprite* none = hub->getSpriteForInvitableFriend("");
  good->retain();
  bad->retain();
  EXPECT_EQ(pictureOf(good), "default");
  ASSERT_TRUE(pumpUntil([&] { return pictureOf(good) == "blue"; }));
  ASSERT_TRUE(pumpUntil([&] { return webRequests("/served/friend.txt") == 1; }));
  ASSERT_TRUE(pumpUntil(webSettled));
  EXPECT_EQ(pictureOf(bad), "default");
  EXPECT_EQ(pictureOf(none), "default");
  good->release();
  bad->release();
}

TEST_F(AvatarsTest, SocialPictureAddress) {
  launchToLobby();
  plat::UserDefault::getInstance()->setStringForKey(AppController::kSocialPictureUrlKey, "https://graph.example/");
  const std::string tail = "/picture?width=200&height=200";
  struct Case {
    const char* id;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"1001", "https://graph.example/1001"},
      {"fb_1001", "https://graph.example/1001"},
      {"fb_1001@tivoka.test", "https://graph.example/1001"},
      {"fb_1001@tivoka.test/Tivoka", "https://graph.example/1001"},
      {"fb_fb_1001", "https://graph.example/1001"},
      {"a/b?c#d", "https://graph.example/a%2Fb%3Fc%23d"},
      {"..", "https://graph.example/%2E%2E"},
      {"", "https://graph.example/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(hub->getUrlForFbAvatar(c.id), c.expected + tail);
  }
}

}  // namespace
