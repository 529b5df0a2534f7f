/*
 * Builds a profile form when the layer is entered and turns a press of its button into stored
 * settings and a call to the hub. Entering measures the screen, lays out the fields and buttons,
 * lets the avatar cells appear one by one, and ends by showing the picture read from the user
 * defaults. Cell taps and picker results both end in makePreview, which keeps m_preview and
 * m_selectedPicture in step; a picker result gets there by way of the user defaults. The static
 * m_isPlayingOffline chooses the button's caption, the checks made at the press, the hub call that
 * follows and where the back key leads.
 */
#include "Classes/app/GuestLoginScene.h"

#include <utility>

#include "Classes/app/ImagePicker.h"
#include "Classes/app/LoginScene.h"
#include "Classes/ui/ScreenParts.h"
#include "Classes/ui/GameSoundManager.h"
#include "Classes/ui/PopUpDialog.h"
#include "Classes/ui/ScreenHelpers.h"
#include "Classes/ui/SpriteBase.h"
#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/tasks/TaskManager.h"
#include "platform/Check.h"
#include "platform/FileUtils.h"
#include "platform/MainThread.h"
#include "platform/UserDefault.h"
#include "platform/engine/Action.h"
#include "platform/engine/Director.h"
#include "platform/engine/EditBox.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListener.h"
#include "platform/engine/Label.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scale9Sprite.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"

using plat::Size;
using plat::Vec2;

namespace {

constexpr const char* kLogTag = "GUESTLOGINSCENE";
constexpr const char* kBackground = "tivoka_guest_bg.png";
constexpr const char* kNameBox = "tvka_guest_namebox.png";
constexpr const char* kLoginPicture = "tvka_guest_login.png";
constexpr const char* kCameraPicture = "tvka_guest_camera.png";
constexpr const char* kGalleryPicture = "tvka_guest_gallery.png";
constexpr const char* kPanelPicture = "tvka_guest_avatarbg.png";
constexpr const char* kCellFrame = "tvka_guest_avatarbg.png";
constexpr const char* kCellBox = "tvka_guest_avatrbox.png";
constexpr const char* kEmptyNameTitle = "Indian Tivoka";
constexpr const char* kEmptyNameMessage = "Please enter name.";
constexpr int kEmptyNameTag = 1;
// Names the one-shot timer that showSelectedGuestImage starts for a delayed preview.
constexpr const char* kPreviewDelayKey = "updateSelectedImage";

constexpr float kCellScale = 0.5f;
// Applies to the panel node, so its cells are drawn doubled as well: a cell at 0.5 inside it
// appears at the picture's full size.
constexpr float kPanelScale = 2.0f;
constexpr float kPreviewScale = 1.5f;
constexpr float kFrameFactor = 1.1f;
constexpr float kPanelSlideSec = 0.2f;
constexpr uint8_t kLabelStartOpacity = 50;

void showEmptyNameNotice() { PopUpDialog::createAndShowPopUpDialog(kEmptyNameTitle, kEmptyNameMessage, kEmptyNameTag); }

// Spaces (only 0x20) cut from both ends.
std::string trimSpaces(const std::string& text) {
  // "  Al B " has its first non-space at 2 and its last at 5, so substr(2, 4) gives "Al B"; inner
  // spaces stay. Text of spaces alone has no such position and comes back empty, which the login
  // press treats as a missing name.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// A built-in avatar's file as the engine's file utilities resolve it. A
// picture packed with the app is not a loose file the utilities find; its
// name is then what loads it again.
std::string resolvedPicture(const std::string& name) {
  const std::string full = plat::FileUtils::getInstance()->fullPathForFilename(name);
  return full.empty() ? name : full;
}

plat::Label* whiteLabel(const std::string& text, float size) {
  plat::Label* label = plat::Label::createWithSystemFont(text, screens::kBoldFont, size);
  label->setColor(plat::Color3B::WHITE);
  return label;
}

}  // namespace

// One flag for the whole class, not one per screen: the latest createScene call decides it for any
// instance that reads it afterwards.
bool GuestLoginScene::m_isPlayingOffline = false;

plat::Scene* GuestLoginScene::createScene(bool playingOffline) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_isPlayingOffline = playingOffline;
  // This overload hands the layer no port; the one below passes the hub's on to the StartScreen
  // base.
  return screens::sceneWith(GuestLoginScene::create());
}

