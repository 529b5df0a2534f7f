// Friends and sharing: a pushed friends list merged into the friend store
// (the user's own record rebuilt from his entry), friends' presence
// notices, the friends' leaderboard (every listed player made known to the
// friend store, the user's row with his own balance, ranked by chips), the
// friends list popup, and the shares the invite record's texts start. It
// owns the leaderboard's rows; the hub's friends members forward here and
// its field of the same name is this object's.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/SessionHub.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"

class AppController;
class FriendListLayer;

class Friends {
 public:
  using Rows = std::vector<std::unique_ptr<LeaderInfoStruct>>;
  explicit Friends(AppController& hub) : hub_(hub) {}
  Friends(const Friends&) = delete;
  Friends& operator=(const Friends&) = delete;

  void takeList(const CPPFriendsList& list);
  FriendListLayer* popup() const;
  void openPopup() const;
  void refreshPopup() const;
  void refreshLeaderboardScreens() const;
  void updateMessageButtons() const;
  void takeLeaderboard(Rows rows);
  // The user's row with his balance, ranked by chips.
  void rankLeaderboard() const;
  void openInvitePopup() const;
  void openCouponPopup(const std::string& code) const;
  void shareViaSocial() const;
  void shareViaWhatsApp() const;
  void shareViaOthers() const;

  std::unique_ptr<Rows> leaderboard;

 private:
  AppController& hub_;
};
