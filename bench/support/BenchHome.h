// A private writable folder for one benchmark run: TIVOKA_HOME points at a
// new folder in the temporary folder while the object lives, and the folder
// goes with everything in it when it ends, so a run leaves nothing behind.
#pragma once

#include <ftw.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

namespace benchsupport {

class BenchHome {
 public:
  BenchHome() {
    const char* tmp = getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tivoka-bench-XXXXXX";
    if (!mkdtemp(&folder[0])) return;
    path_ = folder + "/";
    setenv("TIVOKA_HOME", path_.c_str(), 1);
  }
  ~BenchHome() {
    if (path_.empty()) return;
    unsetenv("TIVOKA_HOME");
    nftw(
        path_.c_str(), [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 16,
        FTW_DEPTH | FTW_PHYS);
  }
  BenchHome(const BenchHome&) = delete;
  BenchHome& operator=(const BenchHome&) = delete;

  bool ok() const { return !path_.empty(); }
  // Ends in "/".
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace benchsupport