plat::Scene* GuestLoginScene::createScene(std::weak_ptr<StartPort> port, bool playingOffline) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_isPlayingOffline = playingOffline;
  return screens::sceneWith(plat::createNode<GuestLoginScene>(std::move(port)));
}

GuestLoginScene::~GuestLoginScene() {
  // A path that arrives from now on finds no screen.
  if (m_handle) m_handle->screen = nullptr;
}

bool GuestLoginScene::init() {
  if (!plat::Layer::init()) return false;
  // The screen holds the only lasting strong reference; picker receivers keep weak ones. It has to
  // exist before a camera or gallery button can be pressed, because installPathReceiver copies it.
  m_handle = std::make_shared<Handle>(Handle{this});
  return true;
}

// The visible size has to be read before the building steps, which place everything as fractions
// of it. showGuestPictures also sets m_cellSize, which the delayed createAvatar calls rely on.
void GuestLoginScene::onEnter() {
  plat::Layer::onEnter();
  m_selectedPicture.clear();
  m_visibleSize = plat::Director::getInstance()->getVisibleSize();
  createBackground();
  createTextField();
  createSelectPictureLabel();
  createLoginButton();
  createCameraButton();
  createGalleryButton();
  showGuestPictures();
  // Fills m_selectedPicture from the stored setting, so a login press without any tap keeps the
  // earlier picture, or the default avatar when none is stored or it does not load.
  showSelectedGuestImage(false);
  screens::listenForKeyRelease(
      this, [this](plat::EventKeyboard::KeyCode code, plat::Event* event) { onKeyReleased(code, event); });
}

void GuestLoginScene::onExit() {
  ImagePicker::getInstance()->hideKeyBoard();
  plat::Layer::onExit();
}

std::vector<std::string> GuestLoginScene::getAvatarNames() const {
  std::vector<std::string> names;
  for (const auto& name : m_avatarNames) names.push_back(*name);
  return names;
}

plat::Node* GuestLoginScene::getAvatarCell(int index) const {
  // Cells are tagged from zero, so cell 1 has tag 0 and cell 9 has tag 8; createAvatar sets the
  // same tags. A cell whose picture did not load also gives null.
  return m_avatarPanel ? m_avatarPanel->getChildByTag(index - 1) : nullptr;
}

// ---------------------------------------------------------------- building

void GuestLoginScene::createBackground() {
  plat::Sprite* background = plat::Sprite::create(kBackground);
  if (!background) return;
  screens::coverVisibleArea(background, m_visibleSize);
  addChild(background);
}

void GuestLoginScene::createTextField() {
  m_nameField = plat::EditBox::create(Size(0.33f * m_visibleSize.width, 0.11f * m_visibleSize.height), kNameBox);
  // Without its box picture the screen has no name field, and onLoginButtonPressed then returns
  // early.
  if (!m_nameField) return;
  m_nameField->setPosition(0.23f * m_visibleSize.width, 0.729f * m_visibleSize.height);
  const int fontSize = static_cast<int>(ScreenHelpers::GET_FONT_SIZE_SMALL());
  m_nameField->setFont(screens::kPlainFont, fontSize);
  m_nameField->setFontColor(plat::Color3B::BLACK);
  m_nameField->setPlaceHolder("");
  m_nameField->setPlaceholderFont(screens::kPlainFont, fontSize);
  m_nameField->setInputMode(plat::EditBox::InputMode::SINGLE_LINE);
  m_nameField->setReturnType(plat::EditBox::KeyboardReturnType::DONE);
  m_nameField->setMaxLength(kNameMaxCharacters);
  const std::string stored = plat::UserDefault::getInstance()->getStringForKey(kNickNameKey);
  if (!stored.empty()) m_nameField->setText(stored);
  addChild(m_nameField);
  // shakyAnimation starts from the node's current scale, so the zero here is what makes the field
  // grow from nothing.
  m_nameField->setScale(0);
  shakyAnimation(m_nameField, 1.0f);
}

