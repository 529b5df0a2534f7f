// The chat popup, as far as the hub needs it so far: a layer for one
// conversation (a friend's bare address or a table id) that keeps what it
// was made with and counts the hub's refresh calls. Its rows, the text box
// and the predefined messages come with the chat screens.
#pragma once

#include <string>

#include "platform/engine/Layer.h"

class ChatLayer : public plat::Layer {
 public:
  static ChatLayer* createLayer(const std::string& conversationId, bool closeAfterSend);

  const std::string& conversationId() const { return conversationId_; }
  bool closesAfterSend() const { return closeAfterSend_; }

  void updateChatTable() { ++tableRefreshes_; }
  int tableRefreshes() const { return tableRefreshes_; }

 private:
  std::string conversationId_;
  bool closeAfterSend_ = false;
  int tableRefreshes_ = 0;
};
