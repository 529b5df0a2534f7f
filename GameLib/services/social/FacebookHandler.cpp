/*
 * Two channels carry the work: operations sent to the plug-in, whose results return through
 * onActionResult as numeric codes, and requests to the agent, whose answers return through lambdas
 * guarded by m_alive. An operation keeps its caller's callback in a member, and the matching
 * result code picks that member. Sign-in crosses both channels, since the agent opens the session
 * while the plug-in supplies permissions and the third-party id. Friend lists run as a loop of
 * requestPage and onPage over one FriendFetch, closed by finishFetch. Nothing here locks, so all
 * calls belong on one thread.
 */
#include "GameLib/services/social/FacebookHandler.h"

#include <rapidjson/document.h>

#include <utility>

#include "GameLib/services/analytics/AnalyticsHandler.h"
#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/social/CommaList.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/plugin/SocialAgent.h"

using plat::plugin::PluginManager;
using plat::plugin::ProtocolUser;
using plat::plugin::SocialAgent;

namespace {

FacebookHandler* g_instance = nullptr;

void debugLine(const char* text) {
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, FacebookHandler::kTag,
                                      std::string(text));
}

// A member's text; empty when it is missing or not a text.
std::string textMember(const rapidjson::Value& object, const char* name) {
  // FindMember needs a JSON object, so callers check that first. The explicit length keeps a text
  // whole even if it contains a zero character.
  auto it = object.FindMember(name);
  if (it == object.MemberEnd() || !it->value.IsString()) return std::string();
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

// Null stands for "not an object", "no such member" and "member of another type" alike, so nested
// lookups can stop at the first null.
const rapidjson::Value* objectMember(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
}

}  // namespace

FacebookHandler* FacebookHandler::getInstance() {
  if (!g_instance) g_instance = new FacebookHandler();
  return g_instance;
}

// Safe to call without an instance, as deleting null does nothing. The next getInstance builds a
// new front and loads the plug-in again.
void FacebookHandler::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

// The cast gives null when the plug-in is absent or of another type. The front still works then
// for what the agent does alone, and protocolUser stays null for havePlugin to test.
FacebookHandler::FacebookHandler() {
  auto* loaded = dynamic_cast<ProtocolUser*>(PluginManager::getInstance()->loadPlugin(kPluginName));
  if (loaded) {
    protocolUser = loaded;
    protocolUser->setActionListener(this);
  }
  // The source holds a bare this, which is why the destructor must take it back.
  zorva::AnalyticsHandler::setGenderSource([this] { return getGender(); });
}

// The order matters: the gender source and the listener are withdrawn before the plug-in is
// unloaded, so neither can call into an object being torn down. Agent answers still on their way
// are stopped by m_alive, which expires with the members.
FacebookHandler::~FacebookHandler() {
  zorva::AnalyticsHandler::setGenderSource(nullptr);
  if (protocolUser) {
    protocolUser->setActionListener(nullptr);
    PluginManager::getInstance()->unloadPlugin(kPluginName);
    protocolUser = nullptr;
  }
}

bool FacebookHandler::havePlugin() {
  if (protocolUser) return true;
  zorva::Log::getInstance()->writeLog(zorva::Log::LOG_ERROR, kTag,
                                      std::string("not able to initiate protocolUser"));
  return false;
}

void FacebookHandler::call(const char* operation, const std::vector<plat::plugin::Param>& params) {
  if (havePlugin()) protocolUser->callFuncWithParam(operation, params);
}

void FacebookHandler::callIf(const BoolCallback& callback, bool value) {
  // A copy: the callback may replace the kept one while it runs.
  BoolCallback run = callback;
  // loginWithThirdPartyId shows the need for the copy: its lambda is run from m_loginCallback and
  // assigns m_loginCallback. Run in place, it would destroy its own captures midway. An empty
  // callback is allowed and skipped.
  if (run) run(value);
}

void FacebookHandler::callLogin(bool success) { callIf(m_loginCallback, success); }