void GuestLoginScene::createSelectPictureLabel() {
  const float size = ScreenHelpers::GET_FONT_SIZE_REGULAR();
  const float w = m_visibleSize.width, h = m_visibleSize.height;
  plat::Label* title = whiteLabel("GUEST LOGIN", size);
  title->setPosition(0.48f * w, 0.93f * h);
  addChild(title);
  plat::Label* enterName = whiteLabel("Enter Your Name", size);
  // Half the label's own width is added so that its left edge, not its middle, sits at 10% of the
  // screen: on a width of 1000 a 200-wide label is centred at 200 and starts at 100.
  enterName->setPosition(0.1f * w + 0.5f * enterName->getContentSize().width, 0.83f * h);
  addChild(enterName);
  plat::Label* choose = whiteLabel("Choose picture", size);
  choose->setPosition(0.7f * w, 0.82f * h);
  addChild(choose);
  // The title is left out and shows at full strength from the start. The other two climb from
  // opacity 50 to 250 over 0.7 s, each with a sequence of its own.
  for (plat::Label* label : {enterName, choose}) {
    label->setOpacity(kLabelStartOpacity);
    label->runAction(plat::Sequence::create(plat::FadeTo::create(0.2f, 65), plat::FadeTo::create(0.2f, 95),
                                            plat::FadeTo::create(0.1f, 110), plat::FadeTo::create(0.1f, 150),
                                            plat::FadeTo::create(0.1f, 250)));
  }
}

void GuestLoginScene::createLoginButton() {
  plat::Sprite* picture = plat::Sprite::create(kLoginPicture);
  if (!picture) return;
  plat::Label* label =
      whiteLabel(m_isPlayingOffline ? "PLAY" : "LOGIN", ScreenHelpers::GET_FONT_SIZE_SMALL());
  label->setTag(kLoginLabelTag);
  const Size size = picture->getContentSize();
  label->setPosition(size.width * 0.5f, size.height * 0.5f);
  // As a child of the button picture the caption scales with it, and its position is in the
  // picture's own coordinates.
  picture->addChild(label);
  plat::MenuItemSprite* item =
      plat::MenuItemSprite::create(picture, nullptr, [this](plat::Ref* sender) { onLoginButtonPressed(sender); });
  item->setTag(kLoginItemTag);
  item->setPosition(0.24f * m_visibleSize.width, 0.065f * m_visibleSize.height);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setTag(kLoginMenuTag);
  // With the menu on the layer's origin, the item's position reads as a screen position.
  menu->setPosition(0, 0);
  addChild(menu);
  // The item is scaled rather than the menu, so it grows around its own place; scaling a menu that
  // sits at the origin would make the button travel across the screen.
  item->setScale(0);
  shakyAnimation(item, 1.0f);
}

namespace {

// A one-item menu the size of its item, placed by its middle; the item sits
// on the menu's origin.
plat::Menu* pictureButtonMenu(const char* picture, plat::MenuItem::Callback callback, const Vec2& at) {
  // A picture that does not load gives no item, and the null menu returned makes the caller leave
  // that button out.
  plat::MenuItemImage* item = plat::MenuItemImage::create(picture, "", std::move(callback));
  if (!item) return nullptr;
  item->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  item->setPosition(0, 0);
  plat::Menu* menu = plat::Menu::create(item);
  menu->setContentSize(item->getContentSize());
  // Lets the middle anchor count when the menu is placed, so `at` is the button's centre.
  menu->setIgnoreAnchorPointForPosition(false);
  menu->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  menu->setPosition(at);
  return menu;
}

}  // namespace

