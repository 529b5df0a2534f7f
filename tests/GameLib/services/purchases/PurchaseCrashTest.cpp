// A paid purchase outlives the app being killed: the purchases app
// (purchases_child) buys once and is killed with SIGKILL at one point of the
// purchase's way, then starts again over the same writable folder. Each
// restart ends with the purchase credited once by the loopback game server
// and the purchases table empty. Every kill point is reached by a marker the
// child prints or an event the server logs, never by a stretch of time.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "GameLib/services/purchases/PurchaseStore.h"
#include "tests/GameLib/xmpp/session/JabberTestSupport.h"
#include "tests/support/GameServerHarness.h"
#include "tests/support/TestHome.h"

extern char** environ;

namespace {

// A generous bound, only to fail a hung run.
constexpr int kHungMs = 90000;

// The purchases app as a child process, its stdout read line by line.
class Child {
 public:
  Child(const std::string& home, int port, const std::string& mode) {
    std::vector<std::string> env = {"TIVOKA_HOME=" + home, "PATH=/usr/bin:/bin"};
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("ASAN_", 0) == 0 || entry.rfind("UBSAN_", 0) == 0 || entry.rfind("LSAN_", 0) == 0)
        env.push_back(entry);
    }
    std::vector<std::string> args = {PURCHASES_CHILD_BINARY, std::to_string(port), mode};
    std::vector<char*> envp, argp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    for (std::string& a : args) argp.push_back(&a[0]);
    argp.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }

  // The next line the child prints; empty when it ends first (or hangs).
  std::string nextLine() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHungMs);
    for (;;) {
      const size_t end = buffered_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      pollfd readable{out_, POLLIN, 0};
      if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return "";
      char chunk[256];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffered_.append(chunk, static_cast<size_t>(n));
    }
  }

  // Kills it and tells whether SIGKILL is what ended it.
  bool killHard() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    const bool killed = ::waitpid(pid_, &status, 0) == pid_ && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    pid_ = -1;
    return killed;
  }
  // Its exit code once it ends by itself; -1 when a signal ended it.
  int exitCode() {
    int status = 0;
    const bool ended = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffered_;
};

std::string scenario(const std::string& verdict) {
  return R"({"purchases": {"products": [{"id": "chips_1", "value": "1000"}], "payment": ")" + verdict + R"("}})";
}

enum class Reached { kChildSays, kServerHolds };
struct KillPoint {
  const char* name;
  const char* mode;
  const char* verdict;  // the server's answer to the first receipt
  Reached reached;
  const char* marker;
  size_t receipts;  // the server saw, both runs together
};

void PrintTo(const KillPoint& point, std::ostream* out) { *out << point.name; }

const KillPoint kKillPoints[] = {
    {"ReportedByTheStoreBeforeTheMainThreadRan", "buy-paid", "result", Reached::kChildSays, "", 1},
    // The server credits the receipt and never answers: the restart's
    // receipt gets "409", which is consumed like a verified one.
    {"ReceiptSentBeforeTheServersAnswer", "buy-sent", "hold", Reached::kServerHolds, "", 2},
    {"VerifiedBeforeTheConsume", "buy-verified", "result", Reached::kChildSays, "consuming", 2},
};

class PurchaseCrashTest : public ::testing::TestWithParam<KillPoint> {};

TEST_P(PurchaseCrashTest, AKilledAppCreditsThePurchaseOnceWhenItStartsAgain) {
  const KillPoint& point = GetParam();
  testsupport::TestHome home;
  testsupport::GameServerOptions options;
  options.scenarioJson = scenario(point.verdict);
  testsupport::GameServerHarness server(options);
  ASSERT_TRUE(server.started()) << server.error();

  {
    Child first(home.path(), server.plainPort(), point.mode);
    ASSERT_TRUE(first.started());
    // At every point the store's thread wrote the row before the main
    // thread could: the child counts the rows before it runs that thread.
    ASSERT_EQ(first.nextLine(), "paid 1");
    if (point.reached == Reached::kChildSays) {
      if (*point.marker) {
        ASSERT_EQ(first.nextLine(), point.marker);
      }
    } else {
      ASSERT_TRUE(sessiontest::pumpUntil([&] { return !server.events("payment").empty(); }, kHungMs));
    }
    ASSERT_TRUE(first.killHard());
  }
  // Whatever the point, the purchase is in the table.
  zorva::PurchaseStore table;
  const auto left = table.all();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].productId, "chips_1");

  server.writeScenario(scenario("result"));
  Child second(home.path(), server.plainPort(), "resume");
  ASSERT_TRUE(second.started());
  EXPECT_EQ(second.nextLine(), "settled 1") << "the store was asked to consume it";
  EXPECT_EQ(second.exitCode(), 0);

  const auto credits = server.events("credit");
  ASSERT_EQ(credits.size(), 1u) << "credited exactly once";
  EXPECT_EQ(credits[0].str("product_id"), "chips_1");
  EXPECT_EQ(credits[0].str("chips"), "1000");
  EXPECT_EQ(credits[0].str("purchase_data"), left[0].purchaseData);
  const auto receipts = server.events("payment");
  EXPECT_EQ(receipts.size(), point.receipts);
  EXPECT_EQ(receipts.back().str("purchase_data"), left[0].purchaseData);
  EXPECT_TRUE(table.all().empty());
}

INSTANTIATE_TEST_SUITE_P(KillPoints, PurchaseCrashTest, ::testing::ValuesIn(kKillPoints),
                         [](const ::testing::TestParamInfo<KillPoint>& info) { return std::string(info.param.name); });

}  // namespace
