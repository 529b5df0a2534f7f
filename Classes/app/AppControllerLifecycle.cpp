// Background, foreground, connectivity: the hub's life-cycle members, each
// handed to its life cycle.
#include "Classes/app/AppController.h"
#include "Classes/app/Lifecycle.h"

void AppController::applicationDidEnterBackground() { m_lifecycle.toBackground(); }

void AppController::applicationWillEnterForeground() { m_lifecycle.toForeground(); }

void AppController::onNetworkConnectivityChanged(bool available) { m_lifecycle.connectivityChanged(available); }

bool AppController::IsApplicationRunningInBackground() { return m_lifecycle.inBackground; }

Lifecycle& AppController::lifecycle() { return m_lifecycle; }
