// Records the hub makes for itself.
#pragma once

#include <string>

#include "GameLib/xmpp/Jid.h"
#include "GameLib/xmpp/MessageReceivedType.h"

// A chat message as the hub hands it on: its text, when it arrived (seconds
// since 1970 UTC), the sender and its kind.
struct CPPMessageReceived {
  std::string text;
  double time = 0;
  buzz::Jid from;
  MessageReceivedType kind{};
};

// The table's game information; the hub only keeps the pointer it is given.
struct GameInfo;

