// A lobby hub that implements every lobby port for a test: it records each
// call a screen makes that acts ("name(arg, arg)", in order) and answers
// each question with the value the test set (by default nothing: no user,
// no lists, empty texts). Its record may outlive it, so a test can see
// what was asked after the port is gone.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/game/GameMsgStruct.h"
#include "Classes/lobby/LobbyHub.h"
#include "GameLib/tasks/lobby/JoinMessages.h"
#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "GameLib/tasks/lobby/LobbyConfigMessages.h"
#include "GameLib/xmpp/session/Friend.h"

namespace lobbytest {

// Answers come from the public fields and actions go through note() into a shared list of lines;
// the two sides are not connected. setPushEnabled(true), for instance, is recorded, but
// isPushEnabled() keeps returning pushOn until the test changes it. The one action that also
// changes an answer is addTableChatLine(), which appends to tableLines. The raw pointers a test
// puts in, such as friends or buttons, are not owned and must stay valid while a screen can ask
// for them.
class FakeLobbyHub : public LobbyHub {
 public:
  using Calls = std::vector<std::string>;
  // Two levels of absence: no value means there is no list, while an empty vector is a list
  // without rows. The rows are owned here and cannot be copied, so a test moves them in.
  template <class T>
  using Rows = std::optional<std::vector<std::unique_ptr<T>>>;

  // The default argument is evaluated at each construction, so every fake made without one gets
  // its own record. A test that passes a pointer in keeps the record after the fake is gone.
  explicit FakeLobbyHub(std::shared_ptr<Calls> calls = std::make_shared<Calls>()) : calls_(std::move(calls)) {}

  // What the screens asked to be done, in order.
  const Calls& calls() const { return *calls_; }
  // Take this before the fake is released; the reference from calls() does not keep the record
  // alive.
  std::shared_ptr<Calls> callLog() const { return calls_; }
  // Empties the shared record in place, so holders of callLog() see it cleared too.
  void clearCalls() { calls_->clear(); }

  // --- the answers
  const CFriend* mine = nullptr;
  // Null entries are allowed and are skipped by both lookups.
  std::vector<const CFriend*> friends;  // found by bare address or by name
  // Plain texts, handed on without any check, so a test can set money to something that is no
  // number.
  std::string myName, money, level, maxLevels, tableId, shownTable, tutorial, elapsed;
  std::string privacyUrl, termsUrl, supportUrl;
  std::function<std::string(const std::string&)> shortFormat;  // none: empty
  // me and pdmExists hold for every argument: isMe() and isPdmExist() do not look at what they are
  // asked about.
  bool guest = false, me = false, unzipped = false, inviteInfo = false, pdmExists = false;
  bool pushOn = false, activityOn = false, chatOn = false;
  double bonusSeconds = 0;
  Rows<LeaderInfoStruct> board;
  Rows<InviteReceivedStruct> invites;
  Rows<GameMsgStruct> unreadRows;
  Rows<LevelChipsInfo> levelRows;
  // Not derived from unreadRows: a test that needs the count and the rows to agree sets both.
  std::optional<int> unread;
  std::optional<std::vector<GameMsgStruct>> tableLines;  // none: no table
  std::vector<const ButtonOrderStruct*> buttons;
  std::vector<std::string> pdms, localPdms;
  // Only its address is compared; the layer is never called through it.
  const ChatLayer* openChat = nullptr;
  // The UI kit's hub the kit screens made over the fake are handed; none
  // set: the installed one.
  std::optional<std::weak_ptr<UiHub>> kit;

