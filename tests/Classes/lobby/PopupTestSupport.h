// The lobby popups' bench: the hub launched to the lobby (with the loopback
// game server and web peer when a test starts them), the signed-in player's
// own record, friends and leaderboard rows put straight into the hub, and
// look-ups of what a popup shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GameLib/tasks/lobby/LeaderboardMessages.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace plat {
class Label;
class Node;
}  // namespace plat

namespace popuptest {

// The picture a sprite or nine-slice shows (its manifest name), or empty.
std::string pictureOf(const plat::Node* node);
// The texts of every label under `root`, in drawing order.
std::vector<std::string> labelsUnder(plat::Node* root);
// The first label under `root`, or null.
plat::Label* firstLabelUnder(plat::Node* root);

std::unique_ptr<LeaderInfoStruct> leader(const std::string& user, const std::string& name,
                                         const std::string& money, const std::string& image = "");

class PopupFixture : public apptest::HubPeersFixture {
 protected:
  PopupFixture();
  ~PopupFixture() override;

  // The own record with the address (bare) and name.
  void setMe(const std::string& jid, const std::string& name = "Me");
  // A friend in the task manager's store.
  void addFriend(const std::string& jid, const std::string& name, bool online);
  // The hub's leaderboard list as given (ranks 1.. in this order).
  void setBoard(std::vector<std::unique_ptr<LeaderInfoStruct>> rows);
  // Adds the popup to the lobby (or any layer) and steps a frame.
  void open(plat::Node* popup, int z, int tag, plat::Node* parent = nullptr);
};

}  // namespace popuptest
