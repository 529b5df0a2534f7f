// Starts the loopback game server (tools/gameserver) for one test, reads the
// ports it prints and its event log, and stops it when destroyed (closing its
// stdin ends it).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace sessiontest {

struct GameServerOptions {
  std::string scenario = "{}";  // JSON
  std::string cert = "good";
};

class GameServer {
 public:
  explicit GameServer(const GameServerOptions& options = GameServerOptions());
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  bool started() const { return tlsPort_ != 0; }
  int tlsPort() const { return tlsPort_; }
  int plainPort() const { return plainPort_; }
  int certPort(const std::string& kind) const;
  const std::string& caFile() const { return caFile_; }

  // Replaces the scenario; it applies from the next connection on.
  void setScenario(const std::string& json);
  // One stdin command line, e.g. {"cmd": "action", "action": "close"}.
  void command(const std::string& json);

  // Complete log lines whose "event" is the given one, in order (raw JSON).
  std::vector<std::string> events(const std::string& event) const;

 private:
  std::string dir_;
  std::string scenarioFile_;
  std::string logFile_;
  std::string caFile_;
  std::string listenLine_;
  pid_t pid_ = -1;
  int stdinFd_ = -1;
  int tlsPort_ = 0;
  int plainPort_ = 0;
};

// A string field of a JSON log line ("" when absent or not a string).
std::string jsonField(const std::string& line, const char* name);

}  // namespace sessiontest
