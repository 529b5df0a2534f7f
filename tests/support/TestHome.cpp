#include "tests/support/TestHome.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/FileUtils.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/jni/Java.h"

namespace testsupport {

namespace {
void resetEngine() {
  plat::UserDefault::destroyInstance();
  plat::FileUtils::getInstance()->reset();
  plat::Scheduler::getInstance()->reset();
  plat::Director::getInstance()->reset();
  plat::EngineClock::setMs(0);
  plat::jni::JavaRegistry::getInstance()->unregisterAll();
}
}  // namespace

TestHome::TestHome() {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/tivoka-test-XXXXXX";
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ + "/";
  ::setenv("TIVOKA_HOME", path_.c_str(), 1);
  resetEngine();
}

TestHome::~TestHome() {
  resetEngine();
  ::unsetenv("TIVOKA_HOME");
  removeTree(path_);
}

void removeTree(const std::string& path) {
  ::nftw(
      path.c_str(),
      [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeWholeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

}  // namespace testsupport
