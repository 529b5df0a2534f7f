// Archive unpacking. Entries are written into a private temporary folder
// beside the target first and moved into place only when the whole archive
// was read without error, so a corrupt or hostile archive changes nothing.
// Entry names are checked before use: nothing may land outside the target.
// The entry count and the unpacked sizes (per entry and in all) are capped,
// so a small archive cannot fill the disk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "GameLib/services/device/DeviceHelper.h"
#include "GameLib/services/device/MainThread.h"
#include "GameLib/services/foundation/Log.h"
#include "platform/FileUtils.h"
#include "platform/ZipReader.h"

namespace zorva {
namespace {

constexpr const char* kTag = "DeviceHelper";
constexpr size_t kMaxNameBytes = 511;
constexpr unsigned kChunkBytes = 8192;
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// Relative, no ".." segment, no NUL: the name stays below the folder it is
// appended to.
bool staysInside(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    size_t end = slash == std::string::npos ? name.size() : slash;
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void removeTree(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    if (DIR* dir = ::opendir(path.c_str())) {
      while (dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") removeTree(path + "/" + n);
      }
      ::closedir(dir);
    }
    ::rmdir(path.c_str());
  } else {
    ::unlink(path.c_str());
  }
}

// What an archive may still unpack; the counts are of bytes really read, so a
// header that understates its size is stopped as well.
struct Budget {
  const DeviceHelper::UnzipLimits& limits;
  uint64_t written = 0;

  // Bytes the current entry may still take, and why it would stop there.
  uint64_t entryRoom(uint64_t entryDone, bool* totalBinds) const {
    uint64_t entryLeft = limits.maxEntryBytes - std::min(entryDone, limits.maxEntryBytes);
    uint64_t totalLeft = limits.maxTotalBytes - std::min(written, limits.maxTotalBytes);
    *totalBinds = totalLeft < entryLeft;
    return std::min(entryLeft, totalLeft);
  }
  void overrun(const std::string& name, bool totalBinds) const {
    if (totalBinds) {
      logDebug(kTag, "archive unpacks to more than %llu bytes",
               static_cast<unsigned long long>(limits.maxTotalBytes));
    } else {
      logDebug(kTag, "entry %s unpacks to more than %llu bytes", name.c_str(),
               static_cast<unsigned long long>(limits.maxEntryBytes));
    }
  }
};

// Copies one entry's data to a new file; every write and the close checked.
bool writeEntry(plat::ZipReader& zip, const std::string& name, const std::string& path,
                Budget& budget) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, kFileMode);
  if (fd < 0) {
    logDebug(kTag, "can not open destination file %s", path.c_str());
    return false;
  }
  char buffer[kChunkBytes];
  bool ok = true;
  uint64_t entryDone = 0;
  for (;;) {
    int count = zip.readCurrentEntry(buffer, sizeof buffer);
    if (count < 0) {
      logDebug(kTag, "can not read zip file %s, error code is %d", name.c_str(), count);
      ok = false;
      break;
    }
    if (count == 0) break;
    bool totalBinds = false;
    if (static_cast<uint64_t>(count) > budget.entryRoom(entryDone, &totalBinds)) {
      budget.overrun(name, totalBinds);
      ok = false;
      break;
    }
    entryDone += static_cast<uint64_t>(count);
    budget.written += static_cast<uint64_t>(count);
    for (int done = 0; done < count;) {
      ssize_t written = ::write(fd, buffer + done, static_cast<size_t>(count - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        logDebug(kTag, "can not write destination file %s", path.c_str());
        ok = false;
        break;
      }
      done += static_cast<int>(written);
    }
    if (!ok) break;
  }
  if (::close(fd) != 0 && ok) {
    logDebug(kTag, "can not write destination file %s", path.c_str());
    ok = false;
  }
  return ok;
}

// Reads every entry into `staging`; false at the first problem.
bool unpackInto(plat::ZipReader& zip, const std::string& staging, std::string* firstName,
                const DeviceHelper::UnzipLimits& limits) {
  uint64_t count = 0;
  if (!zip.readGlobalInfo(&count)) return false;  // checked by the caller first
  logDebug(kTag, "start uncompressing");
  if (count > limits.maxEntries) {
    logDebug(kTag, "archive has more than %llu entries", static_cast<unsigned long long>(limits.maxEntries));
    return false;
  }
  Budget budget{limits};
  for (uint64_t i = 0; i < count; ++i) {
    std::string name;
    uint64_t declared = 0;
    if (!zip.readCurrentEntryName(&name, kMaxNameBytes, &declared)) {
      logDebug(kTag, "can not read file info");
      return false;
    }
    if (!staysInside(name)) {
      logDebug(kTag, "refusing entry outside the target folder %s", name.c_str());
      return false;
    }
    if (i == 0) *firstName = name;
    bool totalBinds = false;
    if (declared > budget.entryRoom(0, &totalBinds)) {
      budget.overrun(name, totalBinds);  // refused before a byte is written
      return false;
    }
    std::string fullPath = staging + name;
    if (name.back() == '/') {
      if (!DeviceHelper::createDirectory(fullPath.c_str())) {
        logDebug(kTag, "can not create directory %s", fullPath.c_str());
        return false;
      }
    } else {
      for (size_t p = name.find('/'); p != std::string::npos; p = name.find('/', p + 1)) {
        std::string dir = staging + name.substr(0, p);
        if (isDirectory(dir)) continue;
        if (!DeviceHelper::createDirectory(dir.c_str())) {
          logDebug(kTag, "can not create directory %s", dir.c_str());
          return false;
        }
        logDebug(kTag, "create directory %s", dir.c_str());
      }
      if (!zip.openCurrentEntry()) {
        logDebug(kTag, "can not open file %s", name.c_str());
        return false;
      }
      if (!writeEntry(zip, name, fullPath, budget)) return false;
      if (!zip.closeCurrentEntry()) {
        logDebug(kTag, "can not read zip file %s, error code is %d", name.c_str(), -1);
        return false;
      }
    }
    if (i + 1 < count && !zip.goToNextEntry()) {
      logDebug(kTag, "can not read next file");
      return false;
    }
  }
  return true;
}

// Moves the staged tree over the target, folder by folder, each file by one
// rename (which replaces an older file of the same name whole).
bool moveInto(const std::string& from, const std::string& to) {
  DIR* dir = ::opendir(from.c_str());
  if (!dir) return false;
  bool ok = true;
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    std::string source = from + "/" + n;
    std::string target = to + "/" + n;
    if (isDirectory(source)) {
      if (!DeviceHelper::createDirectory(target.c_str()) || !moveInto(source, target)) ok = false;
    } else if (::rename(source.c_str(), target.c_str()) != 0) {
      logDebug(kTag, "can not move %s into place", target.c_str());
      ok = false;
    }
    if (!ok) break;
  }
  ::closedir(dir);
  return ok;
}

}  // namespace

