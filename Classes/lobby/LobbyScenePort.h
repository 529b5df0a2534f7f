// What the lobby scene asks of the application: the user's bar, the play
// buttons, the counts on its buttons, the hourly bonus and the way out.
// The hub implements it.
//
// Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/lobby/ReadOnlyList.h"

struct ButtonOrderStruct;
struct InviteReceivedStruct;
struct LeaderInfoStruct;

namespace plat {
class Sprite;
}

class LobbyScenePort {
 public:
  virtual ~LobbyScenePort() = default;

  // --- the user's bar
  virtual std::string getMyName() = 0;
  virtual std::string getLevel() const = 0;
  virtual std::string getMoney() const = 0;
  virtual std::string getMoneyInShortFormat(const std::string& amount) = 0;
  virtual plat::Sprite* getSpriteForId(const std::string& playerId) = 0;

  // --- the play buttons
  virtual std::vector<const ButtonOrderStruct*> shownButtonOrder() = 0;
  virtual bool isUnZipCompleted() = 0;
  virtual void getGameSuccess(const std::string& gameType) = 0;
  virtual void createPrivateTable(const std::string& level) = 0;

  // --- the counts on the buttons: invitations, leaderboard, unread
  // messages (not available / none without a chat store)
  virtual ReadOnlyList<InviteReceivedStruct> invitations() const = 0;
  virtual ReadOnlyList<LeaderInfoStruct> leaderboard() const = 0;
  virtual std::optional<int> unreadMessageCount() = 0;

  // --- the hourly bonus: seconds until it may be claimed; claims it
  virtual double getNextBonuxTimeoutTime() = 0;
  virtual void ClaimNotifier() = 0;

  // --- invite details, the tutorial's address (empty without a game
  // configuration), the popups the hub opens
  virtual bool hasInviteInfo() const = 0;
  virtual void askForInviteInfo() = 0;
  virtual std::string tutorialUrl() const = 0;
  virtual void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) = 0;
  virtual void showInviteFeatureLayer() = 0;
  virtual void showShopScreen() = 0;
  virtual void showMessageDialog(const std::string& text) = 0;
  virtual void removeMessageDialog() = 0;

  // --- the way out
  virtual void setFirstLaunchComplete() = 0;
  virtual void clearAllMembers() = 0;
  virtual void onBackbuttonForGameExit() = 0;
};
