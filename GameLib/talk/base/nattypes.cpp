#include "GameLib/talk/base/nattypes.h"

namespace talk_base {

NAT* NAT::Create(NATType type) {
  switch (type) {
    case NAT_OPEN_CONE: return new OpenConeNAT();
    case NAT_ADDR_RESTRICTED: return new AddressRestrictedNAT();
    case NAT_PORT_RESTRICTED: return new PortRestrictedNAT();
    case NAT_SYMMETRIC: return new SymmetricNAT();
  }
  return nullptr;
}

}  // namespace talk_base
