// A scripted stream peer on 127.0.0.1 for the proxy tests: it stands for an
// HTTP or SOCKS proxy. It runs on its own thread, keeps what each connection
// sent since its last answer, and asks the test's handler whether to answer
// now. It stops with the object.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameLib/talk/base/asyncsocket.h"
#include "GameLib/talk/base/cryptstring.h"
#include "GameLib/talk/base/physicalsocketserver.h"
#include "GameLib/talk/base/socketaddress.h"
#include "tests/support/TestHome.h"

namespace talk_base {

struct PeerAnswer {
  bool ready = false;   // false: wait for more bytes
  std::string reply;    // written as given
  bool close = false;   // close the connection after writing
};

class ScriptedStreamPeer {
 public:
  // (connection index from 0, bytes since the last answer) -> answer.
  typedef std::function<PeerAnswer(int connection, const std::string& pending)> Handler;

  explicit ScriptedStreamPeer(Handler handler);
  ~ScriptedStreamPeer();
  ScriptedStreamPeer(const ScriptedStreamPeer&) = delete;
  ScriptedStreamPeer& operator=(const ScriptedStreamPeer&) = delete;

  int port() const { return port_; }
  SocketAddress address() const { return SocketAddress("127.0.0.1", port_, false); }
  int connections() const { return connections_; }
  // What the handler answered, in order: the bytes each answer was given.
  std::vector<std::string> requests() const;
  // Every byte received, per connection.
  std::vector<std::string> received() const;

 private:
  void Run();

  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<std::string> received_;
  std::thread thread_;
};

// Complete HTTP request heads (ending in an empty CR LF line).
bool HasHttpHead(const std::string& bytes);

// Bytes from small numbers, for binary protocol exchanges.
std::string Bytes(std::initializer_list<int> values);
CryptString Secret(const std::string& text);

// Reads from socket, running ss, until n bytes came (or about 5 s passed).
std::string RecvAtLeast(PhysicalSocketServer* ss, AsyncSocket* socket, size_t n);

// HOME points at a fresh folder for the object's life; the browser's
// profile folder setting is cleared meanwhile.
class FakeBrowserHome {
 public:
  FakeBrowserHome();
  ~FakeBrowserHome();
  FakeBrowserHome(const FakeBrowserHome&) = delete;
  FakeBrowserHome& operator=(const FakeBrowserHome&) = delete;

  const std::string& path() const { return home_.path(); }
  // Where profiles.ini lives, ending in "/".
  std::string ProfilesFolder() const { return home_.path() + ".mozilla/firefox/"; }
  // Writes a file, creating its folders.
  void WriteFile(const std::string& path, const std::string& text);
  // One relative default profile whose prefs.js holds the given text.
  void WriteProfile(const std::string& prefs);

 private:
  testsupport::TestHome home_;
  bool had_home_ = false;
  std::string old_home_;
};

}  // namespace talk_base