bool DeviceHelper::createDirectory(const char* path) {
  if (!path) return false;
  if (::mkdir(path, kFolderMode) == 0) return true;
  return errno == EEXIST && isDirectory(path);
}

void DeviceHelper::unCompressZipedFile(const std::string& zipPath, UnzipCallback callback) {
  std::thread([zipPath, callback = std::move(callback)] {
    unCompressZipedFileHelper(zipPath, callback);
  }).detach();
}

void DeviceHelper::unCompressZipedFileHelper(const std::string& zipPath, UnzipCallback callback,
                                             const UnzipLimits& limits) {
  auto report = [&callback](bool success, const std::string& rootPath) {
    if (callback) postToMainThread([callback, success, rootPath] { callback(success, rootPath); });
  };
  std::string writable = plat::FileUtils::getInstance()->getWritablePath();

  logDebug(kTag, "zip file name is %s", zipPath.c_str());
  auto zip = plat::ZipReader::open(zipPath);
  if (!zip) {
    logDebug(kTag, "can not open zip file %s", zipPath.c_str());
    report(false, "");
    return;
  }
  uint64_t count = 0;
  if (!zip->readGlobalInfo(&count)) {
    logDebug(kTag, "can not read file global info of %s", zipPath.c_str());
    report(false, "");
    return;
  }

  std::string stagingTemplate = writable + ".unpack-XXXXXX";
  if (!::mkdtemp(stagingTemplate.data())) {
    logDebug(kTag, "can not create directory %s", stagingTemplate.c_str());
    report(false, "");
    return;
  }
  std::string staging = stagingTemplate + "/";
  std::string firstName;
  bool ok = unpackInto(*zip, staging, &firstName, limits);
  zip.reset();  // closes the archive
  if (ok) ok = moveInto(stagingTemplate, writable.substr(0, writable.size() - 1));
  removeTree(stagingTemplate);

  std::string rootPath;
  if (!firstName.empty()) {
    rootPath = writable + firstName;
    if (rootPath.back() == '/') rootPath.pop_back();
  }
  if (ok) logDebug(kTag, "end uncompressing");
  report(ok, rootPath);
}

}  // namespace zorva
