// The app's life cycle: going to the background (a running offline game is
// saved, sounds stop, queued work keeps running), coming back (textures and
// screens rebuilt, the session checked) and connectivity changes. It owns
// whether the app is in the background; the hub's life-cycle members
// forward here.
//
// Main thread only.
#pragma once

#include <string>

#include "Classes/app/ServicePorts.h"

class Lifecycle {
 public:
  // What the life cycle asks of the hub.
  class Host : public SceneSwitcher, public OpenTable, public LobbyScreenPorts {
   public:
    // The offline table failed: its save is not kept.
    virtual bool isOfflineCrash() const = 0;
    virtual void showGameTable(Game* game) = 0;
    virtual void reSyncGame(const std::string& text) = 0;
    // A sign-in that connectivity's return starts is a first try.
    virtual void forgetFailedReconnects() = 0;

   protected:
    ~Host() = default;
  };

  explicit Lifecycle(Host& host) : host_(host) {}
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  void toBackground();
  void toForeground();
  void connectivityChanged(bool available);

  bool m_isInBackground = false;
  // The network changed while in the background: the session is checked on
  // the way back.
  bool m_isNetworkChangedInBackground = false;

 private:
  Host& host_;
};
