// The top-level screens and the popups that are alive, by kind: a screen is
// noted where the scene it heads is made, a popup kind as it is made, and
// each is held weakly, so one that is gone drops out. Code that must reach
// "the lobby" or "the table" later asks here for the one of that kind
// heading the running scene; a screen that is made but not yet (or no
// longer) running reads as none.
//
// Main thread only.
#pragma once

#include <algorithm>
#include <vector>

#include "platform/engine/Node.h"

namespace screens {

// The screen heads the running scene.
bool headsRunningScene(const plat::Node* screen);

// The screen heading the running scene, of whatever kind, or null: what
// popups go over.
plat::Node* shownScreen();

namespace detail {

template <class Screen>
void keep(std::vector<plat::WeakNode<Screen>>& made, Screen* screen) {
  made.erase(std::remove_if(made.begin(), made.end(), [](const auto& handle) { return !handle; }), made.end());
  made.emplace_back(screen);
}

}  // namespace detail

template <class Screen>
class MadeScreens {
 public:
  static void note(Screen* screen) {
    if (screen) detail::keep(made(), screen);
  }
  // The one heading the running scene, or null.
  static Screen* shown() { return find(shownScreen()); }
  // `node` when it is a live screen of this kind, else null.
  static Screen* find(const plat::Node* node) {
    if (!node) return nullptr;
    for (const plat::WeakNode<Screen>& handle : made())
      if (Screen* screen = handle.get(); screen && screen == node) return screen;
    return nullptr;
  }

 private:
  static std::vector<plat::WeakNode<Screen>>& made() {
    static std::vector<plat::WeakNode<Screen>> list;
    return list;
  }
};

template <class Screen>
Screen* shown() {
  return MadeScreens<Screen>::shown();
}

// The popups of one kind that their opener put over a screen, held weakly,
// in the order opened.
template <class Popup>
class OpenedPopups {
 public:
  void note(Popup* popup) {
    if (popup) detail::keep(opened_, popup);
  }
  // The first still over the screen heading the running scene, or null.
  Popup* shown() const {
    for (const plat::WeakNode<Popup>& handle : opened_)
      if (Popup* popup = handle.get(); popup && headsRunningScene(popup->getParent())) return popup;
    return nullptr;
  }

 private:
  std::vector<plat::WeakNode<Popup>> opened_;
};

}  // namespace screens
