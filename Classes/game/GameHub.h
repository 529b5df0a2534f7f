// What the table model needs of the application hub, which owns the model,
// relays server traffic into it and owns the table screen. The hub implements
// this; tests install a recording fake.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Classes/game/GameMsgStruct.h"
#include "Classes/game/NetworkEvents.h"

class GameHub {
 public:
  virtual ~GameHub() = default;

  // Told once, while the model is built from a table record.
  virtual void setTableId(const std::string& tableId) = 0;
  virtual void setGameMode(int gameMode) = 0;
  virtual void setGameType(const std::string& gameType) = 0;
  // Whether a player id names the signed-in user.
  virtual bool isMyPlayer(const std::string& playerId) = 0;

  // Hands an animation event (and its record) on to the table screen.
  virtual void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> animation) = 0;

  // Senders of the model's requests. Each returns whether the request was
  // handed to the session; false (not signed in) means no answer will come.
  virtual bool leavegame(const std::string& tableId) = 0;
  virtual bool SendCardPicked(int a, int b, int c) = 0;
  virtual bool SendCardThrown(int baseValue, int pileId, int cardId) = 0;
  virtual bool SendGetPlayerInfo(const std::string& playerId) = 0;
  // Rebuilds the table screen from the model and shows the text.
  virtual void reSyncGame(const std::string& text) = 0;
  // A record the table could not hold was refused, so the model may be out
  // of step with the server: the hub asks the server for the table's state
  // again (nothing for a table that has no server).
  virtual void askForTableState() = 0;

  // Turn notifications while the app runs in the background.
  virtual bool IsApplicationRunningInBackground() = 0;
  // The bare address of the signed-in user's own friend record; none when
  // the hub has no such record.
  virtual std::optional<std::string> getMineAddress() = 0;
  virtual std::string getPlayerAvatar(const std::string& userId) = 0;
  virtual void ShowActionBarNotification(const std::string& text, bool ownTurn,
                                         const std::string& tableId,
                                         const std::string& picture) = 0;

  // Table chat.
  virtual void showChatBubble(const GameMsgStruct& entry) = 0;
  virtual void updateChatTable() = 0;
  // The display name of the friend whose address node is `node`, if any.
  virtual std::optional<std::string> getFriendNameByNode(const std::string& node) = 0;
};
