// Runs the headless host as a program, as a user starts it, in a writable
// folder of the test's own.
#pragma once

#include <string>
#include <vector>

namespace hosttest {

struct HostRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs the host with the arguments and its writable folder at `home`; its
// output goes through files in `scratch`.
HostRun runHost(const std::vector<std::string>& args, const std::string& home, const std::string& scratch);
bool exists(const std::string& path);
bool has(const std::string& text, const std::string& part);
std::vector<std::string> linesOf(const std::string& text);

}  // namespace hosttest
