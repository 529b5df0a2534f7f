// The friends list: a full-screen popup over the lobby or the table listing
// the signed-in player's friends, filtered by a search text. Friends who
// play the game are ticked and invited to the current table together;
// a friend known only from the social network gets a social game request,
// which is then reported to the game server.
//
// Why-notes:
// - The shown rows are copies of the friends' facts taken when the list is
//   built, and ticks are kept by bare address: a contacts push may rebuild
//   the friend store while the popup is open, and a row or a tick must never
//   point into the old one. A tick survives a change of the search text.
// - The social request's answer holds nothing of the popup, which may be
//   gone by then.
#pragma once

#include <memory>
#include <map>
#include <string>
#include <vector>

#include "Classes/lobby/LobbyHub.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"
#include "platform/engine/TableView.h"

namespace plat {
class Label;
class Menu;
class Sprite;
}  // namespace plat

class FriendListLayer : public plat::Layer,
                        public plat::TableViewDataSource,
                        public plat::TableViewDelegate,
                        public plat::EditBoxDelegate,
                        public LobbyScreen<FriendsPort> {
 public:
  // The table screen's tag (the hub's is AppController::kFriendListTag).
  static constexpr int kTableScreenTag = 1524;
  static constexpr int kHeaderTag = 544;
  static constexpr int kCloseMenuTag = 540;
  static constexpr int kRowBackgroundTag = 522;
  static constexpr int kCheckTag = 101;
  static constexpr int kAvatarTag = 102;
  static constexpr int kNameTag = 541;
  static constexpr const char* kTitle = "Friends List";
  static constexpr const char* kNoFriendsText = "Sorry! You don't have any friends.";
  static constexpr const char* kNoMatchText = "Sorry! No Friends With This Name";
  static constexpr const char* kSelectFriendText = "Please select a friend to invite.";
  static constexpr const char* kSocialInviteMessage =
      "Hi friend, I am playing Zorva Tivoka. Come and play this awesome game with me.";

  // One shown friend, as the list was built.
  struct ShownFriend {
    std::string name;
    std::string id;
    std::string bareJid;  // empty for a friend known only from the social network
    std::string imageLink;
    bool online = false;
    bool gameFriend = false;
  };

  PLAT_CREATE_FUNC(FriendListLayer)
  FriendListLayer() = default;
  // create() with the table screen's tag.
  static FriendListLayer* createFriendListLayer();

  bool init() override;
  void setTableId(const std::string& tableId) { m_tableId = tableId; }
  const std::string& getTableId() const { return m_tableId; }
  // Before the popup enters the scene.
  void setInvitableFacebookFriend(bool on) { m_invitableFacebookFriend = on; }
  bool isInvitableFacebookFriend() const { return m_invitableFacebookFriend; }

  void onEnter() override;
  void onExit() override;

  // Rebuilds the rows for the current search text and reloads the list.
  void refreshFriendsList();
  void initFriendListWithText(const std::string& text);
  const std::vector<ShownFriend>& shownFriends() const { return m_shown; }
  // Null outside the list.
  const ShownFriend* getFriendInfoForIndex(int index) const;
  bool isSelected(const std::string& bareJid) const;
  const std::string& getSearchText() const { return m_searchText; }

  plat::Node* getSpriteWithText(const std::string& text, const std::string& image);
  void createTextField();
  void showCloseButton();
  void showInviteButton();
  void showCancelButton();

  // --- the list
  ssize_t numberOfCellsInTableView(plat::TableView* table) override;
  plat::Size tableCellSizeForIndex(plat::TableView* table, ssize_t idx) override;
  plat::TableViewCell* tableCellAtIndex(plat::TableView* table, ssize_t idx) override;
  void tableCellTouched(plat::TableView* table, plat::TableViewCell* cell) override;

  // --- buttons, keys, closing
  void inviteButtonClicked(plat::Ref* sender);
  void cancelButtonClicked(plat::Ref* sender);
  void backButton(plat::Ref* sender);
  void close();
  void unselectallandRemoveSelf();
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);
  // A social game request to one friend; reported to the game server when
  // the social network accepted it.
  void InviteFacebookFriend(const std::string& friendId);

  // --- the search field
  void editBoxEditingDidBegin(plat::EditBox* box) override;
  void editBoxEditingDidEnd(plat::EditBox* box) override;
  void editBoxTextChanged(plat::EditBox* box, const std::string& text) override;
  void editBoxReturn(plat::EditBox* box) override;
  void buttonPressed(plat::Ref* sender);

  plat::TableView* getTableView() const { return m_tableView; }
  plat::EditBox* getSearchField() const { return m_searchField; }
  plat::Menu* getInviteButton() const { return m_inviteButton; }
  plat::Menu* getCancelButton() const { return m_cancelButton; }
  plat::Label* getEmptyListLabel() const { return m_emptyLabel; }

 private:
  // The tick sprite of a game friend's row.
  plat::Sprite* checkSprite(bool ticked) const;
  void placeRightControl(plat::Node* control) const;
  void showEmptyState(bool empty);
  plat::Menu* buttonMenu(const std::string& text, const std::string& image,
                         void (FriendListLayer::*action)(plat::Ref*));

  float m_width = 0;
  float m_height = 0;
  plat::Size m_cellSize;
  float m_tableHeight = 0;
  std::string m_searchText;
  std::string m_tableId;
  bool m_invitableFacebookFriend = false;
  std::vector<ShownFriend> m_shown;
  // Ticks by bare address; an entry is made false on first look-up.
  mutable std::map<std::string, bool> m_selection;
  // Children of the popup (or of its header).
  plat::LayerColor* m_dimLayer = nullptr;
  plat::EditBox* m_searchField = nullptr;
  plat::TableView* m_tableView = nullptr;
  plat::Label* m_emptyLabel = nullptr;
  plat::Menu* m_inviteButton = nullptr;
  plat::Menu* m_cancelButton = nullptr;
};
