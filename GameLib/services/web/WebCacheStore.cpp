#include "GameLib/services/web/WebCacheStore.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "GameLib/services/foundation/Log.h"
#include "GameLib/services/foundation/MD5.h"
#include "platform/FileUtils.h"

namespace zorva {

namespace {

Log* log() { return Log::getInstance(); }

// Whole-token decimal with an optional sign; false for anything else.
bool parseSigned(const std::string& text, long long* value) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0') return false;
  *value = v;
  return true;
}

bool parseExpiry(const std::string& text, uint32_t* expiry) {
  long long v = 0;
  if (!parseSigned(text, &v) || v < 0 || v > static_cast<long long>(UINT32_MAX)) return false;
  *expiry = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

WebCacheStore::WebCacheStore(const char* logTag, const char* recordsFileName)
    : tag_(logTag), recordsFileName_(recordsFileName) {}

void WebCacheStore::open() {
  sanitise();
  readRecords();
}

uint32_t WebCacheStore::nowSeconds() { return static_cast<uint32_t>(std::time(nullptr)); }

std::string WebCacheStore::basePath() const {
  return plat::FileUtils::getInstance()->getWritablePath();
}

std::string WebCacheStore::encodeFilename(const std::string& key) { return md5(key) + ".oimg"; }

bool WebCacheStore::isStorableKey(const std::string& key) {
  if (key.empty()) return false;
  for (unsigned char c : key)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool WebCacheStore::readCacheFile(const std::string& fileName, std::string* contents) const {
  std::string path = basePath() + fileName;
  if (!plat::FileUtils::getInstance()->readFile(path, contents)) {
    log()->writeLog(Log::LOG_ERROR, tag_, "Could NOT read WebPage file : %s", path.c_str());
    return false;
  }
  log()->writeLog(Log::LOG_DEBUG, tag_, "Read WebPage file : %s", path.c_str());
  return true;
}

void WebCacheStore::deleteFile(const std::string& fileName) const {
  std::string path = basePath() + fileName;
  if (std::remove(path.c_str()) != 0)
    log()->writeLog(Log::LOG_ERROR, tag_, "Error removing file : %s", path.c_str());
  else
    log()->writeLog(Log::LOG_DEBUG, tag_, "Removed file : %s", path.c_str());
}

void WebCacheStore::sanitise() {
  std::string path = basePath() + recordsFileName_;
  log()->writeLog(Log::LOG_DEBUG, tag_, "syncdisk called with filePath as %s", path.c_str());
  std::string contents;
  if (!plat::FileUtils::getInstance()->readFile(path, &contents)) {
    log()->writeLog(Log::LOG_ERROR, tag_, "Error in opening records file for syncing");
    return;
  }
  uint32_t now = nowSeconds();
  std::istringstream in(contents);
  std::string kept;
  std::string key, expiryText;
  while (in >> key >> expiryText) {
    uint32_t expiry = 0;
    long long signedExpiry = 0;
    if (parseExpiry(expiryText, &expiry) && expiry >= now) {
      kept += key + " " + expiryText + "\n";
      continue;
    }
    if (parseSigned(expiryText, &signedExpiry) && signedExpiry < static_cast<long long>(now))
      log()->writeLog(Log::LOG_DEBUG, tag_, "syncdisk delete file as ttl is expired url is %s %s",
                      key.c_str(), expiryText.c_str());
    deleteFile(encodeFilename(key));
  }
  // Replaced whole through a temporary file: a crash keeps the old records.
  if (!plat::FileUtils::getInstance()->writeFileAtomically(path, kept))
    log()->writeLog(Log::LOG_ERROR, tag_, "Could NOT write file : %s", path.c_str());
}

void WebCacheStore::readRecords() {
  std::string contents;
  if (!plat::FileUtils::getInstance()->readFile(basePath() + recordsFileName_, &contents)) {
    log()->writeLog(Log::LOG_ERROR, tag_, "Error in opening disk cache file");
    return;
  }
  std::istringstream in(contents);
  std::string key, expiryText;
  while (in >> key >> expiryText) {
    uint32_t expiry = 0;
    if (parseExpiry(expiryText, &expiry)) disk_.emplace(key, expiry);  // first line wins
  }
  log()->writeLog(Log::LOG_DEBUG, tag_, "Read disk cache records from disk");
}

void WebCacheStore::flushRecords() {
  std::string text;
  for (const auto& record : disk_) text += record.first + " " + std::to_string(record.second) + "\n";
  std::string path = basePath() + recordsFileName_;
  if (!plat::FileUtils::getInstance()->writeFileAtomically(path, text)) {
    log()->writeLog(Log::LOG_ERROR, tag_, "Could NOT write file : %s", path.c_str());
    return;
  }
  log()->writeLog(Log::LOG_DEBUG, tag_, "Flushed disk cache records to disk");
}

OResponse::MEDIUM WebCacheStore::find(const std::string& key, const std::string& diskKey,
                                      uint32_t now, Bytes* bytes) {
  auto memory = memory_.find(key);
  if (memory != memory_.end() && memory->second.expiry > now) {
    log()->writeLog(Log::LOG_DEBUG, tag_, "Retrieved %s from memory cache", key.c_str());
    *bytes = memory->second.bytes;
    return OResponse::MEDIUM_MEMORY;
  }
  auto record = disk_.find(diskKey);
  if (record == disk_.end()) return OResponse::MEDIUM_NONE;
  if (record->second <= now) {
    log()->writeLog(Log::LOG_DEBUG, tag_, "Disk file was not fresh. Re-download :  %s",
                    diskKey.c_str());
    disk_.erase(record);
    flushRecords();
    deleteFile(encodeFilename(diskKey));
    return OResponse::MEDIUM_NONE;
  }
  std::string contents;
  if (!readCacheFile(encodeFilename(diskKey), &contents)) {
    log()->writeLog(Log::LOG_ERROR, tag_, "Invalid disk cache entry detected! Rogue url : %s",
                    diskKey.c_str());
    disk_.erase(record);
    flushRecords();
    return OResponse::MEDIUM_NONE;
  }
  log()->writeLog(Log::LOG_DEBUG, tag_, "Retrieved %s from disk cache", key.c_str());
  bytes->assign(contents.begin(), contents.end());
  addToMemory(key, *bytes, record->second);
  return OResponse::MEDIUM_DISK;
}

void WebCacheStore::addToMemory(const std::string& key, const Bytes& bytes, uint32_t expiry) {
  if (memory_.emplace(key, MemoryEntry{bytes, expiry}).second)
    log()->writeLog(Log::LOG_DEBUG, tag_, "Added to memory cache : %s", key.c_str());
}

bool WebCacheStore::storeOnDisk(const std::string& diskKey, const Bytes& bytes, uint32_t expiry,
                                std::string* storedPath) {
  if (!isStorableKey(diskKey)) {
    log()->writeLog(Log::LOG_ERROR, tag_, "key not stored on disk: %s", diskKey.c_str());
    return false;
  }
  std::string path = basePath() + encodeFilename(diskKey);
  // The body lands before its record, so a record never names a torn file.
  if (!plat::FileUtils::getInstance()->writeFileAtomically(path,
                                                          std::string(bytes.begin(), bytes.end()))) {
    log()->writeLog(Log::LOG_ERROR, tag_, "Could NOT write file : %s", path.c_str());
    return false;
  }
  log()->writeLog(Log::LOG_DEBUG, tag_, "Wrote WebPage file : %s", path.c_str());
  // A body fetched again replaces the old one, and so does its expiry.
  disk_[diskKey] = expiry;
  flushRecords();
  log()->writeLog(Log::LOG_DEBUG, tag_, "Added to disk cache : %s", diskKey.c_str());
  *storedPath = path;
  return true;
}

std::string WebCacheStore::completeFileName(const std::string& key) const {
  std::string path = basePath() + encodeFilename(key);
  std::ifstream in(path, std::ios::binary);
  return in ? path : std::string();
}

void WebCacheStore::forget(const std::string& key) {
  deleteFile(encodeFilename(key));
  memory_.erase(key);
  disk_.erase(key);
}

}  // namespace zorva
