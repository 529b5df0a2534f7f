#include "GameLib/talk/base/sslstreamadapter.h"

namespace talk_base {

SSLStreamAdapter* SSLStreamAdapter::Create(StreamInterface* stream) {
  return nullptr;
}

}  // namespace talk_base
