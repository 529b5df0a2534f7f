/*
 * Finds the writable folder, looks names up along the search paths, and reads and replaces whole
 * files. One mutex guards the cached folder, the search paths and the first write failure; it is
 * not recursive, so methods that take it must not call each other while holding it. Reads fall
 * back to pictures painted from the manifest, and atomic writes go through a temporary file, a
 * rename and a folder sync, noting the first failure.
 */
#include "platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/AssetManifest.h"
#include "platform/engine/Image.h"
#include "platform/engine/Ref.h"

namespace plat {

FileUtils* FileUtils::getInstance() {
  static FileUtils instance;
  return &instance;
}

std::string FileUtils::getWritablePath() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!writablePath_.empty()) return writablePath_;
  const std::string path = writablePathWithoutMaking();
  // Runs under the lock, which works because createDirectories takes none itself.
  createDirectories(path, 0700);
  writablePath_ = path;
  return writablePath_;
}

std::string FileUtils::writablePathWithoutMaking() {
  std::string path;
  // A variable set to an empty string counts as unset. With only HOME=/home/u the result is
  // /home/u/.local/share/tivoka/; with none set, user id 1000 gets /tmp/tivoka-1000/.
  if (const char* home = std::getenv("TIVOKA_HOME"); home && *home) {
    path = home;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    path = std::string(xdg) + "/tivoka";
  } else if (const char* user = std::getenv("HOME"); user && *user) {
    path = std::string(user) + "/.local/share/tivoka";
  } else {
    path = "/tmp/tivoka-" + std::to_string(getuid());
  }
  if (path.back() != '/') path += '/';
  return path;
}

// The first write failure stays, since it is kept for the whole process.
void FileUtils::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  writablePath_.clear();
  searchPaths_.clear();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  std::string p = path;
  // The closing slash lets fullPathForFilename join by plain concatenation. An empty path stays
  // empty and so means the current folder.
  if (!p.empty() && p.back() != '/') p += '/';
  std::lock_guard<std::mutex> lock(mutex_);
  if (front)
    searchPaths_.insert(searchPaths_.begin(), p);
  else
    searchPaths_.push_back(p);
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  {
    // The lock ends with this block because addSearchPath takes the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
  }
  for (const auto& p : paths) addSearchPath(p);
}

std::vector<std::string> FileUtils::getSearchPaths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return searchPaths_;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return "";
  // An absolute name that is no regular file gives an empty string; the search paths are not
  // tried.
  if (filename[0] == '/') return isFileExist(filename) ? filename : "";
  // Works on a copy of the list, so the mutex is not held during the file checks.
  for (const auto& dir : getSearchPaths()) {
    std::string candidate = dir + filename;
    if (isFileExist(candidate)) return candidate;
  }
  return "";
}

bool FileUtils::isFileExist(const std::string& path) const {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::readFile(const std::string& path, std::string* contents) const {
  std::ifstream in(path, std::ios::binary);
  // A loose file wins; the manifest is asked only when none can be opened.
  if (!in) return readPackedPicture(path, contents);
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file fails ss, not in, so it still reads as true with empty contents.
  if (in.bad()) return false;
  *contents = ss.str();
  return true;
}

// The app package's pictures are no loose files here: the manifest paints
// them, and their bytes are that painting as a PNG, as the package would
// hold it.
bool FileUtils::readPackedPicture(const std::string& name, std::string* contents) {
  if (name.empty() || name[0] == '/') return false;
  const PictureSpec* spec = AssetManifest::getInstance()->picture(name);
  if (!spec) return false;
  RefPtr<Image> image(paintPlaceholder(*spec));
  if (!image) return false;
  image->release();  // the RefPtr holds the only reference
  return image->encodePng(contents);
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
  std::string s;
  return readFile(path, &s) ? s : std::string();
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents,
                                    unsigned mode) const {
  std::string tmp = path + ".tmpXXXXXX";
  // mkstemp fills in the X letters in tmp, so the same string later names the file to rename or
  // unlink.
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    noteWriteFailure(path, errno);
    return false;
  }
  // From here error keeps the first failure and the later steps are skipped, except the close,
  // which must run either way.
  int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
  const char* p = contents.data();
  size_t left = contents.size();
  while (error == 0 && left > 0) {
    // write may take fewer bytes than asked, so the loop moves on by n until nothing is left.
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Synced before the rename, so the new name cannot outlive a power cut with its data missing.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(tmp.c_str());
    noteWriteFailure(path, error);
    return false;
  }
  // The rename lives in the folder: until the folder is synced a power cut
  // can bring back the old entry, or none at all.
  if (syncFolderOf(path)) return true;
  noteWriteFailure(path, errno);
  return false;
}

void FileUtils::noteWriteFailure(const std::string& path, int error) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!firstWriteFailure_) firstWriteFailure_ = WriteFailure{path, error};
}

std::optional<FileUtils::WriteFailure> FileUtils::firstWriteFailure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return firstWriteFailure_;
}

bool FileUtils::syncFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  // Some file systems cannot sync a folder at all; there is nothing to wait for.
  const int error = rc == 0 ? 0 : errno;
  const bool ok = rc == 0 || error == EINVAL || error == ENOTSUP;
  ::close(fd);
  // Set after the close, which could have overwritten errno.
  errno = error;  // what a caller reports
  return ok;
}

bool FileUtils::removeFile(const std::string& path) const { return ::unlink(path.c_str()) == 0; }

bool FileUtils::createDirectories(const std::string& path, unsigned mode) const {
  if (path.empty()) return false;
  std::string partial;
  size_t pos = 0;
  while (pos != std::string::npos) {
    // Starting at pos + 1 skips a leading slash: "/a/b" makes "/a", then "/a/b".
    pos = path.find('/', pos + 1);
    partial = path.substr(0, pos);
    if (partial.empty()) continue;
    if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also reported for a plain file of that name, so the end result is checked.
  return isDirectoryExist(path);
}

}  // namespace plat
