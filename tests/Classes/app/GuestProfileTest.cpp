// The guest profile screen: the avatar grid, the name, camera and gallery
// pictures through the activity, and what the login press stores.
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/app/ImagePicker.h"
#include "Classes/app/StartScreens.h"
#include "Classes/game/Game.h"
#include "Classes/lobby/MainScene.h"
#include "Classes/ui/PopUpDialog.h"
#include "platform/FileUtils.h"
#include "platform/UserDefault.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/Image.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "platform/jni/Java.h"
#include "tests/Classes/app/ScreensTestSupport.h"
#include "tests/support/Snapshot.h"

namespace {

using screentest::ScreensFixture;
using testsupport::matchesSnapshot;

constexpr int kNoticeTag = 3211;
constexpr int kEmptyNameTag = 1;

class GuestProfileTest : public ScreensFixture {
 protected:
  void SetUp() override {
    launchToChoice();
    open(false);
  }
  void open(bool offline) {
    engine->run(GuestLoginScene::createScene(offline));
    ASSERT_NE(guest(), nullptr);
  }
  GuestLoginScene* guest() const { return screen<GuestLoginScene>(); }
  void typeName(const std::string& text) {
    plat::EditBox* field = guest()->getNameField();
    field->openKeyboard();
    field->typeText(text);
    field->pressReturn();
  }
  void pressLogin() {
    engine->advanceMs(900);  // past the pop-in
    auto* menu = dynamic_cast<plat::Menu*>(engine->findByTag(GuestLoginScene::kLoginMenuTag));
    ASSERT_NE(menu, nullptr);
    engine->tapNode(menu->getChildByTag(GuestLoginScene::kLoginItemTag));
  }
  // A picture file as the camera or the gallery leaves one.
  std::string pictureFile(const std::string& name) {
    const std::string path = home->file(name);
    plat::RefPtr<plat::Image> image(plat::Image::create(40, 30, plat::Color4B(200, 60, 60, 255)));
    EXPECT_TRUE(image->saveToFile(path));
    return path;
  }
  // The activity hands a path back, as it does from its own thread.
  static void activitySends(const char* path) {
    plat::jni::Env env;
    Java_org_appshell_cpp_AppActivity_ImagePathRcv(&env, nullptr, path ? env.newStringUTF(path) : nullptr);
  }
};

TEST_F(GuestProfileTest, AvatarsAppearInSpiralOrderSeventyMillisecondsApart) {
  // A fresh screen, timed from its first frame.
  open(false);
  std::vector<std::pair<std::string, double>> appeared;
  for (int frame = 0; frame < 120; ++frame) {
    const auto names = guest()->getAvatarNames();
    if (names.size() > appeared.size()) appeared.emplace_back(names.back(), frame / 60.0);
    engine->frame();
  }
  const char* order[] = {"guest_avatar_1.png", "guest_avatar_2.png", "guest_avatar_3.png",
                         "guest_avatar_6.png", "guest_avatar_9.png", "guest_avatar_8.png",
                         "guest_avatar_7.png", "guest_avatar_4.png", "guest_avatar_5.png"};
  ASSERT_EQ(appeared.size(), 9u);
  for (size_t i = 0; i < appeared.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(appeared[i].first, order[i]);
    // 0.2 s, then one every 0.07 s, to a frame.
    EXPECT_NEAR(appeared[i].second, 0.2 + 0.07 * static_cast<double>(i), 1.5 / 60.0);
  }
}

// An accepted name signs in from the lobby: a server that takes its time
// keeps that sign-in under way (a refused connection would go back to the
// choice in the middle of the next case).
class GuestProfileSignInTest : public GuestProfileTest {
 protected:
  void SetUp() override {
    startServer("{\"login_delay_ms\": 10000}");
    GuestProfileTest::SetUp();
  }
};

TEST_F(GuestProfileSignInTest, NamesAreTrimmedAndSpacesOnlyAreRefused) {
  struct Case {
    const char* typed;
    const char* stored;  // null: refused
  } cases[] = {
      {"  Ann  ", "Ann"},
      {"Ann  Lee", "Ann  Lee"},
      {"   ", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    open(false);
    plat::UserDefault::getInstance()->setStringForKey("GuestNickNameKey", "");
    guest()->getNameField()->setText("");
    typeName(c.typed);
    pressLogin();
    if (c.stored) {
      EXPECT_EQ(stored("GuestNickNameKey"), c.stored);
      EXPECT_EQ(stored("GuestLoginKey"), "GUEST");
      EXPECT_EQ(dialog(kEmptyNameTag), nullptr);
    } else {
      EXPECT_EQ(stored("GuestNickNameKey"), "");
      EXPECT_EQ(guest()->getNameField()->getText(), "");
      EXPECT_NE(dialog(kEmptyNameTag), nullptr);
      EXPECT_NE(engine->findLabel("Please enter name."), nullptr);
    }
    plat::UserDefault::getInstance()->setStringForKey("GuestLoginKey", "");
    // An accepted name went on to the lobby and its sign-in: the next case
    // starts the app again.
    endHub();
    newHub();
    launchToChoice();
  }
}

TEST_F(GuestProfileTest, TheNameHoldsTwentyCharactersCountedAsLetters) {
  typeName("abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(guest()->getNameField()->getText(), "abcdefghijklmnopqrst");
  guest()->getNameField()->setText("");
  // Two bytes each, twenty of them fit.
  std::string accented;
  for (int i = 0; i < 25; ++i) accented += "\xc3\xa9";
  typeName(accented);
  EXPECT_EQ(guest()->getNameField()->getText(), accented.substr(0, 40));
}

TEST_F(GuestProfileTest, StoredNameIsPutInTheField) {
  plat::UserDefault::getInstance()->setStringForKey("GuestNickNameKey", "Kiran");
  open(false);
  EXPECT_EQ(guest()->getNameField()->getText(), "Kiran");
}

TEST_F(GuestProfileTest, TappedAvatarShowsAtOnceAndIsStoredAsItsFullPathAtLogin) {
  // An app picture that is also a loose file: the file utilities resolve it.
  const std::string folder = home->file("pictures/");
  plat::FileUtils::getInstance()->createDirectories(folder);
  const std::string file = folder + "guest_avatar_3.png";
  plat::RefPtr<plat::Image> image(plat::Image::create(16, 16, plat::Color4B::WHITE));
  ASSERT_TRUE(image->saveToFile(file));
  plat::FileUtils::getInstance()->addSearchPath(folder);
  open(false);
  engine->advanceMs(1500);
  plat::Node* cell = nullptr;
  for (plat::Node* node : engine->findAll([](plat::Node* n) {
         const auto* name = static_cast<const std::string*>(n->getUserData());
         return n->getTag() == 2 && name && *name == "guest_avatar_3.png";
       }))
    cell = node;
  ASSERT_NE(cell, nullptr);
  engine->tapNode(cell);
  EXPECT_EQ(guest()->getSelectedPicture(), "guest_avatar_3.png");
  ASSERT_NE(guest()->getPreview(), nullptr);
  // No pop-in: the preview is at its size at once.
  EXPECT_FLOAT_EQ(guest()->getPreview()->getScale(), 1.5f);
  // A tap changes only the screen.
  EXPECT_EQ(stored("GuestAvatarImageKey"), ScreensFixture::kNotStored);

  typeName("Ann");
  pressLogin();
  EXPECT_EQ(stored("GuestAvatarImageKey"), file);
}

TEST_F(GuestProfileTest, FreshInstallStoresTheFirstAvatarWhenNoneWasTapped) {
  EXPECT_EQ(guest()->getSelectedPicture(), "guest_avatar_1.png");
  typeName("Ann");
  pressLogin();
  // Packed with the app, not a loose file: its name is what loads it.
  EXPECT_EQ(stored("GuestAvatarImageKey"), "guest_avatar_1.png");
  EXPECT_EQ(stored("GuestLoginKey"), "GUEST");
}

TEST_F(GuestProfileTest, GalleryPictureShowsSixTenthsOfASecondAfterItsPathAndIsStoredAtOnce) {
  struct Case {
    const char* button;  // the picture of its menu item
    const char* javaMethod;
    double shownAfterSec;
  } cases[] = {{"tvka_guest_gallery.png", "openGallery", 0.6}, {"tvka_guest_camera.png", "takePicture", 1.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.javaMethod);
    open(false);
    engine->advanceMs(1500);
    plat::jni::JavaRegistry::getInstance()->clearCalls();
    plat::Node* button = nullptr;
    for (plat::Node* node : engine->findAll([](plat::Node* n) { return dynamic_cast<plat::MenuItemImage*>(n); })) {
      auto* item = static_cast<plat::MenuItemImage*>(node);
      auto* picture = dynamic_cast<plat::Sprite*>(item->getNormalImage());
      if (picture && picture->getTexture() &&
          plat::TextureCache::getInstance()->getTextureForKey(c.button) == picture->getTexture())
        button = node;
    }
    ASSERT_NE(button, nullptr);
    engine->tapNode(button);
    EXPECT_EQ(javaCalls().back(), c.javaMethod);

    const std::string path = pictureFile(std::string(c.javaMethod) + ".png");
    activitySends(path.c_str());
    engine->frame();  // the path reaches the main thread
    plat::Sprite* before = guest()->getPreview();
    engine->advanceMs(static_cast<int64_t>(std::lround((c.shownAfterSec - 0.1) * 1000)) - 20);
    EXPECT_EQ(guest()->getPreview(), before);
    engine->advanceMs(50);
    // Stored as soon as it was accepted, then shown 0.1 s later.
    EXPECT_EQ(stored("GuestAvatarImageKey"), path);
    EXPECT_EQ(guest()->getPreview(), nullptr);
    engine->advanceMs(110);
    ASSERT_NE(guest()->getPreview(), nullptr);
    EXPECT_EQ(guest()->getSelectedPicture(), path);
    engine->advanceMs(900);
    EXPECT_FLOAT_EQ(guest()->getPreview()->getScale(), 1.5f);
  }
}

TEST_F(GuestProfileTest, PathsThatAreMissingOrDoNotLoadChangeNothing) {
  engine->advanceMs(1500);
  plat::UserDefault::getInstance()->setStringForKey("GuestAvatarImageKey", "guest_avatar_2.png");
  guest()->onGalleryButtonPressed(nullptr);
  const std::string garbage = home->file("not-a-picture.png");
  testsupport::writeWholeFile(garbage, "text");
  for (const char* path : {static_cast<const char*>(nullptr), "", "/no/such/file.png", garbage.c_str()}) {
    activitySends(path);
    engine->advanceMs(800);
  }
  EXPECT_EQ(stored("GuestAvatarImageKey"), "guest_avatar_2.png");
}

TEST_F(GuestProfileTest, APathArrivingAfterTheScreenHasGoneIsIgnored) {
  guest()->onGalleryButtonPressed(nullptr);
  engine->backKey();
  engine->frame();
  ASSERT_NE(screen<LoginScene>(), nullptr);
  engine->advanceMs(200);
  activitySends(pictureFile("late.png").c_str());
  engine->advanceMs(1500);
  EXPECT_EQ(stored("GuestAvatarImageKey"), ScreensFixture::kNotStored);
  EXPECT_NE(screen<LoginScene>(), nullptr);
}

TEST_F(GuestProfileTest, WithoutNetworkTheLoginPressStoresNothing) {
  // The hub takes a lost network to the online/offline choice; the player
  // comes back to the profile without one.
  setNetwork(false);
  engine->frame(2);
  open(false);
  typeName("Ann");
  pressLogin();
  EXPECT_NE(dialog(kNoticeTag), nullptr);
  EXPECT_EQ(stored("GuestNickNameKey"), ScreensFixture::kNotStored);
  EXPECT_EQ(stored("GuestLoginKey"), ScreensFixture::kNotStored);
  EXPECT_EQ(stored("GuestAvatarImageKey"), ScreensFixture::kNotStored);
}

TEST_F(GuestProfileTest, BackLeadsToTheSignInOnlineAndToTheChoiceOffline) {
  engine->backKey();
  engine->frame();
  EXPECT_NE(screen<LoginScene>(), nullptr);
  EXPECT_EQ(screen<ModeScene>(), nullptr);
  open(true);
  engine->backKey();
  engine->frame();
  EXPECT_NE(screen<ModeScene>(), nullptr);
}

TEST_F(GuestProfileTest, OfflineVariantPlaysAndStoresNoLoginKind) {
  open(true);
  EXPECT_NE(engine->findLabel("PLAY"), nullptr);
  typeName("Ann");
  pressLogin();
  engine->frame(2);
  EXPECT_EQ(stored("GuestNickNameKey"), "Ann");
  EXPECT_EQ(stored("GuestAvatarImageKey"), "guest_avatar_1.png");
  EXPECT_EQ(stored("GuestLoginKey"), ScreensFixture::kNotStored);
  ASSERT_NE(hub->getGame(), nullptr);
  EXPECT_TRUE(hub->getGame()->isUserPlayingOffline());
}

TEST_F(GuestProfileTest, Snapshot) {
  plat::UserDefault::getInstance()->setStringForKey("GuestNickNameKey", "Kiran");
  open(false);
  engine->advanceMs(1800);
  EXPECT_TRUE(matchesSnapshot("start_guest_profile"));
}

}  // namespace