void GuestLoginScene::createCameraButton() {
  plat::Menu* menu = pictureButtonMenu(kCameraPicture,
                                       [this](plat::Ref* sender) { onCameraButtonPressed(sender); },
                                       Vec2(0.22f * m_visibleSize.width, 0.26f * m_visibleSize.height));
  if (!menu) return;
  addChild(menu);
  // Here the whole menu can be scaled, since pictureButtonMenu made it the size of its item and
  // anchored it in the middle.
  menu->setScale(0);
  shakyAnimation(menu, 1.0f);
}

void GuestLoginScene::createGalleryButton() {
  plat::Menu* menu = pictureButtonMenu(kGalleryPicture,
                                       [this](plat::Ref* sender) { onGalleryButtonPressed(sender); },
                                       Vec2(0.3f * m_visibleSize.width, 0.26f * m_visibleSize.height));
  if (!menu) return;
  addChild(menu);
  menu->setScale(0);
  shakyAnimation(menu, 1.0f);
}

void GuestLoginScene::showGuestPictures() {
  // Only measured, never added to the screen. Its size at the cells' scale becomes m_cellSize, the
  // unit for the panel and for the spacing of all cells, whatever size the other avatars have.
  plat::Sprite* probe = plat::Sprite::create(kDefaultAvatar);
  plat::Scale9Sprite* panel = plat::Scale9Sprite::create(kPanelPicture);
  if (!probe || !panel) return;
  probe->setScale(kCellScale);
  m_cellSize = probe->getBoundingBox().size;
  const Size a = m_cellSize;
  panel->setContentSize(Size(3.48f * a.width, 3.48f * a.height));
  panel->setScale(kPanelScale);
  const float y = 0.42f * m_visibleSize.height;
  // The panel starts just outside the right edge: its centre is half its drawn width beyond the
  // screen, and the bounding box already includes the panel's scale. The scale therefore has to be
  // set before this line.
  panel->setPosition(m_visibleSize.width + 0.5f * panel->getBoundingBox().size.width, y);
  addChild(panel);
  m_avatarPanel = panel;
  panel->runAction(plat::MoveTo::create(kPanelSlideSec, Vec2(0.7f * m_visibleSize.width, y)));

  // The first wait is as long as the panel's slide, so cells begin to appear when it has arrived.
  // One cell follows every 0.07 s, the ninth at about 0.2 + 8 * 0.07 = 0.76 s.
  std::vector<plat::FiniteTimeAction*> steps{plat::DelayTime::create(kAvatarPanelDelaySec)};
  // The order decides only when a cell appears; its place follows from its index in createAvatar.
  for (int index : kSpiralOrder) {
    steps.push_back(plat::CallFunc::create([this, index] {
      if (m_avatarPanel) createAvatar(index, m_avatarPanel);
    }));
    steps.push_back(plat::DelayTime::create(kAvatarStepSec));
  }
  runAction(plat::Sequence::create(steps));
}

