/*
 * Gives a test a temporary home folder and a reset engine, and offers small helpers for files. The
 * TestHome constructor makes the folder, points TIVOKA_HOME at it and then resets the engine; the
 * destructor resets it again, restores the variable and deletes the folder. The variable belongs
 * to the whole process, so homes that overlap must end in reverse order.
 */
#include "tests/support/TestHome.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/FileUtils.h"
#include "platform/ProtectedStorage.h"
#include "platform/Scheduler.h"
#include "platform/UserDefault.h"
#include "platform/engine/Engine.h"
#include "platform/jni/Java.h"

namespace testsupport {

namespace {
void resetEngine() {
  // The plat:: is needed: without it this function would call itself.
  plat::resetEngine();
  plat::UserDefault::destroyInstance();
  plat::ProtectedStorage::destroyInstance();
  plat::FileUtils::getInstance()->reset();
  plat::jni::JavaRegistry::getInstance()->unregisterAll();
}
}  // namespace

std::string makeTemporaryFolder(const std::string& prefix) {
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
  if (!::mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  return templ + "/";
}

TestHome::TestHome() : path_(makeTemporaryFolder("tivoka-test")) {
  // Copied, because the setenv below may make the pointer from getenv invalid.
  if (const char* before = std::getenv("TIVOKA_HOME")) previous_ = before;
  ::setenv("TIVOKA_HOME", path_.c_str(), 1);
  resetEngine();
}

TestHome::~TestHome() {
  // Reset while the variable still names this folder, before the earlier home is back in force.
  resetEngine();
  // Back to the test binary's own folder (TestMain.cpp), never the user's.
  if (previous_)
    ::setenv("TIVOKA_HOME", previous_->c_str(), 1);
  else
    ::unsetenv("TIVOKA_HOME");
  removeTree(path_);
}

// FTW_DEPTH visits a folder after its contents, since remove() needs it empty; FTW_PHYS removes
// links themselves without following them.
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

std::vector<std::string> filesContaining(const std::string& folder, const std::string& text) {
  std::vector<std::string> found;
  std::error_code error;
  // The first error ends the walk and what was found so far is returned; a missing folder gives an
  // empty list.
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file() && readWholeFile(it->path()).find(text) != std::string::npos)
      found.push_back(it->path());
  }
  return found;
}

}  // namespace testsupport