// ---------------------------------------------------------------- plug-in calls

void FacebookHandler::publishInstall() { call("publishInstall"); }
void FacebookHandler::activateApp() { call("activateApp"); }
void FacebookHandler::deactivateApp() { call("deactivateApp"); }
void FacebookHandler::fetchThirdPartyId() { call("fetchThirdPartyId"); }

std::vector<std::string> FacebookHandler::getGrantedPermissions() {
  if (!havePlugin()) return {};
  return zorva::getVectorFromCommaSeperatedString(
      protocolUser->callStringFuncWithParam("getPermissionList"));
}

void FacebookHandler::requestForPermission(const std::string& permissions,
                                           BoolCallback callback) {
  // An empty permission text counts as granted, so it is answered with true here and nothing is
  // asked of the plug-in. This path leaves the kept permission callback alone.
  if (isPermissionGranted(permissions)) {
    callIf(callback, true);
    return;
  }
  m_permissionCallback = std::move(callback);
  call("requestForPermission", {permissions});
}

void FacebookHandler::restoreSession(const std::string& userId, const std::string& accessToken) {
  call("restoreSession", {userId, accessToken});
}

void FacebookHandler::inviteFriendHelper(const std::string& message,
                                         const std::string& recipients, InviteCallback callback,
                                         bool flag) {
  if (!havePlugin()) return;
  protocolUser->callFuncWithParam("gameRequest", {message, recipients, flag});
  // Kept only after the call, which relies on the result arriving later and not from inside
  // callFuncWithParam. The share, app invite and referral code operations follow the same order.
  m_inviteCallback = std::move(callback);
}

void FacebookHandler::share(const std::string& text1, const std::string& text2,
                            const std::string& text3, BoolCallback callback) {
  if (!havePlugin()) return;
  protocolUser->callFuncWithParam("share", {text1, text2, text3});
  m_shareCallback = std::move(callback);
}

// The first call normally returns an empty text: it only sends the question, and the kGender
// result fills m_gender for later calls. Each call made while the gender is still empty asks
// again.
std::string FacebookHandler::getGender() {
  if (m_gender.empty() && havePlugin()) protocolUser->callFuncWithParam("getGender");
  return m_gender;
}

void FacebookHandler::appRequest(BoolCallback callback, const std::string& inviteText,
                                 const std::string& secondText) {
  if (!havePlugin()) return;
  protocolUser->callFuncWithParam("appInvite", {inviteText, secondText});
  m_appInviteCallback = std::move(callback);
}

void FacebookHandler::getRefferalCode(CodeCallback callback) {
  if (!havePlugin()) return;
  protocolUser->callFuncWithParam("getRefferalCode");
  m_referralCodeCallback = std::move(callback);
}

// ---------------------------------------------------------------- the session

void FacebookHandler::login(const std::string& permissions, LoginCallback callback) {
  debugLine("login");
  // Stored before the shortcut because both paths answer through callLogin. A sign-in still
  // waiting for its answer loses its callback here and is not told.
  m_loginCallback = std::move(callback);
  // The agent is skipped only if the session is complete and the permissions are all there. With
  // an empty permission text the session alone decides.
  if (isLoggedIn() && isPermissionGranted(permissions)) {
    callLogin(true);
    return;
  }
  // The lambda may run after the front is destroyed, so it tests this weak pointer before it
  // touches any member.
  std::weak_ptr<bool> alive = m_alive;
  SocialAgent::getInstance()->login(permissions, [this, alive](int code, const std::string&) {
    if (!alive.lock()) return;
    zorva::Log::getInstance()->writeLog(zorva::Log::LOG_DEBUG, kTag, "login result %d", code);
    // The outcome is read from the session itself; the agent's code is only logged.
    callLogin(isLoggedIn());
  });
}

