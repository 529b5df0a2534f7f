// Resources kept in one folder: each resource id has numbered streams, one
// file per stream. The cache tracks lock states, open streams and sizes in
// memory and evicts the least recently modified resources over its limit.
//
// Ids are escaped into file names ("%" and both folder delimiters, among
// others, become "%xx"), so no id can name a file outside the folder.
#pragma once

#include <ctime>
#include <map>
#include <string>

#include "GameLib/talk/base/stream.h"

namespace talk_base {

class DiskCache {
 public:
  DiskCache();
  virtual ~DiskCache();

  bool Initialize(const std::string& folder, size_t size);
  bool Purge();

  bool LockResource(const std::string& id);
  // The caller owns the returned stream; its destruction reports back here.
  StreamInterface* WriteResource(const std::string& id, size_t index);
  bool UnlockResource(const std::string& id);

  StreamInterface* ReadResource(const std::string& id, size_t index) const;

  bool HasResource(const std::string& id) const;
  bool HasResourceStream(const std::string& id, size_t index) const;
  bool DeleteResource(const std::string& id);

 protected:
  // Scanning the folder, removing all files and testing and removing one
  // file belong to the platform.
  virtual bool InitializeEntries() = 0;
  virtual bool PurgeFiles() = 0;
  virtual bool FileExists(const std::string& filename) const = 0;
  virtual bool DeleteFile(const std::string& filename) const = 0;

  enum LockState { LS_UNLOCKED, LS_LOCKED, LS_UNLOCKING };
  struct Entry {
    LockState lock_state;
    mutable size_t accessors;
    size_t size;
    size_t streams;
    time_t last_modified;
  };
  typedef std::map<std::string, Entry> EntryMap;
  friend class DiskCacheAdapter;

  bool CheckLimit();

  std::string IdToFilename(const std::string& id, size_t index) const;
  bool FilenameToId(const std::string& filename, std::string* id,
                    size_t* index) const;

  const Entry* GetEntry(const std::string& id) const {
    return const_cast<DiskCache*>(this)->GetOrCreateEntry(id, false);
  }
  Entry* GetOrCreateEntry(const std::string& id, bool create);

  void ReleaseResource(const std::string& id, size_t index) const;

  std::string folder_;
  size_t max_cache_, total_size_;
  EntryMap map_;
  mutable size_t total_accessors_;
};

// Supplies none of the platform hooks: every one of them answers false, so
// Initialize fails.
class DiskCacheStd : public DiskCache {
 protected:
  bool InitializeEntries() override { return false; }
  bool PurgeFiles() override { return false; }
  bool FileExists(const std::string& filename) const override { return false; }
  bool DeleteFile(const std::string& filename) const override { return false; }
};

}  // namespace talk_base
