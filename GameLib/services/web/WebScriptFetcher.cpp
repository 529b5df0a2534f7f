#include "GameLib/services/web/WebScriptFetcher.h"

#include <utility>

#include "GameLib/services/scripting/ScriptUrl.h"
#include "GameLib/services/web/WebManager.h"

namespace zorva {

namespace {
constexpr uint32_t kScriptTtlSec = 86400;
}

int WebScriptFetcher::fetch(const std::string& url, Done done) {
  ScriptServer server;
  if (!parseScriptServer(url, &server)) return -1;
  auto callback = [done = std::move(done)](OResponse* response) {
    // A cache hit reports 200; anything but a 2xx body is no script.
    bool ok = response && !response->isError && response->statusCode >= 200 &&
              response->statusCode < 300;
    if (done) done(ok, ok ? response->dataAsString() : std::string());
  };
  auto* request = new ORequest(url, std::move(callback), "", false, kScriptTtlSec, false);
  request->sameHostHttpsOnly = true;
  return WebManager::getInstance()->getWebPage(request);
}

void WebScriptFetcher::cancel(int requestId) {
  if (requestId > 0) WebManager::getInstance()->cancelRequest(requestId);
}

void installWebScriptFetcher() {
  static WebScriptFetcher fetcher;
  setScriptFetcher(&fetcher);
}

}  // namespace zorva
