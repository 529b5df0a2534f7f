// Background, foreground, connectivity: the hub's life-cycle members, each
// handed to its life cycle.
#include "Classes/app/AppController.h"
#include "Classes/app/Lifecycle.h"
#include "platform/MainThread.h"

// Passes background, foreground and connectivity events to m_lifecycle, whose background flag
// other hub code reads back through IsApplicationRunningInBackground().
void AppController::applicationDidEnterBackground() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_lifecycle.toBackground();
}

void AppController::applicationWillEnterForeground() {
  TIVOKA_MAIN_THREAD_ONLY();
  m_lifecycle.toForeground();
}

void AppController::onNetworkConnectivityChanged(bool available) {
  TIVOKA_MAIN_THREAD_ONLY();
  m_lifecycle.connectivityChanged(available);
}

// The hourly bonus notice asks this before it shows its popup.
bool AppController::IsApplicationRunningInBackground() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_lifecycle.m_isInBackground;
}

Lifecycle& AppController::lifecycle() {
  TIVOKA_MAIN_THREAD_ONLY();
  return m_lifecycle;
}

