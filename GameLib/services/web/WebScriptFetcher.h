// Script downloads over the web services: https only, from the server that
// was asked (redirects only within it), certificate and host name checked,
// results on the main thread.
#pragma once

#include "GameLib/services/scripting/ScriptFetcher.h"

namespace zorva {

class WebScriptFetcher : public ScriptFetcher {
 public:
  int fetch(const std::string& url, Done done) override;
  void cancel(int requestId) override;
};

// Makes script contexts download through the web services; the hub calls it
// at start-up.
void installWebScriptFetcher();

}  // namespace zorva
