// The loopback game server (tools/gameserver) as a child process of a test:
// started with a fresh certificate folder and log, its start-up line read
// for the ports and the test CA, stopped (stdin closed, then signalled if
// need be) when the harness goes.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <rapidjson/document.h>

namespace testsupport {

struct GameServerOptions {
  std::string scenarioJson;  // written to the scenario file when not empty
  std::string host = "127.0.0.1";
  std::vector<std::string> extraArgs;
  int startTimeoutMs = 60000;
};

// One line of the server's JSON-lines log.
class ServerLogEvent {
 public:
  explicit ServerLogEvent(const std::string& line);
  const std::string& line() const { return line_; }
  const rapidjson::Document& doc() const { return *doc_; }
  std::string event() const { return str("event"); }
  int conn() const { return integer("conn"); }
  bool has(const char* key) const;
  std::string str(const char* key) const;  // empty when absent or not a text
  int integer(const char* key) const;      // 0 when absent
  bool boolean(const char* key) const;     // false when absent

 private:
  std::string line_;
  std::shared_ptr<rapidjson::Document> doc_;
};

class GameServerHarness {
 public:
  explicit GameServerHarness(const GameServerOptions& options = GameServerOptions());
  ~GameServerHarness();
  GameServerHarness(const GameServerHarness&) = delete;
  GameServerHarness& operator=(const GameServerHarness&) = delete;

  // False (with the reason in error()) when the server did not come up.
  bool started() const { return started_; }
  const std::string& error() const { return error_; }

  const std::string& host() const { return host_; }
  int tlsPort() const { return tlsPort_; }
  int plainPort() const { return plainPort_; }
  // good, wronghost, untrusted, expired; 0 for an unknown kind.
  int certPort(const std::string& kind) const;
  const std::string& caFile() const { return caFile_; }
  const std::string& guestDomain() const { return guestDomain_; }
  const std::string& usersDomain() const { return usersDomain_; }
  const std::string& serviceHost() const { return serviceHost_; }

  // The scenario is read afresh at every new connection.
  void writeScenario(const std::string& json);
  // One stdin command line (a JSON object).
  void sendCommand(const std::string& jsonLine);

  // Every complete log line so far, in order.
  std::vector<ServerLogEvent> events() const;
  std::vector<ServerLogEvent> events(const std::string& name, int conn = 0) const;

  void stop();

 private:
  bool start(const GameServerOptions& options);
  // Parses the log's complete lines not read yet (logMutex_ held).
  void readFreshLines() const;

  bool started_ = false;
  std::string error_;
  std::string dir_;
  std::string scenarioFile_;
  std::string logFile_;
  pid_t pid_ = -1;
  int stdinFd_ = -1;
  int stdoutFd_ = -1;
  std::string host_;
  int tlsPort_ = 0;
  int plainPort_ = 0;
  std::map<std::string, int> certPorts_;
  std::string caFile_;
  std::string guestDomain_;
  std::string usersDomain_;
  std::string serviceHost_;
  // The log's complete lines read so far, and the bytes they took.
  mutable std::mutex logMutex_;
  mutable std::vector<ServerLogEvent> logEvents_;
  mutable size_t logRead_ = 0;
};

}  // namespace testsupport
