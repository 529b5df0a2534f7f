// Links: the deep link kept until it can run, what a link's parameters ask
// the game to do (the URL actions), the soft update's store link, and the
// support mail with the facts the support team asks for. The hub's link
// members forward here; its link fields are this object's.
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "GameLib/tasks/records/LobbyRecords.h"

class AppController;

class Links {
 public:
  using KeyValues = std::map<std::string, std::string>;
  explicit Links(AppController& hub) : hub_(hub) {}
  Links(const Links&) = delete;
  Links& operator=(const Links&) = delete;

  // Runs the pending deep link when signed in and in front; a link that
  // arrived meanwhile stays for the next call.
  void runPending(bool atTable);
  // False keeps the link pending: the hub tries again at its next chance.
  bool run(const KeyValues& keyValues, bool atTable);
  void softUpdate();
  // A link a page asked for, or the page's close address.
  bool takePageLink(const std::string& url);
  void mailSupport() const;
  std::string supportAddress() const;
  std::string supportMailBody() const;

  KeyValues pending;
  KeyValues urls;
  std::unique_ptr<SoftUpdateInfo> softUpdateInfo;

 private:
  AppController& hub_;
};
