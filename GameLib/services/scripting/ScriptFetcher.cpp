#include "GameLib/services/scripting/ScriptFetcher.h"

namespace zorva {

namespace {
ScriptFetcher* g_fetcher = nullptr;
}

void setScriptFetcher(ScriptFetcher* fetcher) { g_fetcher = fetcher; }
ScriptFetcher* getScriptFetcher() { return g_fetcher; }

}  // namespace zorva
