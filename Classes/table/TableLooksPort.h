// What the table screens ask of the application hub besides the table
// itself: the screens and dialogs around it, and the pictures and texts they
// show. The hub implements it, next to the table's own port; a screen gets
// both in its TablePortRef.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

class LobbyHub;

namespace plat {
class Sprite;
}

class TableLooks {
 public:
  virtual ~TableLooks() = default;

  // The port screens made without one use (TablePortRef).
  static void install(std::weak_ptr<TableLooks> looks);

  // --- other screens and dialogs ---
  virtual void createMainScene() = 0;
  virtual void createModeScene() = 0;
  virtual void clearAllMembers() = 0;
  // The hub's message dialog, without call-function actions.
  virtual void showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag) = 0;
  virtual void removeMessageDialog() = 0;
  virtual void showTopAnimatedNotificationWithMessage(const std::string& text) = 0;
  // The lobby's ports, which the lobby popups made over the table are
  // handed (each its own family's).
  virtual std::weak_ptr<LobbyHub> lobbyPorts() const = 0;

  // --- pictures and texts ---
  // A new sprite of the player's avatar, or null.
  virtual plat::Sprite* getSpriteForId(const std::string& playerId) = 0;
  virtual std::string getMoneyInShortFormat(const std::string& amount) = 0;
  virtual std::string getTrimmedStringWithRange(const std::string& text, float count) = 0;
  virtual std::string getMaxLevels() const = 0;
  virtual double GetUTCTimeIntervalSince1970() = 0;
};
