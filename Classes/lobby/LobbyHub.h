// The lobby's ports together: what the lobby's screens ask of the
// application hub, which lives in a higher layer and implements every one.
// The start-up code installs the hub's handle. A screen holds only the
// port of its family, handed to it when it is made (the hub's, or the one
// the screen that opens it holds); the lobby scene, which opens popups of
// every family, is handed this whole set to hand them on. With no port, or
// once its hub is gone, the screens show no user, no money and no
// downloaded pictures, and their buttons reach nothing.
//
// Main thread only.
#pragma once

#include <memory>
#include <utility>

#include "Classes/lobby/ChatPort.h"
#include "Classes/lobby/FriendsPort.h"
#include "Classes/lobby/InboxPort.h"
#include "Classes/lobby/InvitationsPort.h"
#include "Classes/lobby/LobbyScenePort.h"
#include "Classes/lobby/SettingsPort.h"
#include "Classes/lobby/ShopPort.h"
#include "Classes/ui/PortSlot.h"

class LobbyHub : public LobbyScenePort,
                 public ChatPort,
                 public InboxPort,
                 public ShopPort,
                 public FriendsPort,
                 public SettingsPort,
                 public InvitationsPort {
 public:
  static constexpr const char* kProductTitle = "Zorva Tivoka";
  static constexpr const char* kDefaultAvatar = "player_male.png";
  static constexpr int kNoticeTag = 3211;

  // Installs the set and each of its ports (null: none).
  static void install(std::weak_ptr<LobbyHub> hub);
  static std::shared_ptr<LobbyHub> installed(const char* caller = __builtin_FUNCTION());
};

// A lobby screen's hold on the port of its family: the one it was made
// with, or the installed one.
template <class Port>
class LobbyScreen : public PortUser<Port> {
 protected:
  LobbyScreen() = default;
  explicit LobbyScreen(std::weak_ptr<Port> port) : PortUser<Port>(std::move(port)) {}
};

// A screen made by its own create function, handed the port of its maker
// before it acts; null stays null.
template <class Screen, class Ports>
Screen* handedPort(Screen* screen, Ports&& ports) {
  if (screen) screen->handPort(std::forward<Ports>(ports));
  return screen;
}
