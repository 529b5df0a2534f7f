#include "GameLib/services/web/JoinSplittedFile.h"

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/web/WebCacheStore.h"
#include "platform/FileUtils.h"

namespace zorva {

namespace {
constexpr const char* kTag = "JoinSplittedFile";
}

bool JoinSplittedFile::isPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

bool JoinSplittedFile::join(const std::vector<std::string>& parts, const std::string& target,
                            std::string* path) {
  Log* log = Log::getInstance();
  if (parts.empty() || !isPlainFileName(target)) {
    log->writeLog(Log::LOG_ERROR, kTag, "Nothing to join, or not a file name: %s", target.c_str());
    return false;
  }
  plat::FileUtils* files = plat::FileUtils::getInstance();
  const std::string base = files->getWritablePath();
  std::string joined;
  for (const std::string& part : parts) {
    std::string bytes;
    if (!files->readFile(base + WebCacheStore::encodeFilename(part), &bytes)) {
      log->writeLog(Log::LOG_ERROR, kTag, "Missing part %s of %s", part.c_str(), target.c_str());
      return false;
    }
    joined += bytes;
  }
  const std::string targetPath = base + target;
  // Written whole through a temporary file: never half a file.
  if (!files->writeFileAtomically(targetPath, joined)) {
    log->writeLog(Log::LOG_ERROR, kTag, "Could NOT write file : %s", targetPath.c_str());
    return false;
  }
  log->writeLog(Log::LOG_DEBUG, kTag, "Joined %d parts into %s", static_cast<int>(parts.size()),
                targetPath.c_str());
  if (path) *path = targetPath;
  return true;
}

}  // namespace zorva
