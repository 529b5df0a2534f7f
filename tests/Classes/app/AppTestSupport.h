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
#include <vector>

#include "Classes/app/AppController.h"
#include "platform/engine/Types.h"
#include "tests/support/EngineDriver.h"
#include "tests/support/GameServerHarness.h"
#include "tests/GameLib/tasks/TaskManagerTestSupport.h"
#include "tests/support/TestHome.h"

namespace apptest {

// The namespace of roundTrip's requests.
constexpr const char* kRoundTripNs = "tivoka:test:roundtrip";

// The device's facts and its Java side are the connection manager's bench's.
using taskstest::installDeviceJava;
using taskstest::kDeviceId;

class HubFixture : public ::testing::Test {
 protected:
  explicit HubFixture(plat::Size frame = plat::Size(960, 640));
  ~HubFixture() override;

  // The engine's launch-finished callback, then one frame (the first scene).
  void launch();
  // Ends the session and the hub now (the tear-down does it otherwise).
  void endHub();
  // The loopback game server with the scenario; the session's settings point
  // at it (its TLS port unless `plain`) for this run. Before launch().
  void startServer(const std::string& scenarioJson = "{}", bool plain = false);
  // Runs main-thread closures (no frames, so the engine clock stands) until
  // the condition holds or a generous limit of real time passes.
  static bool pumpUntil(const std::function<bool()>& condition, int limitMs = 20000);
  // The same with engine frames, so the clock runs 1/60 s per step.
  bool framesUntil(const std::function<bool()>& condition, int limitMs = 20000);
  // A request of the tests' own the server answers with an error, and that
  // answer run on the main thread (with what it queued in turn): whatever the
  // client sent before is in the server's log by then, and whatever the
  // server answered before has reached the hub. False when no session is
  // open or no answer came within the limit.
  bool roundTrip(bool withFrames = false);
  // With frames, until the sign-in's check for a table the user already
  // sits at has gone out and its answer reached the hub. A join sent before
  // that answer may be named by it on a loaded machine, and the rejoin that
  // follows builds the table again.
  bool tableCheckAnswered();
  // The namespaces of the requests the client sent on a connection (0: on
  // every connection), in order; the tests' round trips left out.
  std::vector<std::string> requestsSent(int conn = 0) const;
  int connections() const;
  int logins() const;

  // A new hub in place of the fixture's (a restart of the app).
  void newHub();
  // A public table "t1@table.tivoka.test" the server's table information
  // pushes while a join is awaited, then one frame.
  void openPushedTable();
  // The animation events the hub handed to the table screen so far, in
  // order (noted by the table session as they pass).
  std::vector<int>& animations();
  bool animated(int code);

  // The running scene's main layer as a T, or null.
  template <class T>
  T* screen() const {
    return dynamic_cast<T*>(engine->mainLayer());
  }

  std::unique_ptr<testsupport::TestHome> home;
  std::unique_ptr<testsupport::EngineDriver> engine;
  std::unique_ptr<testsupport::GameServerHarness> server;
  std::unique_ptr<AppController> hub;

 private:
  std::vector<int> animations_;
};

}  // namespace apptest
