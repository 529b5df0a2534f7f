// A test fixture that starts the loopback game server and trusts its test CA
// for the test's lifetime; the base may be ::testing::Test or a parameterised
// test. For test binaries that link the XMPP stack.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/ssladapter.h"
#include "GameLib/xmpp/XmppClientSettings.h"
#include "tests/support/GameServerHarness.h"

namespace testsupport {

// A guest's login to the server's `port` (TLS from the first byte or plain),
// with the user the server's guest check asks for.
inline void setGuestLogin(buzz::XmppClientSettings& settings, const GameServerHarness& server,
                          int port, bool tls, const std::string& token) {
  settings.set_user(zorva::md5(token));
  settings.set_host(server.guestDomain());
  talk_base::InsecureCryptStringImpl pass;
  pass.password() = token;
  settings.set_pass(talk_base::CryptString(pass));
  settings.set_resource("Tivoka");
  settings.set_platform("android");
  settings.set_app_version("1.0");
  settings.set_allow_plain(true);
  settings.set_use_tls(tls);
  talk_base::SocketAddress address;
  address.FromString(server.host() + ":" + std::to_string(port));
  settings.set_server(address);
}

template <typename Base = ::testing::Test>
class LoopbackServerFixture : public Base {
 protected:
  static void SetUpTestSuite() { talk_base::InitializeSSL(); }

  void SetUp() override {
    server_.reset(new GameServerHarness(GameServerOptions()));
    ASSERT_TRUE(server_->started()) << server_->error();
    talk_base::SSLAdapter::SetExtraTrustedRootFile(server_->caFile());
  }
  void TearDown() override {
    talk_base::SSLAdapter::SetExtraTrustedRootFile("");
    server_.reset();
  }

  std::unique_ptr<GameServerHarness> server_;
};

}  // namespace testsupport
