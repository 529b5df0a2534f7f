// Deep links, the URL actions, the soft update and the support mail: the
// hub's link members, each handed to its links service.
#include "Classes/app/AppController.h"
#include "Classes/app/Links.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"

// Passes link handling to m_links, which is a direct member and so needs no null test. A link is
// held there as pending until processDeepLinkURL() runs it or clearDeepLinkURL() drops it. The
// referral code is the exception, as it is read from the user defaults.
void AppController::processDeepLinkURL(bool atTable) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_links.runPending(atTable);
}

std::string AppController::getDeepLinkReferralCodeString() {
  TIVOKA_MAIN_THREAD_ONLY();
  return plat::UserDefault::getInstance()->getStringForKey("ReferralCodeKey");
}

void AppController::sendEmailToSupport() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_links.mailSupport();
}

std::string AppController::getQueryAndSupportUrl() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_links.supportAddress();
}

std::string AppController::getSupportEmailMessageBody() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_links.supportMailBody();
}

// The unnamed string and int are ignored: the key-value pairs and atTable alone decide what run()
// does.
bool AppController::processReceivedUrlWithActionKeyAndCallbackTypeAndInvokeType(
    const std::map<std::string, std::string>& keyValues, const std::string&, int, bool atTable) {
      TIVOKA_MAIN_THREAD_ONLY();
      return m_links.run(keyValues, atTable);
    }

void AppController::softUpdate() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_links.softUpdate();
}

void AppController::clearDeepLinkURL() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_links.dropPending();
}

// Gives a copy, which later changes in m_links do not reach.
std::map<std::string, std::string> AppController::getUrlMap() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_links.m_urlMap;
}

// Gives a reference into m_links, unlike getUrlMap(), so its contents can change under a caller
// that keeps it.
const std::map<std::string, std::string>& AppController::getDeepLinkKeyValue() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_links.m_deepLinkKeyValue;
}

// Null when m_links holds no update record; ownership stays with m_links.
SoftUpdateInfo* AppController::getSoftUpdateInfo() const {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_links.m_softUpdateInfo.get();
}

Links& AppController::links() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_links;
}