void FacebookHandler::loginWithThirdPartyId(const std::string& permissions,
                                            LoginCallback callback) {
  // The caller's callback is wrapped, so a successful sign-in leads to the fetch instead of an
  // answer. A failed one is answered at once.
  login(permissions, [this, callback](bool success) {
    if (!success) {
      callIf(callback, false);
      return;
    }
    // Results 10 and 11 of the fetch answer the caller.
    m_loginCallback = callback;
    // The wrapper has to be replaced before this call: result 10 runs the kept login callback, and
    // the wrapper would fetch again, round after round.
    fetchThirdPartyId();
  });
}

// The agent's own flag is not enough; a session missing its token or user id counts as signed out.
bool FacebookHandler::isLoggedIn() {
  SocialAgent* agent = SocialAgent::getInstance();
  return agent->isLoggedIn() && !agent->getAccessToken().empty() &&
         !agent->getUserID().empty();
}

// Names must match exactly, and one missing name fails the whole test: wanted "a,b" against
// granted "b,c" stops at "a" with false. Without the plug-in the granted list is empty, so any
// wanted name gives false.
bool FacebookHandler::isPermissionGranted(const std::string& permissions) {
  const std::vector<std::string> wanted = zorva::getVectorFromCommaSeperatedString(permissions);
  if (wanted.empty()) return true;
  const std::vector<std::string> granted = getGrantedPermissions();
  for (const std::string& permission : wanted) {
    bool found = false;
    for (const std::string& have : granted) found = found || have == permission;
    if (!found) return false;
  }
  return true;
}

void FacebookHandler::logout() {
  m_thirdPartyId.clear();
  SocialAgent::getInstance()->logout();
}

std::string FacebookHandler::getAccessToken() {
  SocialAgent* agent = SocialAgent::getInstance();
  return agent->isLoggedIn() ? agent->getAccessToken() : std::string();
}

std::string FacebookHandler::getUserId() { return SocialAgent::getInstance()->getUserID(); }

std::string FacebookHandler::getThirdPartyId() {
  // Upper-case letters become "_" and the lower-case letter, "_" becomes "__".
  std::string escaped;
  // For example "aB_c" becomes "a_b__c". Doubling the underscore keeps the result unambiguous, so
  // ids that differ only in case remain different where case is ignored.
  for (char c : m_thirdPartyId) {
    if (c >= 'A' && c <= 'Z') {
      escaped += '_';
      escaped += static_cast<char>(c - 'A' + 'a');
    } else if (c == '_') {
      escaped += "__";
    } else {
      escaped += c;
    }
  }
  return escaped;
}

// ---------------------------------------------------------------- game requests

void FacebookHandler::inviteFriend(const std::string& message, const std::string& recipients,
                                   InviteCallback callback, bool flag) {
  inviteFriendHelper(message, recipients, std::move(callback), flag);
}

void FacebookHandler::inviteFriend(const std::string& message,
                                   const std::vector<std::string>& recipients,
                                   InviteCallback callback, bool flag) {
  inviteFriendHelper(message, social::joinWithCommas(recipients), std::move(callback), flag);
}

// ---------------------------------------------------------------- friend lists

void FacebookHandler::getInvitableFriends(FriendsCallback callback) {
  getInvitableFriends(getAccessToken(), std::move(callback));
}

void FacebookHandler::getGameFriends(FriendsCallback callback) {
  getGameFriends(getAccessToken(), std::move(callback));
}

void FacebookHandler::getInvitableFriends(const std::string&, FriendsCallback callback) {
  startFetch(m_invitable, std::move(callback));
}

void FacebookHandler::getGameFriends(const std::string&, FriendsCallback callback) {
  startFetch(m_game, std::move(callback));
}

// Joins the current fetch instead of starting one: generation, gathered friends and callback stay,
// and the page is added to them.
void FacebookHandler::getInvitableFriends(const std::string& after) {
  requestPage(m_invitable, after);
}

void FacebookHandler::getGameFriends(const std::string& after) { requestPage(m_game, after); }

