// The hub with its peers: the loopback game server (a guest or social user
// signed in through the task manager), the loopback web peer with the test
// CA, and the lobby on screen. Tests start the peers they need; everything
// goes again before the hub.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Types.h"
#include "tests/Classes/app/AppTestSupport.h"
#include "tests/GameLib/services/WebTestSupport.h"
#include "tests/support/GameServerHarness.h"

class GamePlayLayer;

namespace apptest {

// PNG bytes of a picture in one colour.
std::string pngBytes(int width, int height, const plat::Color4B& colour);
// A zip archive of stored entries (name, bytes) at the path.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries);

// The Java side's further answers: an address's query as keys and values,
// device facts for the support mail, and the activity's mail composer and
// top banner (recorded by the registry).
void installLinkAndMailJava();
// The arguments of every recorded call of the Java method, in order.
std::vector<std::vector<std::string>> javaCalls(const std::string& method);

// Runs a scene whose main layer is a plain dark screen with a few marks, so
// a popup's snapshot does not change with the screen it usually covers.
plat::Node* runPlainScreen(testsupport::EngineDriver& engine);

// Rating dialogs on screen (each request shows one over the lobby).
int ratingDialogs();

class HubPeersFixture : public HubFixture {
 protected:
  HubPeersFixture();
  ~HubPeersFixture() override;

  // Launches the hub and puts the lobby on screen.
  void launchToLobby();
  // The table scene of a table model whose seats hold the given players
  // ("Seat 0", "Seat 1" ... in turn); null when no table layer shows.
  GamePlayLayer* showTableSeating(const std::string& tableId, const std::vector<std::string>& seated);

  // --- the game server (HubFixture::startServer starts it)
  // Signs in through the task manager as a guest (the device's login) or as
  // the social user "fb_<socialId>", and waits for the open session.
  void signInAsGuest();
  void signInAsSocial(const std::string& socialId);
  // The user name and full address the server bound.
  std::string userName() const;
  std::string myJid() const;
  // Sends a push of the namespace to the signed-in client and waits until
  // it is acknowledged and the main thread has run what it brought.
  void push(const std::string& ns, const std::string& payload, const std::string& from = "");
  // The IQ stanzas the client sent whose query is in the namespace, in order.
  std::vector<testsupport::ServerLogEvent> requests(const std::string& ns) const;
  // Every stanza the client sent (IQs, messages), in order; the round trips
  // left out.
  std::vector<testsupport::ServerLogEvent> stanzas() const;
  // Waits until the client has sent `count` requests in the namespace.
  bool waitForRequests(const std::string& ns, size_t count);

  // --- the web peer
  void startWeb();
  // The https address of a file put into the peer's served folder.
  std::string served(const std::string& name, const std::string& bytes);
  // The requests the peer saw for a path ("/served/name").
  size_t webRequests(const std::string& path);
  // Every download handed to the web services has been answered on the main
  // thread, or cancelled and its transfer's late end cleaned up there.
  static bool webSettled();

  std::unique_ptr<webtest::WebPeer> web;

 private:
  void signIn();
  int acksSeen_ = 0;
};

}  // namespace apptest
