// The guest profile screen: a display name and a picture (one of nine
// built-in avatars, or a photo from the camera or the gallery). Online, its
// button stores the name, the picture and the guest login kind and hands
// over to the hub's guest sign-in; the offline variant ("PLAY") stores the
// name and picture and starts an offline table.
//
// Why-notes:
// - A tapped built-in avatar changes only the screen; the stored picture
//   changes at a camera or gallery pick (at once) and at the login press.
// - The picture path from the Java side arrives on the main thread through
//   ImagePicker; the receiver this screen installs holds only a weak handle,
//   so a path that comes after the screen has gone is ignored.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/app/StartPort.h"
#include "platform/engine/Event.h"
#include "platform/engine/Layer.h"

namespace plat {
class EditBox;
class Node;
class Scale9Sprite;
class Scene;
class Sprite;
}  // namespace plat

class GuestLoginScene : public plat::Layer, public StartScreen {
 public:
  static constexpr int kLoginItemTag = 100;
  static constexpr int kLoginLabelTag = 101;
  static constexpr int kLoginMenuTag = 102;
  static constexpr int kAvatarCount = 9;
  static constexpr int kNameMaxCharacters = 20;
  static constexpr float kAvatarPanelDelaySec = 0.2f;
  static constexpr float kAvatarStepSec = 0.07f;
  static constexpr float kCameraPauseSec = 1.0f;
  static constexpr float kGalleryPauseSec = 0.5f;
  static constexpr float kPreviewDelaySec = 0.1f;
  static constexpr const char* kDefaultAvatar = "guest_avatar_1.png";
  static constexpr const char* kBuiltInAvatarPrefix = "guest_avatar_";
  static constexpr const char* kNickNameKey = "GuestNickNameKey";
  static constexpr const char* kAvatarKey = "GuestAvatarImageKey";
  static constexpr const char* kLoginKey = "GuestLoginKey";
  // The order the cells appear in: clockwise from the top-left corner in.
  static constexpr int kSpiralOrder[kAvatarCount] = {1, 2, 3, 6, 9, 8, 7, 4, 5};

  // Set by createScene before the layer is made.
  static bool m_isPlayingOffline;

  static plat::Scene* createScene(bool playingOffline);
  static plat::Scene* createScene(std::weak_ptr<StartPort> port, bool playingOffline);
  PLAT_CREATE_FUNC(GuestLoginScene)
  GuestLoginScene() = default;
  explicit GuestLoginScene(std::weak_ptr<StartPort> port) : StartScreen(std::move(port)) {}
  ~GuestLoginScene() override;
  bool init() override;
  void onEnter() override;
  void onExit() override;

  // The building steps, in the order the entering runs them.
  void createBackground();
  void createTextField();
  void createSelectPictureLabel();
  void createLoginButton();
  void createCameraButton();
  void createGalleryButton();
  void showGuestPictures();
  // Cell `index` (1 to 9) of the avatar panel; skipped when its picture
  // cannot be loaded.
  void createAvatar(int index, plat::Node* panel);

  void showSelectedAvatar(plat::Node* cell);
  void createSelectedImage(const std::string& name);
  // Drops the unused textures (a picture rewritten under the same path is
  // read again), removes the preview and shows the stored picture, at once
  // or 0.1 s later.
  void showSelectedGuestImage(bool delayed);
  void updateSelectedImage();

  void onCameraButtonPressed(plat::Ref* sender);
  void onGalleryButtonPressed(plat::Ref* sender);
  // A camera or gallery picture: kept and stored at once when it loads.
  void updateImage(const std::string& path);
  void onLoginButtonPressed(plat::Ref* sender);
  void backButton(plat::Ref* sender);
  void onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event* event);

  // The pop-in (0.8 s) and the quick wobble of a tapped avatar (0.2 s).
  static void shakyAnimation(plat::Node* node, float scale);
  static void shakyAnimation1(plat::Node* node, float scale);

  bool isForOfflinePlay() const { return m_isPlayingOffline; }
  plat::EditBox* getNameField() const { return m_nameField; }
  plat::Sprite* getPreview() const { return m_preview; }
  const std::string& getSelectedPicture() const { return m_selectedPicture; }
  // The built-in avatars in the order their cells were made.
  std::vector<std::string> getAvatarNames() const;
  // Cell `index` (1 to 9) of the avatar panel; null before it is made.
  plat::Node* getAvatarCell(int index) const;

 private:
  struct Handle {
    GuestLoginScene* screen;
  };
  void installPathReceiver(float pauseSec);
  // The preview of `name` (the fallback avatar when it does not load), framed
  // and placed; the selected picture follows what is shown.
  plat::Sprite* makePreview(const std::string& name);
  void removePreview();
  static void addFrames(plat::Node* picture);

  plat::EditBox* m_nameField = nullptr;  // a child
  plat::Sprite* m_preview = nullptr;      // a child while shown
  plat::Node* m_avatarPanel = nullptr;    // a child
  std::vector<std::unique_ptr<std::string>> m_avatarNames;  // the cells' user data
  plat::Size m_visibleSize;
  plat::Size m_cellSize;  // a built-in avatar at the cells' scale
  std::string m_selectedPicture;
  std::shared_ptr<Handle> m_handle;
};
