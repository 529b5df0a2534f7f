// What the player sees of the hub's lobby-side relays, compared with stored
// pictures: the own avatar in its circle before and after its picture is
// downloaded, and the money notice over the lobby.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/ui/Mask.h"
#include "GameLib/xmpp/session/Friend.h"
#include "platform/engine/ClippingNode.h"
#include "platform/engine/Image.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "tests/Classes/app/HubPeersTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using testsupport::matchesSnapshot;

// A picture in four coloured quarters, so its placement shows.
std::string quarters(int side) {
  plat::Image* image = plat::Image::create(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const bool left = x < side / 2, top = y < side / 2;
      image->setPixel(x, y,
                      top ? (left ? plat::Color4B(220, 60, 60, 255) : plat::Color4B(60, 180, 60, 255))
                          : (left ? plat::Color4B(60, 90, 220, 255) : plat::Color4B(230, 200, 40, 255)));
    }
  std::string bytes;
  EXPECT_TRUE(image->encodePng(&bytes));
  return bytes;
}

class HubSnapshotTest : public apptest::HubPeersFixture {};

TEST_F(HubSnapshotTest, OwnAvatarInItsCircleBeforeAndAfterTheDownload) {
  startWeb();
  launchToLobby();
  hub->signIn().m_mineInfo = std::make_unique<CFriend>("", "fb_1001", "fb_1001@tivoka.test/Tivoka", "online");
  auto rows = std::make_unique<std::vector<std::unique_ptr<LeaderInfoStruct>>>();
  auto mine = std::make_unique<LeaderInfoStruct>();
  mine->user = "fb_1001@tivoka.test";
  mine->image = served("me.png", quarters(96));
  rows->push_back(std::move(mine));
  hub->friends().m_leaderBoardList = std::move(rows);

  // The avatar alone, without the lobby around it.
  for (plat::Node* child : engine->mainLayer()->getChildren()) child->setVisible(false);
  plat::ClippingNode* mask = Mask::getInstance()->getCircularMask(60);
  plat::Sprite* avatar = hub->getSpriteForId("fb_1001@tivoka.test");
  avatar->setScale(1.2f);
  mask->addChild(avatar);
  engine->mainLayer()->addChild(mask);
  engine->frame();
  EXPECT_TRUE(matchesSnapshot("hub_own_avatar_default"));

  ASSERT_TRUE(pumpUntil([&] { return avatar->getTexture() && !avatar->getTexture()->getSpec(); }));
  engine->frame();
  EXPECT_TRUE(matchesSnapshot("hub_own_avatar_downloaded"));
}

TEST_F(HubSnapshotTest, MoneyNoticeOverTheLobby) {
  launchToLobby();
  hub->signIn().m_mineInfo = std::make_unique<CFriend>("Me", "me", "me@guest.tivoka.test", "online");
  hub->setMoney("1000");
  auto update = std::make_unique<UpdateMoneyStruct>();
  update->money = "1500";
  update->message = "Congratulations! You won 500 chips.";
  hub->OnPlayerUpdateMoneyReceived(std::move(update));
  engine->advanceMs(1000 + 400);  // the notice's delay, then its pop-in
  EXPECT_TRUE(matchesSnapshot("hub_money_notice_over_lobby"));
}

}  // namespace
