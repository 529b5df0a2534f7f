// The narrow door through which script contexts download their scripts. The
// web services implement it; tests install a fake.
#pragma once

#include <functional>
#include <string>

namespace zorva {

class ScriptFetcher {
 public:
  // Called once, on the main thread: ok with the body's bytes, or failure.
  using Done = std::function<void(bool ok, const std::string& body)>;

  virtual ~ScriptFetcher() = default;
  // Fetches `url` (always an https address; the implementation verifies the
  // server's certificate and host name and follows no redirect to another
  // host). Returns the request id (> 0) of a transfer that will call `done`
  // later, 0 when `done` has already run (an answer from a cache), or -1
  // when refused, in which case `done` never runs.
  virtual int fetch(const std::string& url, Done done) = 0;
  // A cancelled request never calls its `done`.
  virtual void cancel(int requestId) = 0;
};

// Installed by whoever owns the web services; null refuses every download.
void setScriptFetcher(ScriptFetcher* fetcher);
ScriptFetcher* getScriptFetcher();

}  // namespace zorva
