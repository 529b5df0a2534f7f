/*
 * Compiles the one non-template overload, which moves its closure into the device layer's call.
 */
#include "GameLib/xmpp/session/PostOnMainThread.h"

#include "GameLib/services/device/MainThread.h"

namespace buzz {

void PostOnMainThread::PostToMain(std::function<void()> fn) { zorva::postToMainThread(std::move(fn)); }

}  // namespace buzz
