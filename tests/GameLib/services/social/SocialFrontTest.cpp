// The social platform front over the fake social network: sign-in and the
// session's facts through the agent, the plug-in's calls and result codes,
// the third-party id and game requests, and the front without its plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameLib/services/analytics/AnalyticsHandler.h"
#include "GameLib/services/social/FacebookHandler.h"
#include "platform/plugin/FakeSocial.h"
#include "tests/GameLib/services/social/SocialTestSupport.h"

namespace {

using plat::plugin::FakeSocialNetwork;
using plat::plugin::PluginAnswer;
using Strings = std::vector<std::string>;

// The order differs from the granted lists the tests set, so the front has to compare piece by
// piece and not as one string.
const char kPermissions[] = "public_profile,email,user_friends";

// Tests drive the front from two sides: through the fake network, whose answers arrive when the
// queue is run, and through pluginSays, whose callbacks run before it returns. That is why the
// tests pump after the first kind and check straight after the second.
class SocialFrontTest : public socialtest::SocialTest {
 protected:
  // Fetched anew on each use, since a test may destroy the instance midway and a kept pointer
  // would then dangle.
  FacebookHandler* front() { return FacebookHandler::getInstance(); }

  // Delivers a plug-in result as the Java side would, and runs it.
  void pluginSays(int code, std::optional<std::string> message = std::nullopt) {
    // A missing message and an empty one are different inputs; std::nullopt stands for a plug-in
    // result that came without any text.
    front()->onActionResult(nullptr, code, message);
  }

