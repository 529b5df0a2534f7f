// Deep links kept until they can run, the referral code, and the support
// mail as the Java side's mail composer gets it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/ApplicationRatingManager.h"
#include "GameLib/tasks/lobby/ProductRecords.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/UserDefault.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "tests/support/EngineDriver.h"

namespace {

using Link = std::map<std::string, std::string>;

// A pending link is a key/value map held by the hub. Setting a link fills it, and processing
// either leaves it untouched to wait or empties it once the link has run or been dropped. The
// tests tell these outcomes apart by the map together with a visible effect such as the rating
// dialog. The flag passed to processDeepLinkURL is true at a table.
class DeepLinksSupportTest : public apptest::HubPeersFixture {};

using apptest::ratingDialogs;
int ratings() { return ratingDialogs(); }

TEST_F(DeepLinksSupportTest, ALinkArrivingSignedOutRunsAfterSignIn) {
  startServer();
  launchToLobby();
  // The counts below are compared with this starting value, so a dialog counted earlier does not
  // matter.
  const int before = ratings();
  const Link link = {{"rate_now", "1"}, {"src", "mail"}};
  hub->setDeepLinkValue(link);
  hub->processDeepLinkURL(false);
  EXPECT_EQ(ratings(), before);
  // The whole map is compared, so a waiting link must also keep keys that do not trigger anything
  // themselves, such as "src".
  EXPECT_EQ(hub->links().m_deepLinkKeyValue, link);

  // Signing in does not use up the link by itself: it is still pending after the background call
  // below.
  signInAsGuest();
  // In the background it waits too.
  hub->lifecycle().m_isInBackground = true;
  hub->processDeepLinkURL(false);
  hub->lifecycle().m_isInBackground = false;
  EXPECT_EQ(ratings(), before);
  EXPECT_EQ(hub->links().m_deepLinkKeyValue, link);

  // At a table only a coupon would run: the link is dropped unrun.
  hub->processDeepLinkURL(true);
  EXPECT_EQ(ratings(), before);
  EXPECT_TRUE(hub->links().m_deepLinkKeyValue.empty());

  // The call at the table emptied the map, so the link has to be set again before it can run.
  hub->setDeepLinkValue(link);
  hub->processDeepLinkURL(false);
  // Exactly one dialog, with the map emptied along with it. That is why the further call below
  // opens no second one.
  EXPECT_EQ(ratings(), before + 1);
  EXPECT_TRUE(hub->links().m_deepLinkKeyValue.empty());
  // Nothing pending: nothing runs.
  hub->processDeepLinkURL(false);
  EXPECT_EQ(ratings(), before + 1);
}

TEST_F(DeepLinksSupportTest, ALinkNotHandledStaysForTheNextCall) {
  startServer();
  launchToLobby();
  signInAsGuest();
  // This link needs the product list, which has not arrived, so processing must leave it in place
  // rather than drop it.
  hub->setDeepLinkValue({{"open_sku", "chips_1"}});
  hub->processDeepLinkURL(false);
  EXPECT_EQ(hub->links().m_deepLinkKeyValue.size(), 1u) << "no product list yet";
  auto list = std::make_unique<ProductAndOfferInfoStruct>();
  auto product = std::make_unique<ProductInfoStruct>();
  // Only the title is filled in. The test checks that the link is used up once a list exists, not
  // which product is opened.
  product->title = "Chips";
  list->products.push_back(std::move(product));
  hub->shop().m_productList = std::move(list);
  hub->processDeepLinkURL(false);
  EXPECT_TRUE(hub->links().m_deepLinkKeyValue.empty());
}

TEST_F(DeepLinksSupportTest, TheReferralCodeIsTheStoredOne) {
  launchToLobby();
  EXPECT_EQ(hub->getDeepLinkReferralCodeString(), "");
  hub->saveDeepLinkReferralCodeString("REF-42");
  EXPECT_EQ(hub->getDeepLinkReferralCodeString(), "REF-42");
}

// The body by login kind; the device id is the one the sign-in stored.
TEST_F(DeepLinksSupportTest, TheSupportMailBody) {
  struct Case {
    const char* name;
    const char* loginKey;
    const char* guestKey;
    const char* socialId;
    bool ownRecord;
    std::vector<std::string> middle;  // the lines between the device id and the version
  };
  // The user id and login type lines depend on a login key being stored. Without an own record the
  // id line stays, with nothing after the colon. The "FB id" line needs a stored social id and a
  // login other than Facebook, so 1001 gets no such line for the social user but does for the
  // guest, and 77 appears even with nobody signed in.
  const std::vector<Case> cases = {
      {"social user", "Facebook", "", "1001", true,
       {"User id : fb_1001@tivoka.test", "Login Type: FACEBOOK"}},
      {"guest", "GUEST", "GUEST", "", true, {"User id : fb_1001@tivoka.test", "Login Type: GUEST"}},
      {"guest who once stored a social id", "GUEST", "GUEST", "1001", true,
       {"User id : fb_1001@tivoka.test", "Login Type: GUEST", "FB id: 1001"}},
      {"no own record", "GUEST", "GUEST", "", false, {"User id : ", "Login Type: GUEST"}},
      {"nobody signed in", "", "", "", false, {}},
      {"nobody signed in, a social id left", "", "", "77", false, {"FB id: 77"}},
  };
  startServer();
  launchToLobby();
  signInAsGuest();
  plat::UserDefault* store = plat::UserDefault::getInstance();
  // Taken from the hub's own answer, so the test checks where the line stands in the body and not
  // which version it names.
  const std::string version =
      "AVG  : " + hub->getVersionForLua(store->getStringForKey("lua_url"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three keys are written in every case, even when empty, because the store keeps its
    // values from one case to the next.
    store->setStringForKey("LoginKey", c.loginKey);
    store->setStringForKey("GuestLoginKey", c.guestKey);
    store->setStringForKey("FB_AccountUserIdIdKey", c.socialId);
    // Cleared first so that a case without an own record does not inherit the one before it. The
    // record set below has a "/Tivoka" resource, which the mail must leave out of the user id.
    hub->signIn().m_mineInfo.reset();
    if (c.ownRecord)
      hub->signIn().m_mineInfo = std::make_unique<CFriend>("", "fb_1001", "fb_1001@tivoka.test/Tivoka", "online");
    std::string expected = "********** DO NOT DELETE **********\nDevice id : " + std::string(apptest::kDeviceId) + "\n";
    // With no middle lines the version line follows the device id directly.
    for (const std::string& line : c.middle) expected += line + "\n";
    expected += "Version : 1.0.3\nPlatform : android\nOS Version : 14\nDevice Model : Pixel 8, Tivo\n" + version +
                "\n***********************************\n\n";
    EXPECT_EQ(hub->getSupportEmailMessageBody(), expected);
  }
}

TEST_F(DeepLinksSupportTest, TheSupportMailGoesToTheConfiguredAddress) {
  launchToLobby();
  // Three states in turn: no settings record, a record whose help address is not set, and one with
  // an address. The first two must both fall back to the default address.
  hub->sendEmailToSupport();
  hub->m_gameStuff = std::make_unique<GameStuffStruct>();
  hub->sendEmailToSupport();
  hub->m_gameStuff->help = "help@tivoka.example";
  hub->sendEmailToSupport();
  const auto mails = apptest::javaCalls("WriteEmailTo");
  // Fatal on a mismatch, because the lines below index the first three mails.
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_EQ(mails[0][0], AppController::kDefaultSupportAddress);
  EXPECT_EQ(mails[1][0], AppController::kDefaultSupportAddress);
  EXPECT_EQ(mails[2][0], "help@tivoka.example");
  for (const auto& mail : mails) {
    // The composer's arguments are the address, the subject and the body, in that order.
    EXPECT_EQ(mail[1], "Zorva Tivoka : Support");
    EXPECT_EQ(mail[2], hub->getSupportEmailMessageBody());
  }
}

}  // namespace
