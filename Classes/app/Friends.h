// Friends and sharing: a pushed friends list merged into the friend store
// (the user's own record rebuilt from his entry), friends' presence
// notices, the friends' leaderboard (every listed player made known to the
// friend store, the user's row with his own balance, ranked by chips), the
// friends list popup, and the shares the invite record's texts start. It
// owns the leaderboard's rows; the hub's friends members forward here.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/SessionHub.h"
#include "Classes/app/ServicePorts.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "platform/MainThread.h"

class FriendListLayer;
struct InviteInfo;

class Friends {
 public:
  using Rows = std::vector<std::unique_ptr<LeaderInfoStruct>>;
  // What the friends ask of the hub.
  class Host : public Notices, public OpenTable, public SignedInUser, public LobbyScreenPorts {
   public:
    // The user's own record, rebuilt from his entry of a friends list.
    virtual void replaceMine(std::unique_ptr<CFriend> record) = 0;
    virtual void refreshMineAvatar() = 0;
    // The guest's own name and picture, sent to the game service.
    virtual void setVcard(const std::string& name, const std::string& picturePath) = 0;
    // The chat store's unread messages go (marked read or not).
    virtual void deleteAllIncomingMessages(bool markAsRead) = 0;
    virtual bool isActivityNotificationOn() const = 0;
    // The lobby's chips.
    virtual void updateChips() = 0;
    // The user's balance as the server last wrote it.
    virtual std::string getMoney() const = 0;
    virtual const InviteInfo* getInviteInfo() const = 0;

   protected:
    ~Host() = default;
  };

  explicit Friends(Host& host) : host_(host) {}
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
  void dropLeaderboard() {
    TIVOKA_MAIN_THREAD_ONLY();
    m_leaderBoardList.reset();
  }
  void openInvitePopup() const;
  void openCouponPopup(const std::string& code) const;
  void shareViaSocial() const;
  void shareViaWhatsApp() const;
  void shareViaOthers() const;

  std::unique_ptr<Rows> m_leaderBoardList;

 private:
  Host& host_;
};
