/*
 * Checks which addresses and ports each NAT type filters and whether it is symmetric.
 */
#include "GameLib/talk/base/nattypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace talk_base {
namespace {

TEST(NatTypesTest, DescriptionsTable) {
  const struct {
    int type;
    bool symmetric, filters_ip, filters_port;
  } kCases[] = {{0, false, false, false}, {1, false, true, false}, {2, false, true, true},
                {3, true, true, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    // Create returns a new object that the caller must delete, hence the smart pointer.
    std::unique_ptr<NAT> nat(NAT::Create(static_cast<NATType>(c.type)));
    ASSERT_NE(nullptr, nat);
    EXPECT_EQ(c.symmetric, nat->IsSymmetric());
    EXPECT_EQ(c.filters_ip, nat->FiltersIP());
    EXPECT_EQ(c.filters_port, nat->FiltersPort());
  }
  // The types run from 0 to 3, so 4 is the first value outside and gives null.
  EXPECT_EQ(nullptr, NAT::Create(static_cast<NATType>(4)));
}

}  // namespace
}  // namespace talk_base
