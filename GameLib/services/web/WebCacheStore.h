// The caches behind a web facade: bodies in memory, and on disk in the
// writable folder, each in "<md5 of its key>.oimg" and listed with its expiry
// in the facade's records file ("key expiry\n" per entry, in key order). Both
// files are replaced through a temporary file and a rename, so a crash leaves
// the old or the new version. Storing never replaces an entry a map already
// holds. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "GameLib/services/web/ORequest.h"

namespace zorva {

class WebCacheStore {
 public:
  using Bytes = OResponse::Bytes;

  WebCacheStore(const char* logTag, const char* recordsFileName);

  // Start-up: drops expired and unreadable records with their files, then
  // reads what is left.
  void open();

  // A fresh body of the key from memory, else from disk (which then fills the
  // memory cache); a stale or unreadable disk entry is dropped on the way.
  // MEDIUM_NONE when neither has one.
  OResponse::MEDIUM find(const std::string& key, const std::string& diskKey, uint32_t now,
                         Bytes* bytes);
  void addToMemory(const std::string& key, const Bytes& bytes, uint32_t expiry);
  // The body lands before its record; `path` is the file written.
  bool storeOnDisk(const std::string& diskKey, const Bytes& bytes, uint32_t expiry,
                   std::string* path);
  // The disk file of the key when it can be read, else empty.
  std::string completeFileName(const std::string& key) const;
  // Deletes the key's file and forgets it; the records file keeps its line
  // until the next rewrite.
  void forget(const std::string& key);

  std::string basePath() const;
  static std::string encodeFilename(const std::string& key);
  // A key holding whitespace or control characters would break the records
  // file; such bodies are kept in memory only.
  static bool isStorableKey(const std::string& key);
  static uint32_t nowSeconds();

 private:
  struct MemoryEntry {
    Bytes bytes;
    uint32_t expiry;
  };

  void sanitise();
  void readRecords();
  void flushRecords();
  bool readCacheFile(const std::string& fileName, std::string* contents) const;
  void deleteFile(const std::string& fileName) const;

  const char* tag_;
  const char* recordsFileName_;
  std::map<std::string, MemoryEntry> memory_;
  std::map<std::string, uint32_t> disk_;
};

}  // namespace zorva
