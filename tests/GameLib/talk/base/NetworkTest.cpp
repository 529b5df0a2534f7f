/*
 * Checks how network interfaces are listed, filtered and merged, how their quality is estimated,
 * and how that estimate is saved as text. A manager enumerates interfaces into fresh objects and
 * merges them by name into long-lived records, which it owns and returns from GetNetworks. Each
 * record gathers quality samples, added directly or reported by its sessions, and these survive
 * address changes. A scripted manager and a fake clock make merging and decay repeatable, while
 * the first test reads the real interfaces of the machine.
 */
#include "GameLib/talk/base/network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameLib/talk/base/timeutils.h"
#include "tests/support/TestHome.h"

namespace talk_base {
namespace {

// Hands out scripted interface lists, one per enumeration.
class ScriptedNetworkManager : public NetworkManager {
 public:
  std::vector<std::vector<Network>> lists;
  bool EnumNetworks(bool include_ignored, std::vector<Network*>* networks) override {
    // An exhausted script acts as a failed enumeration, which the merging test uses for its fourth
    // call.
    if (lists.empty()) return false;
    // The receiver takes ownership of the pointers, so each one must be a separate heap copy of
    // the scripted entry.
    for (const Network& n : lists.front()) networks->push_back(new Network(n));
    lists.erase(lists.begin());
    return true;
  }
};

class FixedQualitySession : public NetworkSession {
 public:
  explicit FixedQualitySession(float q) : quality(q) {}
  // A negative figure means the session has nothing to report.
  bool HasQuality() override { return quality >= 0; }
  float GetCurrentQuality() override { return quality; }
  float quality;
};

TEST(NetworkTest, ThisMachineListsItsInterfacesAndIgnoresLoopback) {
  std::vector<Network*> all;
  ASSERT_TRUE(NetworkManager::CreateNetworks(true, &all));
  bool saw_loopback = false;
  for (Network* n : all) {
    EXPECT_FALSE(n->name().empty());
    EXPECT_EQ(n->name(), n->description());
    EXPECT_EQ(NetworkManager::IsIgnoredNetwork(n), n->ignored());
    // Addresses are numbers in host byte order: 0x7F000001 is 127.0.0.1.
    if (n->ip() == 0x7F000001) {
      saw_loopback = true;
      EXPECT_TRUE(n->ignored()) << n->ToString();
    }
    // CreateNetworks gives its objects to the caller. Those from GetNetworks further down belong
    // to the manager and must not be deleted.
    delete n;
  }
  EXPECT_TRUE(saw_loopback);

  NetworkManager manager;
  std::vector<Network*> first, second;
  ASSERT_TRUE(manager.GetNetworks(&first));
  ASSERT_TRUE(manager.GetNetworks(&second));
  EXPECT_EQ(first, second);  // the same long-lived records
  for (Network* n : first) EXPECT_FALSE(n->ignored()) << n->ToString();
  manager.DumpNetworks(true);
}

TEST(NetworkTest, IgnoredInterfaces) {
  struct Case {
    const char* name;
    uint32_t ip;
    bool ignored;
  };
  const Case cases[] = {
      {"lo", 0x7F000001, true},       {"vmnet1", 0xC0A80001, true}, {"eth0", 0, true},
      {"eth0", 0x00FFFFFF, true},     {"eth0", 0x01000000, false},  {"wlan0", 0x0A000002, false},
      {"loopy0", 0x0A000002, true},  // the prefix is what counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Network n(c.name, c.name, c.ip, 0);
    EXPECT_EQ(c.ignored, NetworkManager::IsIgnoredNetwork(&n));
  }
}

TEST(NetworkTest, MergingKeepsOneRecordPerNameWithTheNewestAddress) {
  ScriptedNetworkManager manager;
  manager.lists = {{Network("eth0", "eth0", 0x0A000002, 0x0A000001)},
                   {Network("eth0", "eth0", 0x0A000003, 0x0A0000FE), Network("wlan0", "wlan0", 0x0A010002, 0)},
                   {Network("wlan0", "wlan0", 0x0A010003, 0)}};

  std::vector<Network*> first;
  ASSERT_TRUE(manager.GetNetworks(&first));
  ASSERT_EQ(1u, first.size());
  Network* eth0 = first[0];
  // Gives the record a history, so that a merge replacing the object or resetting its estimate
  // would be noticed.
  eth0->AddDataPoint(Time(), 4.0);
  std::string estimates = eth0->GetState();

  std::vector<Network*> second;
  ASSERT_TRUE(manager.GetNetworks(&second));
  ASSERT_EQ(2u, second.size());
  // The record keeps its identity: pointers held by callers stay valid while address and gateway
  // change underneath.
  EXPECT_EQ(eth0, second[0]);
  EXPECT_EQ(0x0A000003u, eth0->ip());
  EXPECT_EQ(0x0A0000FEu, eth0->gateway_ip());
  EXPECT_EQ(estimates, eth0->GetState());

  // eth0 is gone from the list but not from the manager.
  std::vector<Network*> third;
  ASSERT_TRUE(manager.GetNetworks(&third));
  ASSERT_EQ(1u, third.size());
  EXPECT_EQ(second[1], third[0]);
  // The saved state still begins with eth0, so its estimate is there if the interface comes back.
  EXPECT_EQ(0u, manager.GetState().find("{eth0="));

  std::vector<Network*> failed;
  EXPECT_FALSE(manager.GetNetworks(&failed));
  EXPECT_TRUE(failed.empty());
}

TEST(NetworkTest, QualityEstimateFollowsSamplesWithATwoSecondHalfLife) {
  ScopedFakeClock clock(100000);
  Network n("eth0", "eth0", 0x0A000002, 0);
  n.EstimateQuality();
  // 3.35 is the figure used before the first sample arrives.
  EXPECT_DOUBLE_EQ(3.35, n.quality());

  // Each sample enters both averages with weight 0.5. The first one gives (2 + 2) / (0.5 + 0.5) =
  // 4.0.
  n.AddDataPoint(Time(), 4.0);
  n.EstimateQuality();
  EXPECT_DOUBLE_EQ(4.0, n.quality());

  // Two seconds on, a sample of 1.0: the older sample's exponential weight is half.
  clock.AdvanceMs(2000);
  n.AddDataPoint(Time(), 1.0);
  n.EstimateQuality();
  // uniform (2 + 0.5) / 1; exponential (0.5 + 0.5 * 2) / (0.5 + 0.25)
  EXPECT_NEAR((2.5 + 1.5) / (1.0 + 0.75), n.quality(), 1e-9);
  // The fields are the sums from the step above. lt is the time of the last sample, 100000 + 2000.
  EXPECT_EQ("{ed=0.75,en=1.5,lt=102000,ud=1,un=2.5}", n.GetState());

  // Sessions report through EstimateQuality; one without a figure is skipped.
  Network m("eth1", "eth1", 0x0A000003, 0);
  FixedQualitySession good(2.0f), silent(-1.0f);
  m.StartSession(&silent);
  m.StartSession(&good);
  m.EstimateQuality();
  // The silent session adds no sample, so the single 2.0 decides the result.
  EXPECT_DOUBLE_EQ(2.0, m.quality());
  m.StopSession(&good);
  m.StopSession(&good);  // absent: nothing
  // If the stopped session were still asked, this 0 would pull the estimate below 2.0.
  good.quality = 0.0f;
  m.EstimateQuality();
  EXPECT_DOUBLE_EQ(2.0, m.quality());
}

TEST(NetworkTest, StateTextRoundTrips) {
  ScopedFakeClock clock(42);
  Network fresh("eth0", "eth0", 0, 0);
  // A new network takes the current time as its last sample time, and its fields are written in
  // alphabetical order.
  EXPECT_EQ("{ed=0,en=0,lt=42,ud=0,un=0}", fresh.GetState());

  NetworkManager manager;
  // State may arrive before its interface has been seen. The manager keeps it by name and fills
  // missing fields with 0 when writing it out.
  manager.SetState("{eth0={lt=5,un=1}}");
  EXPECT_EQ("{eth0={ed=0,en=0,lt=5,ud=0,un=1}}", manager.GetState());

  // Unreadable values read as 0; a later key wins; a second SetState replaces.
  manager.SetState("{eth0={lt=x,un=2,un=3,ed=0.5},wlan0={}}");
  EXPECT_EQ("{eth0={ed=0.5,en=0,lt=0,ud=0,un=3},wlan0={ed=0,en=0,lt=0,ud=0,un=0}}", manager.GetState());

  NetworkManager empty;
  empty.SetState("");
  EXPECT_EQ("{}", empty.GetState());
}

TEST(NetworkTest, ToStringShowsTheFirstWordOfTheDescription) {
  // The text shows the description's first word, not the name "w", and the address as dotted
  // numbers: 0x0A000002 becomes 10.0.0.2.
  EXPECT_EQ("Net[wlan0:10.0.0.2]", Network("w", "wlan0 Wireless adapter", 0x0A000002, 0).ToString());
  EXPECT_EQ("Net[eth0:192.168.1.5]", Network("eth0", "eth0", 0xC0A80105, 0).ToString());
}

TEST(NetworkTest, DefaultGatewayComesFromTheDefaultRouteOfTheInterface) {
  testsupport::TestHome home;
  const std::string route = home.file("route");
  testsupport::writeWholeFile(
      route,
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
      "eth0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
      "eth0\t00000000\t0101A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
      "wlan0\t00000A0A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n");
  // The gateway is taken from the row whose destination is all zeros, so the first eth0 row is
  // passed over. The table writes addresses with their bytes reversed: 0101A8C0 stands for
  // 0xC0A80101, which is 192.168.1.1.
  EXPECT_EQ(0xC0A80101u, GetDefaultGateway("eth0", route));
  // An interface without a default route gives 0, and so does a table that can't be opened.
  EXPECT_EQ(0u, GetDefaultGateway("wlan0", route));
  EXPECT_EQ(0u, GetDefaultGateway("eth0", home.file("missing")));
}

}  // namespace
}  // namespace talk_base
