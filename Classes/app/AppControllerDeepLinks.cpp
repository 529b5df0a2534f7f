// Deep links kept until they can run, the referral code, and the support
// mail with the facts the support team asks for.
#include <map>
#include <string>

#include "Classes/app/AppController.h"
#include "Classes/app/HubInternal.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/GameHelper.h"
#include "GameLib/tasks/TaskManager.h"
#include "GameLib/xmpp/session/CJabber.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/UserDefault.h"

namespace {

constexpr const char* kTag = "APPCONTROLLER";
constexpr const char* kSupportSubject = "Zorva Tivoka : Support";

}  // namespace

void AppController::processDeepLinkURL(bool atTable) {
  hub::logDebug(kTag, "SIZE OF m_deepLinkKeyValue..%i", static_cast<int>(m_deepLinkKeyValue.size()));
  if (m_deepLinkKeyValue.empty()) return;
  hub::logDebug(kTag, "SIZE OF m_deepLinkKeyValue.found");
  const bool signedIn = CJabber::isJabberInitialised() && CJabber::getInstance()->IsLoggedIn();
  if (!signedIn || m_isInBackground) return;
  const std::map<std::string, std::string> link = m_deepLinkKeyValue;
  if (!processReceivedUrlWithActionKeyAndCallbackTypeAndInvokeType(link, "", kDeepLinkInvokeSource, atTable))
    return;
  // A link that arrived while this one ran stays for the next call.
  if (m_deepLinkKeyValue == link) m_deepLinkKeyValue.clear();
}

std::string AppController::getDeepLinkReferralCodeString() {
  return plat::UserDefault::getInstance()->getStringForKey("ReferralCodeKey");
}

void AppController::sendEmailToSupport() {
  GameHelper::getInstance()->WriteEmailTo(getQueryAndSupportUrl(), kSupportSubject, getSupportEmailMessageBody());
}

std::string AppController::getQueryAndSupportUrl() {
  if (m_gameStuff && !m_gameStuff->help.empty()) return m_gameStuff->help;
  return plat::UserDefault::getInstance()->getStringForKey(kSupportAddressKey, kDefaultSupportAddress);
}

std::string AppController::getSupportEmailMessageBody() {
  plat::UserDefault* settings = plat::UserDefault::getInstance();
  std::string loginId;
  std::string loginType;
  std::string socialId;
  if (settings->getStringForKey("LoginKey") == "Facebook") {
    loginId = settings->getStringForKey("FB_AccountUserIdIdKey");
    loginType = "FACEBOOK";
  } else {
    loginId = settings->getStringForKey("GuestLoginKey");
    if (!loginId.empty()) loginType = "GUEST";
    socialId = settings->getStringForKey("FB_AccountUserIdIdKey");
  }
  zorva::DeviceHelper* device = zorva::DeviceHelper::getInstance();

  std::string body;
  auto line = [&body](const std::string& text) { body += text + "\n"; };
  line("********** DO NOT DELETE **********");
  line("Device id : " + (g_mainApp ? g_mainApp->GetDeviceId() : std::string()));
  if (!loginId.empty()) {
    line("User id : " + (m_mineInfo ? m_mineInfo->GetJid().BareJid().Str() : std::string()));
    line("Login Type: " + loginType);
  }
  if (!socialId.empty()) line("FB id: " + socialId);
  line("Version : " + device->getAppVersion());
  line("Platform : " + GameHelper::getInstance()->getPlatform());
  line("OS Version : " + device->getDeviceOsVer());
  line("Device Model : " + device->getDeviceModel() + ", " + device->getDeviceOEM());
  line("AVG  : " + getVersionForLua(settings->getStringForKey("lua_url")));
  line("***********************************");
  line("");
  return body;
}
