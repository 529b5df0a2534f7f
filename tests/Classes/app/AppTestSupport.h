// The hub's bench: a fresh writable folder and engine (the frame size the
// test asks for), the device's Java side answering with plain facts, the
// bots' script found in the source tree, and the hub itself, launched on
// request. Everything goes again in the right order afterwards: the session,
// then the hub, then the services it installed.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Classes/app/AppController.h"
#include "platform/engine/Types.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/TestHome.h"

namespace apptest {

constexpr const char* kDeviceId = "a1b2c3d4e5f60789";

// Answers the device bridge's questions; `networkUp` is read when the bridge
// is created.
void installDeviceJava(bool networkUp = true);

class HubFixture : public ::testing::Test {
 protected:
  explicit HubFixture(plat::Size frame = plat::Size(960, 640));
  ~HubFixture() override;

  // The engine's launch-finished callback, then one frame (the first scene).
  void launch();
  // Ends the session and the hub now (the tear-down does it otherwise).
  void endHub();
  // The running scene's main layer as a T, or null.
  template <class T>
  T* screen() const {
    return dynamic_cast<T*>(engine->mainLayer());
  }

  std::unique_ptr<testsupport::TestHome> home;
  std::unique_ptr<testsupport::EngineDriver> engine;
  std::unique_ptr<AppController> hub;
};

}  // namespace apptest
