// The app's life cycle: going to the background (a running offline game is
// saved, sounds stop, queued work keeps running), coming back (textures and
// screens rebuilt, the session checked) and connectivity changes. It owns
// whether the app is in the background; the hub's life-cycle members
// forward here and its fields of the same names are this object's.
//
// Main thread only.
#pragma once

class AppController;

class Lifecycle {
 public:
  explicit Lifecycle(AppController& hub) : hub_(hub) {}
  Lifecycle(const Lifecycle&) = delete;
  Lifecycle& operator=(const Lifecycle&) = delete;

  void toBackground();
  void toForeground();
  void connectivityChanged(bool available);

  bool inBackground = false;
  // The network changed while in the background: the session is checked on
  // the way back.
  bool networkChangedInBackground = false;

 private:
  AppController& hub_;
};
