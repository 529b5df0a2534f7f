#include "GameLib/talk/base/logging.h"

namespace talk_base {

// No stream type is available to register yet, so the list stays empty.
void LogMessage::WriteToStreams(const std::string& text) {}

}  // namespace talk_base
