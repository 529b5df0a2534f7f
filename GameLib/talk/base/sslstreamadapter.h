// TLS runs over sockets in this system; there is no TLS stream adapter.
#pragma once

#include "GameLib/talk/base/stream.h"

namespace talk_base {

class SSLStreamAdapter : public StreamAdapterInterface {
 public:
  // Always null.
  static SSLStreamAdapter* Create(StreamInterface* stream);

 protected:
  explicit SSLStreamAdapter(StreamInterface* stream)
      : StreamAdapterInterface(stream) {}
};

}  // namespace talk_base
