// What the UI kit needs of the application hub, which lives in a higher layer:
// the hub implements this and installs it at start-up; tests install a
// recording fake. With nothing installed, or once the installed hub is gone,
// the kit behaves as in the foreground with no table screen, no lobby and no
// downloaded button pictures, and the calls that reach upward do nothing.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/PortHold.h"

namespace plat {
class Node;
class Sprite;
}

class UiHub {
 public:
  virtual ~UiHub() = default;

  // The slot holds the hub weakly: a hub gone reads as none.
  static void install(UiHub* hub);
  static std::shared_ptr<UiHub> installed(const char* caller = __builtin_FUNCTION());
  // What a screen made by the hub is handed.
  std::weak_ptr<UiHub> uiHubHandle() const { return self_.handle(); }

  // Set while the app is in the background (sounds and vibration are skipped).
  virtual bool IsApplicationRunningInBackground() = 0;
  // Signs the user out (the loading dialog's "Cancel").
  virtual void doFBLogOut() = 0;
  // Opens the chips shop over the current screen.
  virtual void showShopScreen() = 0;
  // A new sprite of the player's avatar, or null.
  virtual plat::Sprite* getSpriteForId(const std::string& playerId) = 0;
  // Opens the in-app web view over the current screen.
  virtual void openInternalWebviewWithUrlAndTitle(const std::string& url,
                                                  const std::string& title) = 0;
  // Carries out a deep link, or recognises the close address; true when the
  // web view that caught the address should close.
  virtual bool isDeepLinkOrFinishUrlString(const std::string& url) = 0;

  // The table layer when `mainLayer` is the table scene and it has one, else
  // null. Overlays go on the table layer while a table is shown.
  virtual plat::Node* tableLayerOf(plat::Node* mainLayer) = 0;
  // Whether `mainLayer` is the lobby's main screen.
  virtual bool isLobbyLayer(plat::Node* mainLayer) = 0;
  // The popup sweep: removes `node` when it is one of the table screen's
  // special-feature popups and says whether it was.
  virtual bool removeSpecialFunctionalityPopUp(plat::Node* node) = 0;

  // The lobby's downloaded button pictures: whether they are unpacked, and
  // the folder recorded for a button group (ends in "/").
  virtual bool isUnZipCompleted() = 0;
  virtual std::string getImagePathForKey(const std::string& group) = 0;

 private:
  SelfHandle<UiHub> self_{this};
};