// The code plays no part. A failed request shows in its body, which either does not parse or
// brings no further page, and so ends the fetch.
void FacebookHandler::onInvitableFriendsRetrieved(int, const std::string& answer) {
  onPage(m_invitable, answer);
}

void FacebookHandler::onGameFriendsRetrieved(int, const std::string& answer) {
  onPage(m_game, answer);
}

void FacebookHandler::startFetch(FriendFetch& fetch, FriendsCallback callback) {
  // Pages of an older fetch that are still on their way are ignored.
  ++fetch.generation;
  // Everything gathered by the dropped fetch must go. An old cursor left in the set would look
  // already followed and end the new fetch early, and old friends would be delivered with the new
  // ones.
  fetch.pages = 0;
  fetch.cursors.clear();
  fetch.friends.clear();
  requestPage(fetch, std::string());
  // Set last, so the first page must not be answered from inside requestPage. The dropped fetch's
  // callback is overwritten without being called.
  fetch.callback = std::move(callback);
}

void FacebookHandler::requestPage(FriendFetch& fetch, const std::string& after) {
  plat::plugin::StringMap params{{"limit", kPageSize}};
  if (!after.empty()) params["after"] = after;
  std::weak_ptr<bool> alive = m_alive;
  const uint64_t generation = fetch.generation;
  // The list is recognised by address, so fetch must be one of the two members; anything but
  // m_invitable is handled as the game list.
  const bool invitable = &fetch == &m_invitable;
  SocialAgent::getInstance()->api(
      fetch.path, SocialAgent::HttpMethod::kGet, params,
      [this, alive, generation, invitable](int code, const std::string& answer) {
        if (!alive.lock()) return;
        FriendFetch& running = invitable ? m_invitable : m_game;
        // For example, a page asked for in generation 3 is dropped once a new fetch has raised the
        // number to 4.
        if (running.generation != generation) return;
        if (invitable)
          onInvitableFriendsRetrieved(code, answer);
        else
          onGameFriendsRetrieved(code, answer);
      });
}

void FacebookHandler::onPage(FriendFetch& fetch, const std::string& answer) {
  ++fetch.pages;
  rapidjson::Document page;
  page.Parse(answer.c_str(), answer.size());
  // A broken page ends the fetch but does not discard it: if page 3 fails, the friends of pages 1
  // and 2 are still delivered.
  if (page.HasParseError() || !page.IsObject()) {
    finishFetch(fetch);
    return;
  }
  auto data = page.FindMember("data");
  if (data != page.MemberEnd() && data->value.IsArray()) {
    for (const rapidjson::Value& entry : data->value.GetArray()) {
      // Entries that are not objects are skipped, while an object without a name or id still
      // becomes a friend, with empty texts.
      if (!entry.IsObject()) continue;
      auto pal = std::make_unique<CFriend>(textMember(entry, "name"), textMember(entry, "id"),
                                           std::string(), "offline");
      // The link sits at picture, data, url. A gap at any level leaves the friend without an image
      // link.
      if (fetch.withPictures) {
        const rapidjson::Value* picture = objectMember(entry, "picture");
        const rapidjson::Value* pictureData = picture ? objectMember(*picture, "data") : nullptr;
        const std::string url = pictureData ? textMember(*pictureData, "url") : std::string();
        if (!url.empty()) pal->setImageLink(url);
      }
      fetch.friends.push_back(std::move(pal));
    }
  }
  const rapidjson::Value* paging = objectMember(page, "paging");
  const rapidjson::Value* cursors = paging ? objectMember(*paging, "cursors") : nullptr;
  // The cursor alone does not prove that more follows, since a last page can carry one too; "next"
  // decides.
  const bool hasNext = paging && paging->HasMember("next");
  // Without cursors this end iterator is only a filler of the right type. The test below checks
  // cursors first, so iterators of two different objects are never compared.
  auto after = cursors ? cursors->FindMember("after") : page.MemberEnd();
  if (hasNext && cursors && after != cursors->MemberEnd() && after->value.IsString()) {
    const std::string cursor(after->value.GetString(), after->value.GetStringLength());
    // A cursor seen before would go round for ever; the cap bounds the rest.
    if (fetch.pages < kMaxFriendPages && fetch.cursors.insert(cursor).second) {
      // With a cap of 20, pages 1 to 19 can get here and the 20th finishes, so at 1000 a page a
      // fetch asks for at most 20000 entries.
      requestPage(fetch, cursor);
      return;
    }
  }
  finishFetch(fetch);
}

