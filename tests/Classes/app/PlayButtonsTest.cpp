// The lobby's play buttons: the built-in order, the server's buttons shown
// once as many archives are unpacked as buttons are pending (fetched from
// the loopback web peer, unpacked by the device layer), broken archives,
// repeated pushes and the entries look-ups add.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/lobby/MainScene.h"
#include "GameLib/services/web/WebManager.h"
#include "platform/FileUtils.h"
#include "platform/SystemLog.h"
#include "tests/Classes/app/HubPeersTestSupport.h"

namespace {

class PlayButtonsTest : public apptest::HubPeersFixture {
 protected:
  // A picture archive of the button type, served under the name.
  std::string archive(const std::string& name, const std::string& folder) {
    const std::string path = web->servedFolder() + name;
    apptest::writeZip(path, {{folder + "/", ""},
                             {folder + "/btn_bg.png", apptest::pngBytes(4, 4, plat::Color4B(1, 2, 3, 255))},
                             {folder + "/btn_text.png", apptest::pngBytes(2, 2, plat::Color4B(4, 5, 6, 255))}});
    return web->https("/served/" + name);
  }
  ButtonOrderStruct button(const std::string& type, const std::string& index, const std::string& url,
                           const std::string& hash = "h1") {
    ButtonOrderStruct b;
    b.type = type;
    b.index = index;
    b.imageUrl = url;
    b.buttonHash = hash;
    return b;
  }
  void pushButtons(std::vector<ButtonOrderStruct> buttons) {
    hub->onButtonOrderSuccess(std::make_unique<ButtonOrderList>(std::move(buttons)));
  }
  std::vector<std::string> shown() {
    std::vector<std::string> order;
    for (ButtonOrderStruct* b : hub->getButtonOrder()) order.push_back(b->type + ":" + b->index + ":" + b->imageUrl);
    return order;
  }
  int rebuilds() {
    const auto& calls = screen<MainScene>()->refreshCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), "createButtonScrollView"));
  }
};

TEST_F(PlayButtonsTest, WithoutAPushTheBuiltInButtonsInTheirOrder) {
  launchToLobby();
  EXPECT_FALSE(hub->isUnZipCompleted());
  EXPECT_EQ(shown(), (std::vector<std::string>{"private:3:No Url", "classic:1:No Url", "pro:2:No Url"}));
  EXPECT_EQ(shown().size(), 3u) << "asked again, the same three";
  EXPECT_FALSE(hub->isUnZipCompleted());
  EXPECT_EQ(hub->getButtonOrder()[1]->brightness, "false");
}

// Promoted only once the last of the three archives is unpacked.
TEST_F(PlayButtonsTest, PromotionAfterTheLastOfThreeArchives) {
  startWeb();
  launchToLobby();
  const std::string classic = archive("classic.zip", "classic");
  const std::string pro = archive("pro.zip", "pro");
  const std::string priv = archive("private.zip", "private");
  pushButtons({button("classic", "4", classic), button("pro", "6", pro), button("private", "5", priv, "h2")});
  EXPECT_FALSE(hub->isUnZipCompleted());
  ASSERT_TRUE(pumpUntil([&] { return hub->playButtons().pending.empty(); }));
  EXPECT_EQ(hub->playButtons().m_imagePathForKey.size(), 3u);
  EXPECT_EQ(rebuilds(), 1);
  EXPECT_TRUE(hub->isUnZipCompleted());
  EXPECT_EQ(shown(), (std::vector<std::string>{"classic:4:" + classic, "pro:6:" + pro, "private:5:" + priv}));
  const std::string folder = home->path() + "classic/";
  EXPECT_EQ(hub->getImagePathForKey("classic"), folder);
  EXPECT_TRUE(plat::FileUtils::getInstance()->isFileExist(folder + "btn_bg.png"));
  EXPECT_EQ(hub->getImagePathForKey("private"), home->path() + "private/");
}

