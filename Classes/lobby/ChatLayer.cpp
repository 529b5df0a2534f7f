#include "Classes/lobby/ChatLayer.h"

#include <new>

ChatLayer* ChatLayer::createLayer(const std::string& conversationId, bool closeAfterSend) {
  auto* layer = new (std::nothrow) ChatLayer();
  if (!layer || !layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->conversationId_ = conversationId;
  layer->closeAfterSend_ = closeAfterSend;
  layer->autorelease();
  return layer;
}
