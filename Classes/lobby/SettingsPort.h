// What the settings, about and update popups ask of the application: the
// switches, the legal and support pages, signing out and the store page.
// The hub implements it.
//
// Main thread only.
#pragma once

#include <string>

#include "Classes/lobby/PictureSource.h"

class CFriend;

class SettingsPort : public PictureSource {
 public:
  virtual bool isPushEnabled() const = 0;
  virtual void setPushEnabled(bool on) = 0;
  virtual bool isActivityNotificationOn() const = 0;
  virtual void setActivityNotificationOn(bool on) = 0;
  virtual bool isChatNotificationOn() const = 0;
  virtual void setChatNotificationOn(bool on) = 0;
  virtual std::string getPrivacyAndLegalUrl() = 0;
  virtual std::string getTermsAndConditionsUrl() = 0;
  virtual std::string getQueryAndSupportUrl() = 0;
  virtual void sendEmailToSupport() = 0;
  virtual void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) = 0;
  virtual void doFBLogOut() = 0;
  // The signed-in user's own record, or null.
  virtual const CFriend* getMineInfo() const = 0;
  // Opens the update's store page.
  virtual void softUpdate() = 0;
};