// A push whose third archive is missing keeps the built-in buttons; a
// second push naming the same types is appended to the pending list and
// fetched with it, and since the map holds one entry per type it never
// reaches the six pending buttons: the lobby keeps what it shows.
TEST_F(PlayButtonsTest, ARepeatedPushOfTheSameTypesIsNeverPromoted) {
  startWeb();
  launchToLobby();
  const std::string classic = archive("classic.zip", "classic");
  const std::string pro = archive("pro.zip", "pro");
  pushButtons({button("classic", "1", classic), button("pro", "2", pro), button("private", "3", web->https("/status/404"))});
  ASSERT_TRUE(pumpUntil([&] { return webRequests("/status/404?h1") == 1 && hub->playButtons().m_imagePathForKey.size() == 2; }));
  ASSERT_TRUE(pumpUntil(webSettled));
  EXPECT_EQ(hub->playButtons().pending.size(), 3u);
  EXPECT_FALSE(hub->isUnZipCompleted());
  EXPECT_EQ(rebuilds(), 0);
  EXPECT_EQ(shown()[0], "private:3:No Url");

  const std::string priv = archive("private.zip", "private");
  pushButtons({button("private", "5", priv, "h2"), button("classic", "4", classic), button("pro", "6", pro)});
  EXPECT_EQ(hub->playButtons().pending.size(), 6u);
  ASSERT_TRUE(pumpUntil([&] { return hub->playButtons().m_imagePathForKey.size() == 3 && webRequests("/status/404?h1") == 2; }));
  EXPECT_EQ(hub->playButtons().pending.size(), 6u);
  EXPECT_FALSE(hub->isUnZipCompleted());
  EXPECT_EQ(rebuilds(), 0);
  EXPECT_EQ(shown()[0], "private:3:No Url");
  // Every pending button was fetched again; the archives kept in the cache
  // did not go to the peer a second time.
  EXPECT_EQ(webRequests("/served/classic.zip?h1"), 1u);
  EXPECT_EQ(webRequests("/served/private.zip?h2"), 1u);
  EXPECT_EQ(webRequests("/status/404?h1"), 2u);
}

// What the unpacker reports becomes the pictures' folder with one trailing
// "/".
TEST_F(PlayButtonsTest, TheUnpackedPathGivesThePicturesFolder) {
  launchToLobby();
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"/data/buttons/classic/btn_bg.png", "/data/buttons/classic/"},
      {"/data/buttons/classic", "/data/buttons/classic/"},
      {"/data/buttons/classic/", "/data/buttons/classic/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    hub->onButtonPicturesUnpacked("classic", "https://pictures.test/classic.zip?h1", true, c.path);
    EXPECT_EQ(hub->getImagePathForKey("classic"), c.folder);
  }
}

TEST_F(PlayButtonsTest, ABrokenArchiveIsRemovedFromTheCache) {
  startWeb();
  launchToLobby();
  plat::RecordingSystemLog log;
  auto refused = [&log] {
    for (const plat::SystemLogLine& line : log.lines())
      if (line.text.find("button pictures of pro do not unpack") != std::string::npos) return true;
    return false;
  };
  const std::string broken = served("broken.zip", "PK\x03\x04 this is not an archive");
  const std::string classic = archive("classic.zip", "classic");
  pushButtons({button("classic", "1", classic), button("pro", "2", broken)});
  ASSERT_TRUE(pumpUntil(refused));
  ASSERT_TRUE(pumpUntil([&] { return !hub->getImagePathForKey("classic").empty(); }));
  zorva::WebManager* webs = zorva::WebManager::getInstance();
  EXPECT_TRUE(webs->isFileExist(classic + "?h1"));
  EXPECT_FALSE(webs->isFileExist(broken + "?h1"));
  EXPECT_EQ(hub->getImagePathForKey("pro"), "");
  EXPECT_EQ(hub->playButtons().pending.size(), 2u);
  EXPECT_FALSE(hub->isUnZipCompleted());

  // Pushed again, the broken archive is fetched again (not served from the cache).
  pushButtons({button("pro", "2", broken)});
  ASSERT_TRUE(pumpUntil([&] { return webRequests("/served/broken.zip?h1") >= 2; }));
}

// A look-up of a type without a folder stores an empty one, and that entry
// counts like an unpacked archive: with one archive of two unpacked and the
// other type looked up, the pending buttons are promoted at the next
// unpacking.
TEST_F(PlayButtonsTest, ALookUpAddsAnEntryThatCounts) {
  launchToLobby();
  EXPECT_EQ(hub->getImagePathForKey("nothing"), "");
  EXPECT_EQ(hub->playButtons().m_imagePathForKey.size(), 1u);
  hub->playButtons().m_imagePathForKey.clear();

  pushButtons({button("classic", "1", "https://pictures.invalid/classic.zip"),
               button("pro", "2", "https://pictures.invalid/pro.zip")});
  EXPECT_EQ(hub->getImagePathForKey("pro"), "");
  hub->onButtonPicturesUnpacked("classic", "https://pictures.invalid/classic.zip?h1", true, "/data/classic");
  EXPECT_TRUE(hub->playButtons().pending.empty());
  EXPECT_EQ(rebuilds(), 1);
  EXPECT_EQ(shown(), (std::vector<std::string>{"classic:1:https://pictures.invalid/classic.zip",
                                              "pro:2:https://pictures.invalid/pro.zip"}));
  EXPECT_TRUE(hub->isUnZipCompleted());
  EXPECT_EQ(hub->getImagePathForKey("pro"), "") << "promoted with the empty folder";
}

}  // namespace
