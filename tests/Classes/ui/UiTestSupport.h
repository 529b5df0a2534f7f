// The kit's bench: a fresh writable folder and engine with the game's
// 960 x 640 design resolution, the app's sprite sheets loaded, a plain
// screen to put overlays on, the device's Java side answering with plain
// facts, and a recording hub.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/ui/UiHub.h"
#include "platform/engine/Layer.h"
#include "platform/engine/Menu.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Types.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

namespace uitest {

class FakeUiHub : public UiHub {
 public:
  FakeUiHub() { UiHub::install(this); }
  ~FakeUiHub() override { UiHub::install(nullptr); }

  bool IsApplicationRunningInBackground() override { return background; }
  void doFBLogOut() override { calls.push_back("logout"); }
  void showShopScreen() override { calls.push_back("shop"); }
  plat::Sprite* getSpriteForId(const std::string& playerId) override;
  void openInternalWebviewWithUrlAndTitle(const std::string& url, const std::string& title) override {
    calls.push_back("webview " + url + " | " + title);
  }
  bool isDeepLinkOrFinishUrlString(const std::string& url) override {
    calls.push_back("deeplink " + url);
    return deepLinkAnswer;
  }
  plat::Node* tableLayerOf(plat::Node* mainLayer) override {
    return mainLayer == tableScene ? tableLayer : nullptr;
  }
  bool isLobbyLayer(plat::Node* mainLayer) override { return mainLayer == lobby; }
  bool removeSpecialFunctionalityPopUp(plat::Node* node) override;
  bool isUnZipCompleted() override { return unzipped; }
  std::string getImagePathForKey(const std::string& group) override { return folders[group]; }

  bool background = false;
  bool deepLinkAnswer = true;
  bool unzipped = false;
  std::map<std::string, std::string> folders;
  // A table screen: its main layer and table layer.
  plat::Node* tableScene = nullptr;
  plat::Node* tableLayer = nullptr;
  plat::Node* lobby = nullptr;
  std::set<plat::Node*> specialPopUps;
  std::vector<std::string> calls;
};

// Answers the device bridge's questions (font scale, layout type, network).
void answerDeviceJava(float fontScale = 1.0f, int layoutType = 0, bool networkUp = true);
// How many times the kit asked the Java side to vibrate.
int vibrations();

// The picture a sprite or nine-slice sprite shows (its manifest name); empty
// for anything else.
std::string pictureOf(const plat::Node* node);

// The one item of the box's menu tagged `menuTag`, when it shows `picture`;
// null, with a test failure, otherwise.
plat::MenuItemSprite* onlyItemOf(const plat::Node* box, int menuTag, const std::string& picture);

// Rectangles equal to a thousandth of a point.
void expectRectNear(const plat::Rect& expected, const plat::Rect& actual);

// Records the touches and key releases that reach a node of the screen
// below the overlays.
class BelowRecorder {
 public:
  explicit BelowRecorder(plat::Node* screen);
  int touches = 0;
  int keys = 0;
};

// A scene whose main layer is a plain dark screen with a few marks on it,
// so that snapshots show what an overlay covers.
plat::Scene* plainScreen();

class UiFixtureBase {
 public:
  UiFixtureBase();
  virtual ~UiFixtureBase();

  testsupport::TestHome home;
  testsupport::EngineDriver engine;
  FakeUiHub hub;
};

}  // namespace uitest