  // --- questions
  const CFriend* getMineInfo() const override { return mine; }
  std::string getMyName() override { return myName; }
  bool isMe(const std::string&) override { return me; }
  bool isGuestUser() override { return guest; }
  std::string getMoney() const override { return money; }
  std::string getMoneyInShortFormat(const std::string& amount) override {
    // Calling an empty std::function would throw, hence the check.
    return shortFormat ? shortFormat(amount) : std::string();
  }
  std::string getLevel() const override { return level; }
  std::string getMaxLevels() const override { return maxLevels; }
  double getNextBonuxTimeoutTime() override { return bonusSeconds; }
  plat::Sprite* getSpriteForId(const std::string&) override { return nullptr; }
  plat::Sprite* getSpriteForInvitableFriend(const std::string&) override { return nullptr; }
  std::string getTimeElapsedWithTimeStamp(double) override { return elapsed; }
  // Takes an exact match with the friend's bare address, and the first one wins. Only the friend's
  // side is stripped of its resource, so asking for "ann@host/phone" does not find "ann@host".
  const CFriend* friendByJid(const std::string& jid) const override {
    for (const CFriend* pal : friends)
      if (pal && pal->GetJid().BareJid().Str() == jid) return pal;
    return nullptr;
  }
  // A case-sensitive substring search that keeps the order of friends. An empty text is found in
  // every name and so returns all entries that are not null.
  std::vector<const CFriend*> friendsContaining(const std::string& text) const override {
    std::vector<const CFriend*> found;
    for (const CFriend* pal : friends)
      if (pal && pal->GetFriendName().find(text) != std::string::npos) found.push_back(pal);
    return found;
  }
  ReadOnlyList<LeaderInfoStruct> leaderboard() const override { return view(board); }
  ReadOnlyList<InviteReceivedStruct> invitations() const override { return view(invites); }
  ReadOnlyList<GameMsgStruct> incomingMessages() const override { return view(unreadRows); }
  ReadOnlyList<LevelChipsInfo> levels() const override { return view(levelRows); }
  std::optional<int> unreadMessageCount() override { return unread; }
  std::vector<const ButtonOrderStruct*> shownButtonOrder() override { return buttons; }
  bool isUnZipCompleted() override { return unzipped; }
  bool hasInviteInfo() const override { return inviteInfo; }
  std::string tutorialUrl() const override { return tutorial; }
  std::string getTableId() const override { return tableId; }
  std::string shownTableId() const override { return shownTable; }
  // Points at the fake's own vector, so a holder sees lines added later by addTableChatLine().
  // Resetting tableLines leaves such a pointer dangling.
  const std::vector<GameMsgStruct>* tableChat() const override { return tableLines ? &*tableLines : nullptr; }
  bool isPdmExist(const std::string&) const override { return pdmExists; }
  std::vector<std::string> getPdmsArray() const override { return pdms; }
  std::vector<std::string> getLocalSavedPdms() const override { return localPdms; }
  bool isPushEnabled() const override { return pushOn; }
  bool isActivityNotificationOn() const override { return activityOn; }
  bool isChatNotificationOn() const override { return chatOn; }
  std::string getPrivacyAndLegalUrl() override { return privacyUrl; }
  std::string getTermsAndConditionsUrl() override { return termsUrl; }
  std::string getQueryAndSupportUrl() override { return supportUrl; }
  // The null check keeps a null layer from counting as open while openChat is null as well.
  bool isOpenChatLayer(const ChatLayer* layer) override { return layer && layer == openChat; }
  // Falls back to the installed hub only when kit was never set. A kit that was set but has since
  // died gives its expired handle, not the installed one. __builtin_FUNCTION() supplies the name
  // of this method.
  std::weak_ptr<UiHub> kitHandle() const override {
    return kit ? *kit : PortSlot<UiHub>::installedHandle("FakeLobbyHub::kitHandle", __builtin_FUNCTION());
  }