void FacebookHandler::finishFetch(FriendFetch& fetch) {
  // The friends move to a local and the fetch is reset before the callback runs, because the
  // callback may start a new fetch on the same object.
  FriendList friends = std::move(fetch.friends);
  fetch.friends.clear();
  fetch.pages = 0;
  fetch.cursors.clear();
  // A new fetch from inside the callback must not be taken for this one.
  ++fetch.generation;
  // Copied because a new fetch started by the callback overwrites fetch.callback while it is
  // running.
  FriendsCallback callback = fetch.callback;
  if (callback) callback(std::move(friends));
}

// ---------------------------------------------------------------- plug-in results

void FacebookHandler::onActionResult(ProtocolUser*, int code,
                                     const std::optional<std::string>& message) {
  const std::string text = message.value_or(std::string());
  switch (code) {
    case kLoginSucceed:
    case kLoginFailed:
      callLogin(isLoggedIn());
      break;
    case kInviteSucceed: {
      debugLine("Invite Success called ");
      InviteCallback callback = m_inviteCallback;
      if (!callback) break;
      Invite invite;
      // A missing message is told apart from an empty one, which is why message is tested and not
      // text. Without it the invite is reported as failed despite the success code.
      if (!message) {
        invite.isFailed = true;
        invite.message = "Invite success but request id is null";
      } else {
        std::vector<std::string> pieces = zorva::getVectorFromCommaSeperatedString(text);
        // The first piece is the request id and the rest are recipients: "77,1,2" gives id "77"
        // and recipients "1" and "2". The check guards front() and begin() + 1; a single piece
        // leaves the recipients empty.
        if (!pieces.empty()) {
          invite.requestId = pieces.front();
          invite.recipientIds.assign(pieces.begin() + 1, pieces.end());
        }
      }
      callback(std::move(invite));
      break;
    }
    case kInviteFailed: {
      debugLine("Invite Error called ");
      InviteCallback callback = m_inviteCallback;
      if (!callback) break;
      Invite invite;
      invite.isFailed = true;
      invite.message = text;
      callback(std::move(invite));
      break;
    }
    case kShareSucceed:
      debugLine("Sharing success");
      callIf(m_shareCallback, true);
      break;
    case kShareFailed:
      debugLine("Sharing Error called ");
      callIf(m_shareCallback, false);
      break;
    case kGender:
      debugLine("Gender Type called ");
      m_gender = text;
      break;
    case kAppInviteSucceed:
    case kAppInviteFailed:
      callIf(m_appInviteCallback, code == kAppInviteSucceed);
      break;
    case kThirdPartyIdSucceed:
      // Stored before the login callback runs, so the callback can already read it through
      // getThirdPartyId.
      m_thirdPartyId = text;
      callLogin(isLoggedIn());
      break;
    case kThirdPartyIdFailed:
      // False here means the id was not obtained; the session itself may still be open.
      callLogin(false);
      break;
    case kReferralCodeSucceed:
    // The callback gets the text alone for either result, and an empty one if the plug-in sent no
    // message.
    case kReferralCodeFailed: {
      CodeCallback callback = m_referralCodeCallback;
      if (callback) callback(text);
      break;
    }
    case kPermissionSucceed:
    case kPermissionFailed:
      callIf(m_permissionCallback, code == kPermissionSucceed);
      break;
    default:
      break;
  }
}
