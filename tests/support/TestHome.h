// A fresh writable folder for one test: TIVOKA_HOME points at a new private
// temporary folder, the engine stand-in forgets its state, and everything is
// removed afterwards (TIVOKA_HOME then points where it did before).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class TestHome {
 public:
  TestHome();
  ~TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  // Ends in "/".
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
  std::optional<std::string> previous_;
};

// A new private folder in the temporary folder ($TMPDIR, else /tmp), named
// PREFIX-XXXXXX; ends in "/". Throws when it cannot be made.
std::string makeTemporaryFolder(const std::string& prefix);
// Recursively removes a folder; quiet when it does not exist.
void removeTree(const std::string& path);
std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& contents);
// Every file under the folder (recursively) whose bytes contain the text.
std::vector<std::string> filesContaining(const std::string& folder, const std::string& text);

}  // namespace testsupport