  // --- what acts: recorded
  void ClaimNotifier() override { note("ClaimNotifier"); }
  void PurchaseProduct(const std::string& id) override { note("PurchaseProduct", {id}); }
  void showShopScreen() override { note("showShopScreen"); }
  // The callback is dropped and never runs, so to the screen the download stays pending for good.
  // Only the address, the tag and the lifetime are recorded.
  void downloadImage(const std::string& url, std::function<void(const zorva::OResponse*)>, const std::string& tag,
                     int ttlSeconds) override {
    note("downloadImage", {url, tag, std::to_string(ttlSeconds)});
  }
  void getGameSuccess(const std::string& gameType) override { note("getGameSuccess", {gameType}); }
  void createPrivateTable(const std::string& level) override { note("createPrivateTable", {level}); }
  void replyInvitation(const std::string& id, bool accept) override { note("replyInvitation", {id, flag(accept)}); }
  // Records under the same name as the overload by id, so index 0 and the id "0" leave identical
  // lines, such as "replyInvitation(0, true)".
  void replyInvitation(size_t index, bool accept) override {
    note("replyInvitation", {std::to_string(index), flag(accept)});
  }
  // Takes over the list and frees it on return, so its contents go into the record now: the id
  // first, then each address, as in "InviteFriend(t1, a, b)". A null list and an empty one both
  // give "InviteFriend(t1)".
  void InviteFriend(const std::string& id, std::unique_ptr<std::vector<std::string>> jids) override {
    std::vector<std::string> args{id};
    if (jids) args.insert(args.end(), jids->begin(), jids->end());
    note("InviteFriend", args);
  }
  void FacebookInvitationSent() override { note("FacebookInvitationSent"); }
  void askForInviteInfo() override { note("askForInviteInfo"); }
  void removeChatLayer() override { note("removeChatLayer"); }
  void showChatLayerFor(const std::string& id, bool closeAfterSend) override {
    note("showChatLayerFor", {id, flag(closeAfterSend)});
  }
  void updateIncomingMessageButton() override { note("updateIncomingMessageButton"); }
  // Only sender and content are written down; a test cannot check the entry's other fields through
  // the record.
  void showChatBubble(const GameMsgStruct& entry) override { note("showChatBubble", {entry.sender, entry.content}); }
  void sendGameMessage(const std::string& to, const std::string& text, const std::string& alternateTo) override {
    note("sendGameMessage", {to, text, alternateTo});
  }
  void storeChatLine(const GameMsgStruct& line) override { note("storeChatLine", {line.sender, line.content}); }
  bool addTableChatLine(const GameMsgStruct& line) override {
    // Noted before the check, so an attempt without a table shows in the record as well.
    note("addTableChatLine", {line.sender, line.content});
    // No value in tableLines stands for no table; an empty vector is a table nobody has written at
    // yet, and it accepts the line.
    if (!tableLines) return false;
    tableLines->push_back(line);
    return true;
  }
  void deleteIncomingMessagesForSender(const std::string& sender) override {
    note("deleteIncomingMessagesForSender", {sender});
  }
  // Records the index and leaves unreadRows as it is, so a screen that reads the list again still
  // finds the row. The other deletions work the same way.
  void deleteIncomingMessageAtIndex(long index) override {
    note("deleteIncomingMessageAtIndex", {std::to_string(index)});
  }
  void deleteAllIncomingMessages(bool markAsRead) override { note("deleteAllIncomingMessages", {flag(markAsRead)}); }
  void readLocallySavedPdms() override { note("readLocallySavedPdms"); }
  // Neither pdms nor localPdms changes, so the text does not turn up in getPdmsArray() unless the
  // test puts it there.
  void pushDataIntoPdmArray(const std::string& text) override { note("pushDataIntoPdmArray", {text}); }
  void popDataIntoPdmArray(const std::string& text) override { note("popDataIntoPdmArray", {text}); }
  void setPushEnabled(bool on) override { note("setPushEnabled", {flag(on)}); }
  void setActivityNotificationOn(bool on) override { note("setActivityNotificationOn", {flag(on)}); }
  void setChatNotificationOn(bool on) override { note("setChatNotificationOn", {flag(on)}); }
  void sendEmailToSupport() override { note("sendEmailToSupport"); }
  void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) override {
    note("openInternalWebviewWithUrlAndTitle", {url, title});
  }
  void loginWithFbPressed() override { note("loginWithFbPressed"); }
  void doFBLogOut() override { note("doFBLogOut"); }
  void setFirstLaunchComplete() override { note("setFirstLaunchComplete"); }
  void clearAllMembers() override { note("clearAllMembers"); }
  void onBackbuttonForGameExit() override { note("onBackbuttonForGameExit"); }
  void showMessageDialog(const std::string& text) override { note("showMessageDialog", {text}); }
  void removeMessageDialog() override { note("removeMessageDialog"); }
  void softUpdate() override { note("softUpdate"); }
  void redeemCouponCode(const std::string& code) override { note("redeemCouponCode", {code}); }
  void showInviteFeatureLayer() override { note("showInviteFeatureLayer"); }
  void showRedeemCouponCodeLayer(const std::string& code) override { note("showRedeemCouponCodeLayer", {code}); }
  void shareViaFacebook() override { note("shareViaFacebook"); }
  void shareViaWhatsApp() override { note("shareViaWhatsApp"); }
  void shareViaOtherSharingOptions() override { note("shareViaOtherSharingOptions"); }
  void shareViaSmsMessage() override { note("shareViaSmsMessage"); }

 private:
  template <class T>
  static ReadOnlyList<T> view(const Rows<T>& rows) {
    // An unset optional becomes a null pointer instead of an empty vector, which keeps "no list"
    // apart from "no rows" for the screen. The view refers to the fake's own rows, so they must
    // not be reset while it is in use.
    return ReadOnlyList<T>(rows ? &*rows : nullptr);
  }
  static std::string flag(bool on) { return on ? "true" : "false"; }
  // No arguments give "showShopScreen()", two give "setX(a, b)". Arguments are not quoted or
  // escaped, so one text holding ", " reads like two arguments in the record.
  void note(const std::string& name, const std::vector<std::string>& args = {}) {
    std::string line = name + "(";
    // The separator goes before each argument but the first, which leaves none at the end.
    for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
    calls_->push_back(line + ")");
  }

  // Shared with whoever took callLog() or passed the record in, which is how it can outlive the
  // fake.
  std::shared_ptr<Calls> calls_;
};

}  // namespace lobbytest
