// Deep links, the URL actions, the soft update and the support mail: the
// hub's link members, each handed to its links service.
#include "Classes/app/AppController.h"
#include "Classes/app/Links.h"
#include "platform/UserDefault.h"

void AppController::processDeepLinkURL(bool atTable) { m_links.runPending(atTable); }

std::string AppController::getDeepLinkReferralCodeString() {
  return plat::UserDefault::getInstance()->getStringForKey("ReferralCodeKey");
}

void AppController::sendEmailToSupport() { m_links.mailSupport(); }

std::string AppController::getQueryAndSupportUrl() { return m_links.supportAddress(); }

std::string AppController::getSupportEmailMessageBody() { return m_links.supportMailBody(); }

bool AppController::processReceivedUrlWithActionKeyAndCallbackTypeAndInvokeType(
    const std::map<std::string, std::string>& keyValues, const std::string&, int, bool atTable) {
  return m_links.run(keyValues, atTable);
}

void AppController::softUpdate() { m_links.softUpdate(); }

void AppController::clearDeepLinkURL() { m_links.dropPending(); }

std::map<std::string, std::string> AppController::getUrlMap() const { return m_links.urls; }

const std::map<std::string, std::string>& AppController::getDeepLinkKeyValue() const { return m_links.pending; }

SoftUpdateInfo* AppController::getSoftUpdateInfo() const { return m_links.softUpdateInfo.get(); }

Links& AppController::links() { return m_links; }