void GuestLoginScene::createAvatar(int index, plat::Node* panel) {
  if (!panel) return;
  const std::string name = std::string(kBuiltInAvatarPrefix) + std::to_string(index) + ".png";
  plat::Sprite* cell = SpriteData::create(name);
  if (!cell) return;
  // Each name has its own heap allocation because the cell keeps a raw pointer to it as user data.
  // Strings held directly in the vector could move when it grows and leave earlier cells pointing
  // at freed memory.
  m_avatarNames.push_back(std::make_unique<std::string>(name));
  const Size a = m_cellSize;
  // The bounding box is the drawn size, twice the panel's content size, while cells are placed in
  // unscaled panel coordinates; the fractions below allow for that. With square avatars of side a,
  // p is 6.96a, so the columns fall at about 0.63a, 1.73a and 2.83a across a panel 3.48a wide, and
  // the rows at about 2.85a, 1.75a and 0.65a from the bottom.
  const Size p = panel->getBoundingBox().size;
  // Index 6 gives 5 % 3 = 2 and 5 / 3 = 1, the third column of the second row; rows count
  // downwards from the top.
  const int column = (index - 1) % 3;
  const int row = (index - 1) / 3;
  // The row step uses the cell width too.
  cell->setPosition(0.095f * p.width + column * 1.1f * a.width - 0.03f * a.width,
                    0.405f * p.height - row * 1.1f * a.width + 0.03f * a.width);
  cell->setTag(index - 1);
  cell->setUserData(m_avatarNames.back().get());
  panel->addChild(cell);
  addFrames(cell);

  // The same scales as shakyAnimation would use for 0.5 (0.425, 0.5, 0.475, 0.5), but without its
  // outer ease-in.
  cell->setScale(0);
  cell->runAction(plat::Sequence::create(plat::ScaleTo::create(0.2f, kCellScale),
                                         screens::easedScaleSteps({{0.425f, 0.15f},
                                                                   {0.5f, 0.15f},
                                                                   {0.475f, 0.15f},
                                                                   {0.5f, 0.15f}})));

  plat::EventListenerTouchOneByOne* touch = plat::EventListenerTouchOneByOne::create();
  touch->setSwallowTouches(true);
  touch->onTouchBegan = [this, cell](plat::Touch* t, plat::Event*) {
    // getBoundingBox is in the parent's coordinates, so the touch is converted into the panel's
    // space, which also undoes the panel's scale. The frame is a child and adds nothing to the
    // box, so its margin does not react to taps.
    const Vec2 inParent = cell->getParent()->convertToNodeSpace(t->getLocation());
    if (!cell->getBoundingBox().containsPoint(inParent)) return false;
    shakyAnimation1(cell, kCellScale);
    // The choice is made as the finger goes down; lifting it does nothing more. Returning true
    // claims the touch, and as touches are swallowed it goes no further.
    showSelectedAvatar(cell);
    return true;
  };
  touch->onTouchEnded = [](plat::Touch*, plat::Event*) {};
  plat::EventDispatcher::getInstance()->addEventListenerWithSceneGraphPriority(touch, cell);
}

void GuestLoginScene::addFrames(plat::Node* picture) {
  const Size size = picture->getContentSize();
  // Taken from the unscaled size, since the frames are children and scale with the picture: a 100
  // by 100 picture gets 110 by 110 frames, 5 showing on each side. The negative z orders put both
  // behind the picture, kCellBox lowest.
  const Size framed(size.width * kFrameFactor, size.height * kFrameFactor);
  const std::pair<const char*, int> frames[] = {{kCellFrame, -1}, {kCellBox, -2}};
  for (const auto& [file, z] : frames) {
    plat::Scale9Sprite* frame = plat::Scale9Sprite::create(file);
    if (!frame) continue;
    frame->setContentSize(framed);
    frame->setPosition(size.width * 0.5f, size.height * 0.5f);
    picture->addChild(frame, z);
  }
}

// ---------------------------------------------------------------- the preview

void GuestLoginScene::showSelectedAvatar(plat::Node* cell) {
  if (!cell || !cell->getUserData()) return;
  // The user data is the name createAvatar stored in m_avatarNames, hence the cast; a node without
  // it is ignored.
  m_selectedPicture = *static_cast<const std::string*>(cell->getUserData());
  createSelectedImage(m_selectedPicture);
}

void GuestLoginScene::removePreview() {
  if (!m_preview) return;
  m_preview->removeFromParentAndCleanup(true);
  // The pointer does not own the sprite, so it is cleared together with the removal; later calls
  // then see that there is no preview.
  m_preview = nullptr;
}

plat::Sprite* GuestLoginScene::makePreview(const std::string& name) {
  plat::Sprite* preview = name.empty() ? nullptr : SpriteData::create(name);
  if (!preview) {
    // `name` may be a reference to m_selectedPicture itself, as both callers pass it, so it must
    // not be read after this assignment.
    m_selectedPicture = kDefaultAvatar;
    preview = SpriteData::create(kDefaultAvatar);
  }
  // Null comes back only when the default avatar does not load either; m_preview then stays null
  // and the callers skip their scaling.
  if (!preview) return nullptr;
  preview->setPosition(0.23f * m_visibleSize.width, 0.49f * m_visibleSize.height);
  addFrames(preview);
  addChild(preview);
  m_preview = preview;
  return preview;
}

