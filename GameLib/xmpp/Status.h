#ifndef GAMELIB_XMPP_STATUS_H
#define GAMELIB_XMPP_STATUS_H

#include <string>

#include "GameLib/xmpp/Jid.h"

namespace buzz {

// The user's presence as the session publishes it.
class Status {
 public:
  enum Show {
    SHOW_NONE = 0,
    SHOW_OFFLINE = 1,
    SHOW_XA = 2,
    SHOW_AWAY = 3,
    SHOW_DND = 4,
    SHOW_ONLINE = 5,
    SHOW_CHAT = 6,
  };

  Jid jid;
  int priority = 0;
  int show = SHOW_NONE;
  std::string status;
  std::string nick;
  bool available = false;
  bool know_capabilities = false;
  bool voice_capability = false;
  bool pmuc_capability = false;
  bool video_capability = false;
  bool camera_capability = false;
  bool announces_capabilities = false;
  std::string version;
  std::string location;
  std::string avatar_hash;
};

}  // namespace buzz

#endif
