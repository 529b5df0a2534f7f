// What the table screens ask of the application hub about the table, which
// lives in a higher layer and implements it (the screens and texts around
// the table are another port, TableLooks). A screen
// gets its port when it is made: the view controller's from whoever made it,
// every other table screen's from the screen that makes it. A screen made
// without one uses the port installed at start-up. With no port the screens
// show no user and no pictures, and their buttons reach nothing.
//
// Screens hold their ports weakly (TablePortRef, the screens' PortUser for
// the two): a port gone with its hub reads as none, also in callbacks that
// run after the hub went.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Classes/table/TableLooksPort.h"
#include "Classes/ui/PortSlot.h"

class CFriend;
class GameAnimation;
class LobbyHub;
class MainView;
struct GameMsgStruct;
class UiHub;

class TablePort {
 public:
  // The hub opens the chat layer under this tag.
  static constexpr int kChatLayerTag = 2205;
  // The picture a seat or row shows while the player's own is missing.
  static constexpr const char* kDefaultAvatar = "player_male.png";

  virtual ~TablePort() = default;

  // The port screens made without one use (TablePortRef).
  static void install(std::weak_ptr<TablePort> port);

  // --- the table now open ---
  virtual MainView* getGameViewController() const = 0;
  virtual std::string getTableId() const = 0;
  virtual std::string getGameType() const = 0;
  // Queues a view event on the current view controller.
  virtual void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> event) = 0;

  // --- who the user is ---
  virtual bool isMyPlayer(const std::string& playerId) = 0;
  // The signed-in user's own record, or null.
  virtual const CFriend* getMineInfo() const = 0;
  virtual bool IsApplicationRunningInBackground() = 0;

  // --- resynchronising ---
  virtual bool wasCaseOfResync() const = 0;
  virtual void isCaseOfResync(bool value) = 0;
  virtual void setReSyncDueToError(bool value) = 0;
  virtual void reSyncGame(const std::string& text) = 0;

  // --- the table's requests ---
  virtual void sendCardThrown(int cardId, int baseValue, int pileTag) = 0;
  virtual void sendCardPicked(int cardId, int baseValue, int pileTag) = 0;
  virtual void leaveTable(const std::string& tableId) = 0;
  virtual void cheatClaim(const std::string& tableId, const std::string& accusedId) = 0;
  virtual void onStandUpButtonPressed(bool standUp) = 0;
  virtual void createPrivateTable() = 0;
  virtual void performChatActionFor(const std::string& tableId, const std::string& playerId,
                                    const std::string& action) = 0;
  // Whether the open table shows other players' CHEAT buttons; none with no
  // table open.
  virtual std::optional<bool> isCheatButtonEnable() const = 0;

  // --- chat and messages ---
  virtual void sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo) = 0;
  virtual void showChatLayerFor(const std::string& conversationId, bool closeAfterSend) = 0;
  virtual void removeChatLayer() = 0;
  // The unread messages, to read; null without a chat store.
  virtual const std::vector<std::unique_ptr<GameMsgStruct>>* getIncomingMessageList() = 0;
  // Kept in the open table's chat (nothing with no table open).
  virtual void addMessageToTableChatVector(const GameMsgStruct& entry) = 0;
};

// A screen's hold on its two ports: the ones it was handed, or, while it was
// handed none, the ones installed at start-up. The hold is weak.
class TablePortRef : private PortUser<TablePort>, private PortUser<TableLooks> {
 public:
  TablePortRef() = default;
  TablePortRef(std::weak_ptr<TablePort> port, std::weak_ptr<TableLooks> looks)
      : PortUser<TablePort>(std::move(port)), PortUser<TableLooks>(std::move(looks)) {}
  // One that serves both (the hub, a test's port).
  template <class Both, class = std::enable_if_t<std::is_base_of_v<TablePort, Both> &&
                                                 std::is_base_of_v<TableLooks, Both>>>
  TablePortRef(const std::shared_ptr<Both>& both) : TablePortRef(std::weak_ptr<TablePort>(both), std::weak_ptr<TableLooks>(both)) {}
  // Only the table's port: the screens and texts around it are none.
  explicit TablePortRef(std::weak_ptr<TablePort> port)
      : PortUser<TablePort>(std::move(port)), PortUser<TableLooks>(std::weak_ptr<TableLooks>()) {}

  // The port, or null when it is gone (or none is installed).
  std::shared_ptr<TablePort> get() const { return PortUser<TablePort>::port(); }
  // The screens and texts around the table, or null likewise.
  std::shared_ptr<TableLooks> looks() const { return PortUser<TableLooks>::port(); }
  // The weak handle to the table's port alone (a screen passes on, or
  // captures for a callback that runs later, the whole TablePortRef).
  std::weak_ptr<TablePort> handle() const { return PortUser<TablePort>::portHandle(); }
  // Whether the id names the signed-in user; with no port (logged) nobody is.
  bool isMyPlayer(const std::string& playerId) const;
  // What the popups a table screen makes are handed: the lobby's ports and
  // the UI kit's hub, as the looks port answers them (none without it).
  std::weak_ptr<LobbyHub> lobbyPorts() const;
  std::weak_ptr<UiHub> kitHandle() const;
};
