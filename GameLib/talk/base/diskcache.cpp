#include "GameLib/talk/base/diskcache.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include "GameLib/talk/base/filestream.h"
#include "GameLib/talk/base/fileutils.h"
#include "GameLib/talk/base/pathutils.h"
#include "GameLib/talk/base/stringencode.h"
#include "GameLib/talk/base/stringutils.h"

namespace talk_base {

namespace {

const char kEscape = '%';

// Besides what the platform marks unsafe, both folder delimiters are
// escaped, so that an id always stays one file name inside the folder.
std::string EncodeId(const std::string& id) {
  const std::string illegal = std::string(unsafe_filename_characters()) + "/\\";
  std::vector<char> out(id.size() * 3 + 1);
  size_t len = encode(out.data(), out.size(), id.data(), id.size(), illegal.c_str(), kEscape);
  return std::string(out.data(), len);
}

std::string DecodeId(const std::string& name) {
  std::vector<char> out(name.size() + 1);
  size_t len = decode(out.data(), out.size(), name.data(), name.size(), kEscape);
  return std::string(out.data(), len);
}

}  // namespace

// DiskCacheAdapter: a stream of one resource; its destruction tells the
// cache that the stream is released.
class DiskCacheAdapter : public StreamAdapterInterface {
 public:
  DiskCacheAdapter(const DiskCache* cache, const std::string& id,
                   size_t index, StreamInterface* stream)
      : StreamAdapterInterface(stream), cache_(cache), id_(id), index_(index) {}
  ~DiskCacheAdapter() override {
    Close();
    cache_->ReleaseResource(id_, index_);
  }

