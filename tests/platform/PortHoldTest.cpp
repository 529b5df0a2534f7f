#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "platform/PortHold.h"

namespace {

struct Port {
  virtual ~Port() = default;
  virtual int answer() = 0;
};

struct FixedPort : Port {
  explicit FixedPort(int value) : value(value) {}
  int answer() override { return value; }
  int value;
};

// A port owned by value, as a hub is: its handles are its own.
struct OwnedPort : Port {
  OwnedPort() : self(this) {}
  int answer() override { return 7; }
  SelfHandle<Port> self;
};

// Leaves no port installed for the next test.
class PortHoldTest : public ::testing::Test {
 protected:
  void TearDown() override { PortSlot<Port>::install({}); }
};

TEST_F(PortHoldTest, AHolderReadsItsHandedPortElseTheInstalledOneAndNoneOnceEitherIsGone) {
  auto installed = std::make_shared<FixedPort>(1);
  auto handed = std::make_shared<FixedPort>(2);
  PortSlot<Port>::install(installed);
  const PortUser<Port> plain;
  const PortUser<Port> given(handed);
  EXPECT_EQ(plain.port(), installed);
  EXPECT_EQ(plain.portHandle().lock(), installed);
  EXPECT_EQ(given.port(), handed);
  EXPECT_EQ(given.portHandle().lock(), handed);

  // A handed port does not fall back on the installed one when it goes.
  handed.reset();
  EXPECT_EQ(given.port(), nullptr);
  installed.reset();
  EXPECT_EQ(plain.port(), nullptr);
  EXPECT_EQ(PortSlot<Port>::installed("Port::installed", "here"), nullptr);
}

TEST_F(PortHoldTest, APortOwnedByValueReadsAsNoneOnceItIsGone) {
  std::optional<OwnedPort> hub;
  hub.emplace();
  PortSlot<Port>::install(hub->self.handle());
  const PortUser<Port> plain;
  const PortUser<Port> given(hub->self.handle());
  ASSERT_NE(plain.port(), nullptr);
  EXPECT_EQ(given.port()->answer(), 7);

  hub.reset();  // gone without taking itself out of the slot
  EXPECT_EQ(plain.port(), nullptr);
  EXPECT_EQ(given.port(), nullptr);
  EXPECT_EQ(PortSlot<Port>::installed("Port::installed", "here"), nullptr);
}

#ifndef NDEBUG
// A handed port is checked like the installed one: reading either off the
// main thread stops there, naming the member and who asked.
TEST(PortHoldDeathTest, ReadingAPortOffTheMainThreadFailsNamingTheMemberAndTheCaller) {
  auto port = std::make_shared<FixedPort>(3);
  const PortUser<Port> given(port);
  const PortUser<Port> plain;
  EXPECT_DEATH(std::thread([&] { given.port(); }).join(),
               "PortUser::port is for the main thread only; called from operator\\(\\) on thread [0-9]+");
  EXPECT_DEATH(std::thread([&] { given.portHandle(); }).join(),
               "PortUser::portHandle is for the main thread only; called from operator\\(\\) on thread [0-9]+");
  EXPECT_DEATH(std::thread([&] { plain.port(); }).join(),
               "PortUser::port is for the main thread only; called from operator\\(\\) on thread [0-9]+");
  EXPECT_DEATH(std::thread([] { PortSlot<Port>::installedHandle("Port::installed", "reader"); }).join(),
               "Port::installed is for the main thread only; called from reader on thread [0-9]+");
}
#endif

}  // namespace