  // As a member of the derived fixture it is built after the base constructor has reset the
  // plug-in manager, and it is gone before the base destructor destroys the front.
  std::unique_ptr<FakeSocialNetwork> network = std::make_unique<FakeSocialNetwork>();
};

// A session that already holds all the wanted permissions is answered inside login() itself, with
// no trip through the queue.
TEST_F(SocialFrontTest, ASessionWithEveryPermissionAnswersAtOnce) {
  network->setSignedIn(true);
  // Same three permissions as kPermissions in another order: the match must not depend on it.
  network->setGrantedPermissions("email,public_profile,user_friends");
  std::vector<bool> answers;
  front()->login(kPermissions, [&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, std::vector<bool>{true}) << "within the call";
  // Comparing the whole vector again after the queue has run catches a second answer that was
  // queued besides the immediate one.
  runQueued();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(network->logins().empty()) << "the agent was not asked";
}

// If the session or one of the permissions is missing, login() hands over to the agent and the
// callback waits for the queue. The last case shows that names are compared with their case:
// "Email" does not satisfy "email".
TEST_F(SocialFrontTest, AMissingPermissionOrSessionAsksTheAgent) {
  struct Case {
    const char* name;
    bool signedIn;
    const char* granted;
    // Makes the agent turn the sign-in down, so the outcome comes from the agent and not from the
    // session set beforehand.
    bool refuse;
    bool expected;
  };
  const Case cases[] = {
      {"session without user_friends", true, "public_profile,email", false, true},
      {"no session", false, "", false, true},
      {"the user turns it down", false, "", true, false},
      {"case matters", true, "Public_Profile,Email,User_Friends", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The old fake goes before the new one is built; assigning directly would construct the second
    // while the first still existed. Destroying the front as well keeps state from one case out of
    // the next.
    network = nullptr;
    FacebookHandler::destroyInstance();
    network = std::make_unique<FakeSocialNetwork>();
    network->setSignedIn(c.signedIn);
    network->setGrantedPermissions(c.granted);
    network->refuseLogin(c.refuse);
    std::vector<bool> answers;
    front()->login(kPermissions, [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "the agent answers later, on the main thread";
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers, std::vector<bool>{c.expected});
    // The agent gets the full list as it was passed, even where just user_friends is missing, and
    // it gets it once.
    EXPECT_EQ(network->logins(), Strings{kPermissions});
    EXPECT_EQ(front()->isLoggedIn(), c.expected);
  }
}

// Token, user id and sign-in state follow the fake's account as it changes, so each setAccount()
// or setSignedIn() shows at the next question.
TEST_F(SocialFrontTest, SessionFactsComeFromTheAgent) {
  FakeSocialNetwork::Account account;
  account.userId = "2002";
  account.accessToken = "tok-2";
  network->setAccount(account);
  // The account is filled in already, but without a session neither the sign-in nor the token is
  // reported.
  EXPECT_FALSE(front()->isLoggedIn());
  EXPECT_EQ(front()->getAccessToken(), "");
  network->setSignedIn(true);
  EXPECT_TRUE(front()->isLoggedIn());
  EXPECT_EQ(front()->getAccessToken(), "tok-2");
  EXPECT_EQ(front()->getUserId(), "2002");

  // A session without a token or a user id is not a sign-in.
  account.accessToken.clear();
  // The session flag stays on from here to the logout; first the token alone is missing, then the
  // user id alone, and either gap is enough for a false.
  network->setAccount(account);
  EXPECT_FALSE(front()->isLoggedIn());
  account.accessToken = "tok-2";
  account.userId.clear();
  network->setAccount(account);
  EXPECT_FALSE(front()->isLoggedIn());

  // Both fields are whole again, so the false after logout() comes from the sign-out and not from
  // an empty field.
  account.userId = "2002";
  network->setAccount(account);
  // Gives the front an id to forget; "Xy" would read back as "_xy".
  pluginSays(FacebookHandler::kThirdPartyIdSucceed, "Xy");
  front()->logout();
  EXPECT_FALSE(front()->isLoggedIn());
  EXPECT_EQ(front()->getThirdPartyId(), "") << "the sign-out forgets the id";

  // The stored sign-in goes to the plug-in's own session.
  front()->restoreSession("fb_2002", "tok-2");
  ASSERT_EQ(network->calls("restoreSession").size(), 1u);
  // Both texts arrive unchanged and in this order, the "fb_" prefix included.
  EXPECT_EQ(network->calls("restoreSession")[0].texts(), (Strings{"fb_2002", "tok-2"}));
}

// An ASCII capital becomes an underscore and its small letter, and an underscore is doubled.
// "Ab_C" goes A to "_a", b stays, _ to "__", C to "_c", which gives "_ab___c". Digits and the
// non-ASCII bytes pass as they are.
TEST_F(SocialFrontTest, TheThirdPartyIdIsEscapedOnACopy) {
  struct Case {
    const char* id;
    const char* escaped;
  };
  const Case cases[] = {
      {"AbC", "_ab_c"}, {"Ab_C", "_ab___c"}, {"", ""}, {"abc123", "abc123"},
      {"__", "____"},   {"Z\xC3\x84Z", "_z\xC3\x84_z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    pluginSays(FacebookHandler::kThirdPartyIdSucceed, std::string(c.id));
    EXPECT_EQ(front()->getThirdPartyId(), c.escaped);
    // If the stored id were escaped in place, "AbC" would read "_ab_c" first and "__ab__c" the
    // second time.
    EXPECT_EQ(front()->getThirdPartyId(), c.escaped) << "a second call gives the same text";
  }
  // The id of the last case is still held here, so the empty text shows that a result without a
  // message replaces it.
  pluginSays(FacebookHandler::kThirdPartyIdSucceed);
  EXPECT_EQ(front()->getThirdPartyId(), "") << "no message: an empty id";
}

// The sign-in comes first and the id fetch follows it; the caller hears one answer for both steps,
// true when both succeed and false when either fails.
TEST_F(SocialFrontTest, SignInWithTheThirdPartyIdFetchesItFirst) {
  std::vector<bool> answers;
  front()->loginWithThirdPartyId(kPermissions, [&](bool ok) { answers.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(network->calls("fetchThirdPartyId").size(), 1u);
  // The escaped form of "Ab_C1", so the id is in place by the time the callback has been called.
  EXPECT_EQ(front()->getThirdPartyId(), "_ab___c1");

  // The fetch refused, then the sign-in refused.
  answers.clear();
  // The sign-in is still allowed in this round, so the false answer comes from the fetch alone.
  network->scriptAnswer("fetchThirdPartyId", {FacebookHandler::kThirdPartyIdFailed, std::nullopt});
  front()->loginWithThirdPartyId(kPermissions, [&](bool ok) { answers.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<bool>{false});

  answers.clear();
  // With the old session left in place the sign-in could be answered without the agent, and the
  // refusal set next would have no effect.
  front()->logout();
  network->refuseLogin(true);
  front()->loginWithThirdPartyId(kPermissions, [&](bool ok) { answers.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<bool>{false});
  // One fetch from the first round and one from the second; the third ends at the sign-in.
  EXPECT_EQ(network->calls("fetchThirdPartyId").size(), 2u) << "no fetch after a refused sign-in";
}

// The wanted text is split at commas and each piece must equal a granted name, so "mail" does not
// match inside "email".
TEST_F(SocialFrontTest, PermissionChecksAreWholePiecesAgainstTheGrantedList) {
  network->setGrantedPermissions("email,public_profile");
  EXPECT_EQ(front()->getGrantedPermissions(), (Strings{"email", "public_profile"}));
  struct Case {
    const char* wanted;
    bool granted;
  };
  // An empty text asks for nothing and passes. A trailing comma adds no piece, so "email," is just
  // "email", but "email,,public_profile" has an empty piece in the middle, which is not in the
  // granted list.
  const Case cases[] = {
      {"", true},          {"email", true},  {"public_profile,email", true},
      {"user_friends", false}, {"Email", false}, {"mail", false},
      {"email,", true},    {"email,,public_profile", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    EXPECT_EQ(front()->isPermissionGranted(c.wanted), c.granted);
  }

  std::vector<bool> answers;
  front()->requestForPermission("email", [&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, std::vector<bool>{true}) << "granted already: at once";
  EXPECT_TRUE(network->calls("requestForPermission").empty());
  // Not granted yet, so this one goes to the plug-in and its answer joins the first after the
  // queue has run.
  front()->requestForPermission("user_friends", [&](bool ok) { answers.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
  EXPECT_EQ(network->calls("requestForPermission")[0].texts(), Strings{"user_friends"});
  // The grant shows in the list the front reads, so a later request for it would be answered at
  // once.
  EXPECT_TRUE(front()->isPermissionGranted("user_friends"));
}

// Code 3 carries the request id and the recipients in one comma-separated message, code 4 the text
// of a failure. Both reach the callback given to inviteFriend().
TEST_F(SocialFrontTest, GameRequestResultsAreSplitIntoTheInvite) {
  struct Case {
    const char* name;
    int code;
    std::optional<std::string> message;
    Invite expected;
  };
  // The piece before the first comma is the request id and the rest are recipients: "req-9,,p2"
  // gives "req-9" with an empty recipient and "p2". Code 3 without a message counts as failed,
  // with a fixed text in place of the missing one.
  const Case cases[] = {
      {"id and two recipients", 3, std::string("req-9,p1,p2"), {false, "", "req-9", {"p1", "p2"}}},
      {"no comma: the whole message is the id", 3, std::string("req-9"), {false, "", "req-9", {}}},
      {"empty pieces kept", 3, std::string("req-9,,p2"), {false, "", "req-9", {"", "p2"}}},
      {"success without a message", 3, std::nullopt,
       {true, "Invite success but request id is null", "", {}}},
      {"failure with its text", 4, std::string("cancelled"), {true, "cancelled", "", {}}},
      {"failure without a message", 4, std::nullopt, {true, "", "", {}}},
  };
  std::vector<Invite> invites;
  // Installs the callback that the cases below reuse; the fake's own answer is taken first so that
  // it cannot mix with theirs.
  front()->inviteFriend("Come and play", std::string("p1"), [&](Invite i) { invites.push_back(i); },
                        true);
  ASSERT_TRUE(pumpUntil([&] { return invites.size() == 1; }));
  EXPECT_EQ(invites[0].requestId, "req-1");
  EXPECT_EQ(invites[0].recipientIds, Strings{"p1"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    invites.clear();
    pluginSays(c.code, c.message);
    ASSERT_EQ(invites.size(), 1u) << "the kept callback is called again";
    EXPECT_EQ(invites[0].isFailed, c.expected.isFailed);
    EXPECT_EQ(invites[0].message, c.expected.message);
    EXPECT_EQ(invites[0].requestId, c.expected.requestId);
    EXPECT_EQ(invites[0].recipientIds, c.expected.recipientIds);
  }
}

// The recipients travel as one text: a list is joined with commas, an empty list gives an empty
// text, and a single string goes through as it is, commas included.
TEST_F(SocialFrontTest, GameRequestsPassTheirTextsAndFlag) {
  auto ignore = [](Invite) {};
  front()->inviteFriend("Hi", std::vector<std::string>{"a", "b", "c"}, ignore, true);
  front()->inviteFriend("Hi", std::vector<std::string>{}, ignore, false);
  front()->inviteFriend("Hi", std::string("x,y"), ignore, true);
  const auto calls = network->calls("gameRequest");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].texts(), (Strings{"Hi", "a,b,c"}));
  EXPECT_EQ(calls[1].texts(), (Strings{"Hi", ""}));
  EXPECT_EQ(calls[2].texts(), (Strings{"Hi", "x,y"}));
  // The flag follows the two texts, hence index 2; std::get also checks that it was sent as a bool
  // and not as text.
  EXPECT_EQ(std::get<bool>(calls[0].params.at(2)), true);
  EXPECT_EQ(std::get<bool>(calls[1].params.at(2)), false);
}

// All callbacks write to one list, so a result that reached the wrong one, or more than one, would
// show. They stay installed from case to case: the login callback alone is used by four codes.
TEST_F(SocialFrontTest, EachResultCodeReachesItsCallback) {
  std::vector<std::string> seen;
  network->refuseLogin(true);  // no session: 0, 1 and 10 call back false
  front()->login("", [&](bool ok) { seen.push_back(std::string("login ") + (ok ? "yes" : "no")); });
  front()->share("a", "b", "c", [&](bool ok) { seen.push_back(std::string("share ") + (ok ? "yes" : "no")); });
  front()->appRequest([&](bool ok) { seen.push_back(std::string("invite ") + (ok ? "yes" : "no")); },
                      "Join me", "");
  front()->getRefferalCode([&](const std::string& code) { seen.push_back("code " + code); });
  // With nothing granted, the request for "x" cannot be answered at once and has to go to the
  // plug-in.
  network->setGrantedPermissions("");
  front()->requestForPermission("x", [&](bool ok) { seen.push_back(std::string("permission ") + (ok ? "yes" : "no")); });
  runQueued();  // the fake's own answers
  seen.clear();

  struct Case {
    int code;
    std::optional<std::string> message;
    Strings expected;
  };
  // Codes 5 and 6 belong to share, 8 and 9 to the app invite, 12 and 13 to the referral code, 17
  // and 18 to the permission. Code 13 calls back with an empty code instead of staying silent.
  // Rows with an empty list must call none of these callbacks; 3 and 4 are covered by the game
  // request test.
  const Case cases[] = {
      {0, std::nullopt, {"login no"}},
      {1, std::string("x"), {"login no"}},
      {2, std::nullopt, {}},
      {5, std::nullopt, {"share yes"}},
      {6, std::string("x"), {"share no"}},
      {8, std::nullopt, {"invite yes"}},
      {9, std::nullopt, {"invite no"}},
      {10, std::string("id"), {"login no"}},
      {11, std::nullopt, {"login no"}},
      {12, std::string("REF-7"), {"code REF-7"}},
      {13, std::nullopt, {"code "}},
      {14, std::nullopt, {}},
      {15, std::nullopt, {}},
      {16, std::nullopt, {}},
      {17, std::nullopt, {"permission yes"}},
      {18, std::nullopt, {"permission no"}},
      {19, std::nullopt, {}},
      {-1, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    seen.clear();
    pluginSays(c.code, c.message);
    EXPECT_EQ(seen, c.expected);
  }
  // Code 0 answered no in the table and answers yes now: the login result follows the session, not
  // the code alone.
  network->setSignedIn(true);
  seen.clear();
  pluginSays(0);
  EXPECT_EQ(seen, Strings{"login yes"});
  EXPECT_EQ(network->calls("share")[0].texts(), (Strings{"a", "b", "c"}));
  EXPECT_EQ(network->calls("appInvite")[0].texts(), (Strings{"Join me", ""}));
}

// Until the plug-in has answered, getGender() returns an empty text and sends a request;
// afterwards the kept answer is returned without one.
TEST_F(SocialFrontTest, TheGenderIsAskedUntilThePluginHasToldIt) {
  EXPECT_EQ(front()->getGender(), "");
  EXPECT_EQ(network->calls("getGender").size(), 1u);
  ASSERT_TRUE(pumpUntil([&] { return !front()->getGender().empty(); }));
  EXPECT_EQ(front()->getGender(), "female");
  // The wait above calls getGender() repeatedly and may have sent several requests, so the count
  // is taken here and not assumed to be one.
  const size_t asked = network->calls("getGender").size();
  EXPECT_EQ(front()->getGender(), "female");
  EXPECT_EQ(network->calls("getGender").size(), asked) << "not asked again";
}

TEST_F(SocialFrontTest, WithoutThePluginCallsOnlyLogAndKeepNoCallback) {
  network = nullptr;
  plat::plugin::PluginManager::getInstance()->reset();
  // The fake now goes by another plug-in name: the front's lookup fails, while the agent side of
  // the same fake still works.
  network = std::make_unique<FakeSocialNetwork>("", "SomeOtherPlugin");
  network->setSignedIn(true);
  std::vector<std::string> seen;
  front()->getRefferalCode([&](const std::string& code) { seen.push_back("code " + code); });
  front()->share("a", "b", "c", [&](bool) { seen.push_back("share"); });
  front()->appRequest([&](bool) { seen.push_back("invite"); }, "x", "");
  front()->inviteFriend("m", std::string("p"), [&](Invite) { seen.push_back("game request"); }, true);
  front()->activateApp();
  EXPECT_EQ(front()->getGender(), "");
  EXPECT_TRUE(front()->getGrantedPermissions().empty());
  EXPECT_FALSE(front()->isPermissionGranted("email"));
  // These codes would reach the game request, share, app invite and referral callbacks if the
  // calls above had kept them.
  for (int code : {3, 4, 5, 8, 12}) pluginSays(code, std::string("x"));
  EXPECT_TRUE(seen.empty());
  const Strings lines = logLines(FacebookHandler::kTag);
  // A lower bound: eight calls on the front precede it, and the test does not require a line from
  // each of them.
  EXPECT_GE(std::count(lines.begin(), lines.end(), "not able to initiate protocolUser"), 6);
  EXPECT_TRUE(network->calls().empty());

  // The permission callback is kept before the plug-in is looked at; the
  // sign-in goes through the agent regardless.
  front()->requestForPermission("email", [&](bool ok) { seen.push_back(ok ? "permission" : "-"); });
  pluginSays(17);
  EXPECT_EQ(seen, Strings{"permission"});
  std::vector<bool> answers;
  front()->login("email", [&](bool ok) { answers.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<bool>{true});
}

// Marked texts are sent through the sign-in, the id fetch and both game request results, then
// looked for in the log lines and in the files under the test's home.
TEST_F(SocialFrontTest, NoLogLineCarriesTheTokenOrAMessage) {
  FakeSocialNetwork::Account account;
  account.accessToken = "secret-token-77";
  // The capital makes two spellings to look for: the raw id holds "Secret", its escaped form
  // "_secret_id" holds "secret".
  account.thirdPartyId = "SecretId";
  network->setAccount(account);
  std::vector<bool> answers;
  front()->loginWithThirdPartyId(kPermissions, [&](bool ok) { answers.push_back(ok); });
  ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
  pluginSays(3, std::string("secret-request,secret-friend"));
  pluginSays(4, std::string("secret-failure"));
  // Shows that the marked token really reached the front; together with the non-empty log this
  // keeps the search below from passing on nothing.
  EXPECT_EQ(front()->getAccessToken(), "secret-token-77");
  ASSERT_FALSE(log.lines().empty());
  for (const plat::SystemLogLine& line : log.lines()) {
    EXPECT_EQ(line.text.find("secret"), std::string::npos) << line.tag << ": " << line.text;
    EXPECT_EQ(line.text.find("Secret"), std::string::npos) << line.tag << ": " << line.text;
  }
  EXPECT_TRUE(testsupport::filesContaining(home.path(), "secret").empty());
}

}  // namespace
