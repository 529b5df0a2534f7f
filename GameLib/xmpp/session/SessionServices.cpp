/*
 * Defines the shared service pointers; their constant initialisation to null precedes any dynamic
 * initialiser, so an early install is not overwritten.
 */
#include "GameLib/xmpp/session/SessionServices.h"

namespace buzz {

std::atomic<SessionAnalytics*> SessionServices::analytics_{nullptr};
std::atomic<SessionPurchases*> SessionServices::purchases_{nullptr};
std::atomic<SessionTasks*> SessionServices::tasks_{nullptr};
std::atomic<SessionRecordKeeper*> SessionServices::records_{nullptr};

}  // namespace buzz
