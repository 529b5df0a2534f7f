// Shared pieces of the web services' tests: the loopback peer (webpeer.py,
// started per test), a main-thread pump, and a fixture with a fresh home and
// fresh web singletons.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameLib/services/web/ORequest.h"
#include "tests/support/TestHome.h"

namespace webtest {

class WebPeer {
 public:
  // Starts the peer with its certificates in `folder`; throws when it fails.
  explicit WebPeer(const std::string& folder);
  ~WebPeer();
  WebPeer(const WebPeer&) = delete;
  WebPeer& operator=(const WebPeer&) = delete;

  std::string http(const std::string& path) const;
  std::string https(const std::string& path) const;
  std::string httpsOther(const std::string& path) const;    // another server, same CA
  std::string httpsBadName(const std::string& path) const;  // certificate for another name
  const std::string& caFile() const { return caFile_; }

  // Lets gated requests of `name` finish.
  void release(const std::string& name);
  // One line on the peer's standard input.
  void command(const std::string& line);
  // The answer status of "it.php" or "analytics.php" from now on; false when
  // the peer did not confirm it.
  bool setStatus(const std::string& endpoint, int status);
  // Files put here are served under "/served/<name>".
  std::string servedFolder() const;
  // Waits (up to the time limit) until the peer has printed `line`.
  bool waitForLine(const std::string& line, int timeoutMs = 20000);
  // Lines printed so far ("REQ GET /path", "GATE name").
  const std::vector<std::string>& lines();
  size_t countLines(const std::string& line);

 private:
  void readAvailable(int waitMs);

  std::string folder_;
  pid_t pid_ = -1;
  int toPeer_ = -1;
  int fromPeer_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
  int httpPort_ = 0, httpsPort_ = 0, httpsOtherPort_ = 0, httpsBadNamePort_ = 0;
  std::string caFile_;
};

// Runs the main thread's queue until `done` holds; false after the limit.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// Escapes a text for a query value.
std::string queryEscape(const std::string& text);

// What a callback saw, copied out of the response (valid only in the call).
struct Seen {
  bool isError = false;
  long statusCode = 0;
  std::string bytes;
  std::string errorMessage;
  int resultCode = 0;
  int id = 0;
  std::string tag;
  bool userFlag = false;
  int medium = 0;
  std::string cachedFilePath;
  std::string effectiveUrl;
  bool hasRequest = false;
};
Seen seenFrom(const zorva::OResponse& response);

class WebTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A download through the facade that records its answer in `answers`.
  zorva::ORequest* recordingRequest(const std::string& url, const std::string& tag = "");
  // Restarts the facade (as a new app run would).
  void restartFacade();

  std::unique_ptr<testsupport::TestHome> home;
  std::unique_ptr<WebPeer> peer;
  std::vector<Seen> answers;
};

}  // namespace webtest