void GuestLoginScene::createSelectedImage(const std::string& name) {
  removePreview();
  // A tapped avatar appears at full preview size at once; only the stored picture pops in, through
  // updateSelectedImage.
  if (plat::Sprite* preview = makePreview(name)) preview->setScale(kPreviewScale);
}

void GuestLoginScene::showSelectedGuestImage(bool delayed) {
  plat::TextureCache::getInstance()->removeUnusedTextures();
  removePreview();
  if (!delayed) {
    updateSelectedImage();
    return;
  }
  scheduleOnce([this](float) { updateSelectedImage(); }, kPreviewDelaySec, kPreviewDelayKey);
}

void GuestLoginScene::updateSelectedImage() {
  // Needed again although showSelectedGuestImage has just removed the preview: a cell tapped
  // during the delay will have made a new one, and overwriting m_preview would leave that sprite
  // on screen.
  removePreview();
  // The stored picture replaces whatever was selected in memory. With nothing stored the string is
  // empty and makePreview falls back to the default avatar.
  m_selectedPicture = plat::UserDefault::getInstance()->getStringForKey(kAvatarKey);
  if (plat::Sprite* preview = makePreview(m_selectedPicture)) {
    preview->setScale(0);
    shakyAnimation(preview, kPreviewScale);
  }
}

// ---------------------------------------------------------------- camera and gallery

void GuestLoginScene::onCameraButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  ImagePicker::getInstance()->showImagePicker(IMAGE_TYPE_CAMERA);
  installPathReceiver(kCameraPauseSec);
}

void GuestLoginScene::onGalleryButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  ImagePicker::getInstance()->showImagePicker(IMAGE_TYPE_GALLERY);
  installPathReceiver(kGalleryPauseSec);
}

void GuestLoginScene::installPathReceiver(float pauseSec) {
  // The lambda must not capture `this` or a strong handle, because ImagePicker can keep it longer
  // than the screen lives.
  std::weak_ptr<Handle> weak = m_handle;
  ImagePicker::getInstance()->setCallBack([weak, pauseSec](const char* path) {
    std::shared_ptr<Handle> handle = weak.lock();
    GuestLoginScene* screen = handle ? handle->screen : nullptr;
    // A null path, a destroyed screen and a screen that is no longer running all end here with
    // nothing changed.
    if (!path || !screen || !screen->isRunning()) return;
    // The path is used only after the pause, when the caller's character buffer may be gone, so it
    // is copied first.
    const std::string picture = path;
    // The raw `screen` in the callback relies on the action running on that same screen; run on
    // another node it could outlive the pointer.
    screen->runAction(plat::Sequence::create(plat::DelayTime::create(pauseSec),
                                             plat::CallFunc::create([screen, picture] { screen->updateImage(picture); })));
  });
}

void GuestLoginScene::updateImage(const std::string& path) {
  if (path.empty()) return;
  const std::string full = plat::FileUtils::getInstance()->fullPathForFilename(path);
  // The sprite is made only to learn whether the file loads as a picture. If it does not, the
  // selection, the stored setting and the preview stay as they were.
  if (full.empty() || !SpriteData::create(full)) return;
  // The path is kept as it was received; the resolved one served only for the test.
  m_selectedPicture = path;
  plat::UserDefault* store = plat::UserDefault::getInstance();
  store->setStringForKey(kAvatarKey, path);
  store->flush();
  // The setting has to be written before this call, because the delayed preview takes its picture
  // from the user defaults and not from m_selectedPicture.
  showSelectedGuestImage(true);
}

// ---------------------------------------------------------------- leaving

