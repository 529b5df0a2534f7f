#include "GameLib/talk/base/systeminfo.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>

#include "GameLib/talk/base/stringencode.h"

extern char** environ;

namespace talk_base {

namespace {

const char kCpuInfoFile[] = "/proc/cpuinfo";
const char kCpuMaxFreqFile[] = "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq";

// Leading whitespace skipped, a decimal integer, trailing text ignored.
bool parseLeadingInt(const std::string& text, int* result) {
  std::istringstream stream(text);
  int value;
  stream >> value;
  if (stream.fail()) return false;
  *result = value;
  return true;
}

// Runs a program with a fixed argument vector (never through a shell) and
// collects what it writes to standard output.
bool runProgram(const char* const argv[], std::string* output) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return false;
  }
  char buffer[512];
  ssize_t n;
  // The program's answer is a few lines; more than this is not lsb_release.
  while (output->size() < 64 * 1024 && (n = read(fds[0], buffer, sizeof(buffer))) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output->append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program that could not be found exits with 127 from the spawned child.
  return WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

}  // namespace

ConfigParser::ConfigParser() = default;
ConfigParser::~ConfigParser() = default;

bool ConfigParser::Open(const std::string& filename) {
  std::unique_ptr<std::ifstream> file(new std::ifstream(filename));
  if (!file->is_open()) return false;
  Attach(file.release());
  return true;
}

void ConfigParser::Attach(std::istream* stream) {
  if (stream != instream_.get()) instream_.reset(stream);
}

bool ConfigParser::Parse(MapVector* key_val_pairs) {
  SimpleMap section;
  while (ParseSection(&section)) {
    key_val_pairs->push_back(section);
    section.clear();
  }
  return !key_val_pairs->empty();
}

bool ConfigParser::ParseSection(SimpleMap* key_val_pair) {
  std::string key, value;
  while (ParseLine(&key, &value)) (*key_val_pair)[key] = value;
  return !key_val_pair->empty();
}

bool ConfigParser::ParseLine(std::string* key, std::string* value) {
  std::string line;
  if (!instream_ || !std::getline(*instream_, line)) return false;
  std::vector<std::string> tokens;
  if (split(line, ':', &tokens) != 2) return false;
  std::string k = tokens[0];
  while (!k.empty() && std::isspace(static_cast<unsigned char>(k.back()))) k.pop_back();
  std::string v = tokens[1];
  size_t start = 0;
  while (start < v.size() && std::isspace(static_cast<unsigned char>(v[start]))) ++start;
  *key = k;
  *value = v.substr(start);
  return true;
}

ProcCpuInfo::ProcCpuInfo() = default;
ProcCpuInfo::~ProcCpuInfo() = default;

bool ProcCpuInfo::LoadFromSystem() {
  ConfigParser parser;
  if (!parser.Open(kCpuInfoFile)) return false;
  return LoadFrom(&parser);
}

bool ProcCpuInfo::LoadFrom(ConfigParser* parser) {
  sections_.clear();
  return parser->Parse(&sections_);
}

bool ProcCpuInfo::GetSectionCount(size_t* count) {
  if (sections_.empty()) return false;
  if (count) *count = sections_.size();
  return true;
}

bool ProcCpuInfo::GetNumCpus(int* num) {
  if (sections_.empty()) return false;
  int total = 0;
  for (size_t i = 0; i < sections_.size(); ++i) {
    int processor;
    if (GetSectionIntValue(i, "processor", &processor)) ++total;
  }
  if (total == 0) total = 1;
  if (num) *num = total;
  return true;
}

bool ProcCpuInfo::GetNumPhysicalCpus(int* num) { return GetNumCpus(num); }

bool ProcCpuInfo::GetCpuFamily(int* id) {
  int family = 0;
  if (!GetSectionIntValue(0, "cpu family", &family)) family = 0;
  if (id) *id = family;
  return true;
}

bool ProcCpuInfo::GetSectionStringValue(size_t section_num, const std::string& key,
                                        std::string* result) {
  if (section_num >= sections_.size()) return false;
  auto it = sections_[section_num].find(key);
  if (it == sections_[section_num].end()) return false;
  *result = it->second;
  return true;
}

bool ProcCpuInfo::GetSectionIntValue(size_t section_num, const std::string& key, int* result) {
  std::string text;
  if (!GetSectionStringValue(section_num, key, &text)) return false;
  return parseLeadingInt(text, result);
}

std::string ReadLinuxLsbRelease() {
  static std::mutex lock;
  static std::string cache;
  std::lock_guard<std::mutex> guard(lock);
  if (!cache.empty()) return cache;

  static const char* const kArgv[] = {"lsb_release", "-idrcs", nullptr};
  std::string output;
  if (!runProgram(kArgv, &output)) return cache;
  std::istringstream lines(output);
  std::string id, description, release, codename;
  if (!std::getline(lines, id) || !std::getline(lines, description) ||
      !std::getline(lines, release) || !std::getline(lines, codename)) {
    return cache;
  }
  cache = "DISTRIB_ID=" + id + " DISTRIB_DESCRIPTION=\"" + description + "\"" +
          " DISTRIB_RELEASE=" + release + " DISTRIB_CODENAME=" + codename;
  return cache;
}

std::string ReadLinuxUname() {
  struct utsname buf;
  if (uname(&buf) < 0) return std::string();
  return std::string(buf.sysname) + " " + buf.release + " " + buf.version + " " + buf.machine;
}

int ReadCpuMaxFreq() {
  std::ifstream file(kCpuMaxFreqFile);
  std::string line;
  int value;
  if (!file.is_open() || !std::getline(file, line) || !parseLeadingInt(line, &value)) return -1;
  return value;
}

}  // namespace talk_base