 private:
  const DiskCache* cache_;
  std::string id_;
  size_t index_;
};

DiskCache::DiskCache() : max_cache_(0), total_size_(0), total_accessors_(0) {}

DiskCache::~DiskCache() = default;

bool DiskCache::Initialize(const std::string& folder, size_t size) {
  if (!folder_.empty()) return false;
  if (!Filesystem::EnsureDefaultFilesystem()->CreateFolder(Pathname(folder))) {
    return false;
  }
  folder_ = folder;
  max_cache_ = size;
  if (!InitializeEntries()) return false;
  return CheckLimit();
}

bool DiskCache::Purge() {
  if (folder_.empty()) return false;
  if (total_accessors_ > 0) return false;
  if (!PurgeFiles()) return false;
  map_.clear();
  total_size_ = 0;
  return true;
}

bool DiskCache::LockResource(const std::string& id) {
  // A NUL would end the file name early; such an id has no file of its own.
  if (id.find('\0') != std::string::npos) return false;
  Entry* entry = GetOrCreateEntry(id, true);
  if (entry->lock_state == LS_LOCKED) return false;
  if (entry->lock_state == LS_UNLOCKED && entry->accessors > 0) return false;
  if (total_size_ > max_cache_ && !CheckLimit()) return false;
  entry->lock_state = LS_LOCKED;
  return true;
}

StreamInterface* DiskCache::WriteResource(const std::string& id,
                                          size_t index) {
  Entry* entry = GetOrCreateEntry(id, false);
  if (!entry || entry->lock_state != LS_LOCKED) return nullptr;

  const std::string filename = IdToFilename(id, index);
  size_t previous_size = 0;
  FileStream::GetSize(filename, &previous_size);
  if (previous_size > entry->size) previous_size = entry->size;
  entry->size -= previous_size;
  total_size_ -= previous_size;

  std::unique_ptr<FileStream> file(new FileStream());
  if (!file->Open(filename, "wb")) return nullptr;

  entry->streams = std::max(entry->streams, index + 1);
  entry->accessors += 1;
  total_accessors_ += 1;
  return new DiskCacheAdapter(this, id, index, file.release());
}

bool DiskCache::UnlockResource(const std::string& id) {
  Entry* entry = GetOrCreateEntry(id, false);
  if (!entry || entry->lock_state != LS_LOCKED) return false;
  if (entry->accessors == 0) {
    entry->lock_state = LS_UNLOCKED;
    entry->last_modified = time(nullptr);
    CheckLimit();
  } else {
    entry->lock_state = LS_UNLOCKING;
  }
  return true;
}

StreamInterface* DiskCache::ReadResource(const std::string& id,
                                         size_t index) const {
  const Entry* entry = GetEntry(id);
  if (!entry || entry->lock_state != LS_UNLOCKED || index >= entry->streams) {
    return nullptr;
  }
  std::unique_ptr<FileStream> file(new FileStream());
  if (!file->Open(IdToFilename(id, index), "rb")) return nullptr;
  entry->accessors += 1;
  total_accessors_ += 1;
  return new DiskCacheAdapter(this, id, index, file.release());
}

bool DiskCache::HasResource(const std::string& id) const {
  const Entry* entry = GetEntry(id);
  return entry && entry->streams > 0;
}

bool DiskCache::HasResourceStream(const std::string& id, size_t index) const {
  const Entry* entry = GetEntry(id);
  return entry && index < entry->streams &&
         FileExists(IdToFilename(id, index));
}

bool DiskCache::DeleteResource(const std::string& id) {
  Entry* entry = GetOrCreateEntry(id, false);
  if (!entry) return true;
  if (entry->lock_state != LS_UNLOCKED || entry->accessors > 0) return false;
  bool success = true;
  for (size_t index = 0; index < entry->streams; ++index) {
    const std::string filename = IdToFilename(id, index);
    if (!FileExists(filename)) continue;
    if (!DeleteFile(filename)) success = false;
  }
  total_size_ -= entry->size;
  map_.erase(id);
  return success;
}

bool DiskCache::CheckLimit() {
  while (total_size_ > max_cache_) {
    EntryMap::iterator oldest = map_.begin();
    for (; oldest != map_.end(); ++oldest) {
      if (oldest->second.lock_state == LS_UNLOCKED &&
          oldest->second.accessors == 0) {
        break;
      }
    }
    if (oldest == map_.end()) return false;
    // Later entries are compared whatever their state; deleting a choice
    // that is in use fails and ends the check.
    for (EntryMap::iterator it = std::next(oldest); it != map_.end(); ++it) {
      if (it->second.last_modified < oldest->second.last_modified) {
        oldest = it;
      }
    }
    if (!DeleteResource(oldest->first)) return false;
  }
  return true;
}

std::string DiskCache::IdToFilename(const std::string& id,
                                    size_t index) const {
  char extension[32];
  sprintfn(extension, sizeof(extension), ".%zu", index);
  Pathname pathname;
  pathname.SetFolder(folder_);
  pathname.SetBasename(EncodeId(id));
  pathname.SetExtension(extension);
  return pathname.pathname();
}

bool DiskCache::FilenameToId(const std::string& filename, std::string* id,
                             size_t* index) const {
  Pathname pathname(filename);
  const std::string& extension = pathname.extension();
  if (extension.size() < 2) return false;
  char* end = nullptr;
  unsigned long value = strtoul(extension.c_str() + 1, &end, 10);
  if (*end != '\0' || extension[1] < '0' || extension[1] > '9') return false;
  *index = static_cast<size_t>(value);
  *id = DecodeId(pathname.basename());
  return true;
}

DiskCache::Entry* DiskCache::GetOrCreateEntry(const std::string& id,
                                              bool create) {
  EntryMap::iterator it = map_.find(id);
  if (it != map_.end()) return &it->second;
  if (!create) return nullptr;
  Entry e;
  e.lock_state = LS_UNLOCKED;
  e.accessors = 0;
  e.size = 0;
  e.streams = 0;
  e.last_modified = time(nullptr);
  return &map_.insert(EntryMap::value_type(id, e)).first->second;
}

void DiskCache::ReleaseResource(const std::string& id, size_t index) const {
  const Entry* entry = GetEntry(id);
  if (!entry) return;
  entry->accessors -= 1;
  total_accessors_ -= 1;
  if (entry->lock_state == LS_UNLOCKED) return;
  // A write stream: its file's size now counts.
  DiskCache* self = const_cast<DiskCache*>(this);
  Entry* written = self->GetOrCreateEntry(id, false);
  size_t new_size = 0;
  FileStream::GetSize(IdToFilename(id, index), &new_size);
  written->size += new_size;
  self->total_size_ += new_size;
  if (written->lock_state == LS_UNLOCKING && written->accessors == 0) {
    written->lock_state = LS_UNLOCKED;
    written->last_modified = time(nullptr);
    self->CheckLimit();
  }
}

}  // namespace talk_base