void GuestLoginScene::onLoginButtonPressed(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  GameSoundManager::getInstance()->playButtonClickSound();
  if (!m_nameField) return;
  std::shared_ptr<StartPort> hub = port();
  plat::UserDefault* store = plat::UserDefault::getInstance();
  if (m_isPlayingOffline) {
    const std::string name = m_nameField->getText();
    if (name.empty()) {
      m_nameField->setText("");
      showEmptyNameNotice();
      return;
    }
    // Name and picture are written and flushed before the hub takes over, and also when the port
    // turns out to be gone.
    store->setStringForKey(kNickNameKey, name);
    store->setStringForKey(kAvatarKey, m_selectedPicture);
    store->flush();
    TIVOKA_CHECK_OR_RETURN(hub);
    hub->offlineButtonPressed();
    return;
  }
  // Only the online way needs the network. The test comes before the name is looked at, so without
  // a connection the user gets this notice even with an empty field, and nothing is stored.
  if (!zorva::DeviceHelper::getInstance()->IsNetworkAvailable()) {
    PopUpDialog::createAndShowPopUpDialog(LoginScene::kNoticeTitle, LoginScene::kNoNetworkMessage,
                                          LoginScene::kNoticeTag);
    return;
  }
  const std::string name = trimSpaces(m_nameField->getText());
  if (name.empty()) {
    m_nameField->setText("");
    showEmptyNameNotice();
    return;
  }
  store->setStringForKey(kNickNameKey, name);
  // Matches the prefix anywhere in the string, so a full path stored by an earlier login is
  // resolved again too. A camera or gallery path without it is stored exactly as picked.
  if (m_selectedPicture.find(kBuiltInAvatarPrefix) != std::string::npos)
    m_selectedPicture = resolvedPicture(m_selectedPicture);
  // Written only on the online way; offline play leaves the login kind untouched.
  store->setStringForKey(kLoginKey, TaskManager::kGuestLoginValue);
  screens::logDebug(kLogTag, "ON LOGIN BUTTON PRESSED %s", m_selectedPicture.c_str());
  store->setStringForKey(kAvatarKey, m_selectedPicture);
  store->flush();
  TIVOKA_CHECK_OR_RETURN(hub);
  hub->doGuestLogin();
}

void GuestLoginScene::backButton(plat::Ref*) {
  TIVOKA_MAIN_THREAD_ONLY();
  // Offline play returns to the hub's mode screen. Otherwise the login screen replaces this one
  // and receives the same port, so it can reach the hub too.
  if (m_isPlayingOffline) {
    std::shared_ptr<StartPort> hub = port();
    TIVOKA_CHECK_OR_RETURN(hub);
    hub->createModeScene();
    return;
  }
  plat::Director::getInstance()->replaceScene(LoginScene::createScene(portHandle()));
}

void GuestLoginScene::onKeyReleased(plat::EventKeyboard::KeyCode code, plat::Event*) {
  TIVOKA_MAIN_THREAD_ONLY();
  if (code == plat::EventKeyboard::KeyCode::KEY_BACK) backButton(this);
}

// ---------------------------------------------------------------- animations

void GuestLoginScene::shakyAnimation(plat::Node* node, float scale) {
  // Moves to `scale`, then to 85%, 100%, 95% and 100% of it; for the preview's 1.5 that is 1.5,
  // 1.275, 1.5, 1.425, 1.5. Callers set the node's scale to 0 first to get the pop-in.
  if (!node) return;
  node->runAction(plat::EaseIn::create(
      plat::Sequence::create(plat::ScaleTo::create(0.2f, scale),
                             screens::easedScaleSteps({{0.85f * scale, 0.15f},
                                                       {scale, 0.15f},
                                                       {0.95f * scale, 0.15f},
                                                       {scale, 0.15f}})),
      2.0f));
}

void GuestLoginScene::shakyAnimation1(plat::Node* node, float scale) {
  // The same steps at 0.05 s each, with no reset to 0 beforehand, so a cell already at its size
  // only wobbles. The last step ends on `scale` exactly, so repeated taps do not make the cell
  // drift in size.
  if (!node) return;
  node->runAction(plat::EaseIn::create(
      plat::Sequence::create(plat::ScaleTo::create(0.05f, scale),
                             screens::easedScaleSteps({{0.85f * scale, 0.05f},
                                                       {scale, 0.05f},
                                                       {0.95f * scale, 0.05f},
                                                       {scale, 0.05f}})),
      2.0f));
}
