// The bench of the start-up, sign-in and lobby screens: the hub's bench
// (apptest::HubFixture) plus the moves a player makes on these screens:
// tapping a text or a node, switching the network, answering the terms, and
// reading what the screens stored, played and asked of the Java side.
#pragma once

#include <string>
#include <vector>

#include "tests/Classes/app/AppTestSupport.h"

namespace plat {
class Label;
class Node;
}  // namespace plat

namespace screentest {

class ScreensFixture : public apptest::HubFixture {
 protected:
  ScreensFixture();

  // Launch, and the 2 s of the splash.
  void launchPastSplash();
  // Launch to the online/offline choice with the terms accepted.
  void launchToChoice();
  // Taps the middle of the label showing `text`; fails the test when there
  // is none on screen.
  void tapText(const std::string& text);
  void tapTag(int tag);
  // The device's network as the network-change receiver reports it.
  void setNetwork(bool up);
  // The shared dialog tagged `tag` in the running scene, or null.
  plat::Node* dialog(int tag) const;
  // The effects played so far, by file.
  std::vector<std::string> sounds() const;
  // Static Java methods called so far, by name ("closeApplication", ...).
  std::vector<std::string> javaCalls() const;
  // The user-default text, with a marker when it was never written.
  static std::string stored(const char* key);
  static constexpr const char* kNotStored = "<not stored>";
};

}  // namespace screentest
