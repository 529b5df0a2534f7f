// A session on a thread of its own, logging in through the pre-login
// authenticator against the loopback game server.
#include "GameLib/xmpp/XmppThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GameLib/services/foundation/MD5.h"
#include "GameLib/talk/base/thread.h"
#include "GameLib/xmpp/XmppClient.h"
#include "tests/support/LoopbackServerFixture.h"

namespace buzz {
namespace {

const char kToken[] = "thread-token-1";

class XmppThreadTest : public testsupport::LoopbackServerFixture<> {
 protected:
  // Real sockets and a real thread: wait in real time, within a limit.
  static bool WaitFor(const std::function<bool()>& done, int limitMs = 30000) {
    for (int waited = 0; waited < limitMs && !done(); waited += 10)
      talk_base::Thread::SleepMs(10);
    return done();
  }

  XmppClientSettings Settings(bool tls) {
    XmppClientSettings settings;
    testsupport::setGuestLogin(settings, *server_, tls ? server_->tlsPort() : server_->plainPort(),
                               tls, kToken);
    return settings;
  }
};

TEST_F(XmppThreadTest, LogsInAndOutOnItsOwnThread) {
  for (bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "tls" : "plain");
    const size_t loginsBefore = server_->events("auth").size();
    XmppThread thread;
    ASSERT_TRUE(thread.Start());
    thread.Login(Settings(tls));
    ASSERT_TRUE(WaitFor([&] { return thread.state() == XmppEngine::STATE_OPEN; }))
        << "state " << thread.state();
    auto auth = server_->events("auth");
    ASSERT_EQ(loginsBefore + 1, auth.size());
    EXPECT_EQ("success", auth.back().str("outcome"));
    EXPECT_EQ(zorva::md5(kToken), auth.back().str("user"));
    EXPECT_EQ(tls ? "tls" : "plain", auth.back().str("transport"));

    // A second login on the same thread changes nothing.
    thread.Login(Settings(tls));
    thread.Disconnect();
    ASSERT_TRUE(WaitFor([&] { return thread.state() == XmppEngine::STATE_CLOSED; }));
    EXPECT_EQ(loginsBefore + 1, server_->events("auth").size());
  }
}

TEST_F(XmppThreadTest, GoesAwayCleanlyWhateverIsPending) {
  {
    // Never started: the login waits in the queue and is freed with it.
    XmppThread thread;
    thread.Login(Settings(false));
  }
  {
    // Destroyed in the middle of a session.
    XmppThread thread;
    ASSERT_TRUE(thread.Start());
    thread.Login(Settings(false));
    ASSERT_TRUE(WaitFor([&] { return thread.state() == XmppEngine::STATE_OPEN; }));
  }
  {
    // A refused login (no secret) closes without reaching the server.
    const size_t connections = server_->events("connect").size();
    XmppThread thread;
    ASSERT_TRUE(thread.Start());
    XmppClientSettings settings = Settings(false);
    settings.set_pass(talk_base::CryptString());
    thread.Login(settings);
    ASSERT_TRUE(WaitFor([&] { return thread.state() == XmppEngine::STATE_CLOSED; }));
    EXPECT_EQ(connections, server_->events("connect").size());
  }
}

}  // namespace
}  // namespace buzz
