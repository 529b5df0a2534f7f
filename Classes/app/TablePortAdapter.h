// The table screens' port over the hub: each call goes to the hub's own
// member of that name, so a hub that overrides one (as the tests' hubs do)
// is asked through the port too.
//
// Main thread only.
#pragma once

#include "Classes/table/TablePort.h"

// Named only, so a file that includes this header does not pull in the hub's own.
class AppController;

// Holds nothing but the hub reference, so there is no copied state here that could fall behind the
// hub's.
class TablePortAdapter : public TablePort {
 public:
  // The hub must outlive the adapter; explicit keeps a hub from turning into a port unnoticed.
  explicit TablePortAdapter(AppController& hub) : hub_(hub) {}

  // A plain pointer that carries no ownership, like getGame's below. TableSession destroys the
  // views and models it retires on its own schedule, so ask again instead of storing the pointer.
  MainView* getGameViewController() const override;
  Game* getGame() const override;
  std::string getTableId() const override;
  std::string getGameType() const override;
  // Takes the event over; the caller cannot use it afterwards.
  void updateUIOnNetworkEvent(std::unique_ptr<GameAnimation> event) override;

  bool isMyPlayer(const std::string& playerId) override;
  CFriend* getMineInfo() const override;
  std::string getMaxLevels() const override;
  bool IsApplicationRunningInBackground() override;
  double GetUTCTimeIntervalSince1970() override;

  bool wasCaseOfResync() const override;
  void isCaseOfResync(bool value) override;
  void setReSyncDueToError(bool value) override;
  void reSyncGame(const std::string& text) override;

  // Three ints in a row: card id, base value, pile tag. The compiler cannot catch a wrong order.
  void sendCardThrown(int cardId, int baseValue, int pileTag) override;
  void sendCardPicked(int cardId, int baseValue, int pileTag) override;
  void leaveTable(const std::string& tableId) override;
  void cheatClaim(const std::string& tableId, const std::string& accusedId) override;
  void onStandUpButtonPressed(bool standUp) override;
  void createPrivateTable() override;
  void performChatActionFor(const std::string& tableId, const std::string& playerId,
                            const std::string& action) override;

  void sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo) override;
  void showChatLayerFor(const std::string& conversationId, bool closeAfterSend) override;
  void removeChatLayer() override;
  // Points at the list itself, not a copy, and the list's elements own the messages: taking one
  // out of its unique_ptr leaves a null entry behind.
  std::vector<std::unique_ptr<GameMsgStruct>>* getIncomingMessageList() override;

  void createMainScene() override;
  void createModeScene() override;
  void clearAllMembers() override;
  void showMessageDialog(const std::string& text, bool firstFlag, bool leaveFlag, bool thirdFlag) override;
  void removeMessageDialog() override;
  void showTopAnimatedNotificationWithMessage(const std::string& text) override;

  plat::Sprite* getSpriteForId(const std::string& playerId) override;
  std::string getMoneyInShortFormat(const std::string& amount) override;
  std::string getTrimmedStringWithRange(const std::string& text, float count) override;
  std::string getTrimmedStringOfGivenSize(const std::string& text, int size) override;
  std::string convertStringToUpperCase(const std::string& text) override;

 private:
  // A reference cannot be pointed elsewhere, so a different hub needs a new adapter.
  AppController& hub_;
};
