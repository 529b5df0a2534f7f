// The small doors the hub's services are made with. Each service names what
// it needs from outside in its own Host, built from these doors and a few
// calls of its own; the hub serves every Host. No service sees the hub, and
// none reaches into another: where one must change what another owns, its
// Host names the change and the hub hands it to the owner.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CFriend;
class Game;
class LobbyHub;
class MainView;

// Sends a request closure to the XMPP thread.
class RequestSender {
 public:
  // False when the session is not signed in: the closure is dropped.
  virtual bool startRequest(std::function<void()> closure) = 0;
  // The game service's address, read now for a closure to copy.
  virtual std::string gameServiceAddress() const = 0;

 protected:
  ~RequestSender() = default;
};

// Switches the top-level screens.
class SceneSwitcher {
 public:
  // The online/offline choice; the table goes.
  virtual void showLoginScene() = 0;
  // A new lobby.
  virtual void StartGameScene() = 0;
  // The handler runs once, when the custom event comes (every listener of
  // the name goes first).
  virtual void listenOnce(const std::string& eventName, std::function<void()> handler) = 0;
  // Drops the table model and its view controller.
  virtual void clearAllMembers() = 0;

 protected:
  ~SceneSwitcher() = default;
};

// The hub's message dialog and the top notice.
class Notices {
 public:
  virtual void showMessageDialog(const std::string& text) = 0;
  virtual void removeMessageDialog() = 0;
  virtual void showTopAnimatedNotificationWithMessage(const std::string& text) = 0;

 protected:
  ~Notices() = default;
};

// The open table as its owner keeps it: the model, its view controller and
// the table's id.
class OpenTable {
 public:
  virtual Game* getGame() const = 0;
  virtual MainView* getGameViewController() const = 0;
  virtual std::string getTableId() const = 0;
  virtual void leaveTable(const std::string& tableId) = 0;
  // Back to the lobby; the table goes once it is shown (event 3 then
  // switches a guest to a social sign-in).
  virtual void hideGameTableWithEventTypeAndPerformEventWithData(int eventType, const std::string& data) = 0;

 protected:
  ~OpenTable() = default;
};

// Timers of the hub's own, named by the hub and a key: the hub's going
// ends them.
class HubTimers {
 public:
  virtual void schedule(const std::string& key, std::function<void(float)> callback, float intervalSec) = 0;
  virtual void scheduleOnce(const std::string& key, std::function<void(float)> callback, float delaySec) = 0;
  virtual void unschedule(const std::string& key) = 0;

 protected:
  ~HubTimers() = default;
};

// The signed-in user's own record, or null; the sign-in service owns it.
class SignedInUser {
 public:
  virtual const CFriend* getMineInfo() const = 0;

 protected:
  ~SignedInUser() = default;
};

// The lobby's ports, which the lobby screens a service makes are handed
// (each screen its own family's).
class LobbyScreenPorts {
 public:
  virtual std::weak_ptr<LobbyHub> lobbyPorts() const = 0;

 protected:
  ~LobbyScreenPorts() = default;
};
